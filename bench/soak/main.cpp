// Soak: both lines polled against the simulator with 1,200-point sweeps (the default window, 10
// segments of 120 bins), through the real commands, remoting layer and monitoring driver, with the real
// tablet chart drawing offscreen. The refresh period is injected (the offered ones are 300-2000 ms, at
// which 100,000 polls take hours). A poll is one round of both lines' fetches.
//
// Options (before Google Benchmark's own): --polls N (default 100000), --warmup N (default 1000),
// --refresh-ms N (default 1). Counters: the resident set after the warm-up and at the end, its growth,
// the peak, the polls and failed fetches.
#include "FrequencyChartBase.h"
#include "SimServer.h"
#include "SpectrumLineChartHelper.h"
#include "bus/EventBus.h"
#include "business/AppServiceLocator.h"
#include "business/ServiceLocatorStrategy.h"
#include "business/SpectrumROService.h"
#include "commands/BaseCommand.h"
#include "commands/StartMonitoringCommand.h"
#include "controller/SpectrumController.h"
#include "events/ModemItemEvent.h"
#include "events/getData/FetchFailEvent.h"
#include "events/getData/FetchSuccessEvent.h"
#include "events/security/UserAuthenticateEvent.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <type_traits>

namespace {

long long g_polls = 100000;
long long g_warmup = 1000;
int g_refreshMs = 1;

long long statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The resident set once freed memory has gone back to the system, so that growth means memory held.
long long settledRssKb() {
    malloc_trim(0);
    return statusKb("VmRSS:");
}

void pump(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

struct Rig {
    QTemporaryDir dir;
    SpectrumROService registry;
    simtest::SimServer sim;
    std::unique_ptr<SpectrumController> controller;
    std::unique_ptr<QQuickView> view;
    long long polls = 0;
    long long failed = 0;
    QString error;

    bool setUp() {
        QStandardPaths::setTestModeEnabled(true);
        storage::LocalStore::instance().setFileName(dir.filePath("store.ini"));
        if (!sim.start()) {
            error = sim.errorString();
            return false;
        }
        auto& bus = bus::EventBus::instance();
        BaseCommand::resetRequestTables();
        controller = std::make_unique<SpectrumController>();
        AppServiceLocator::getInstance()->setServiceLocatorStrategy(std::make_shared<ServiceLocatorStrategy>(
            "127.0.0.1", QString::number(sim.port()), "ambrelix", false));
        bool signedIn = false;
        bus.addEventListener(UserAuthenticateEvent::SUCCESS,
                             [&signedIn](const bus::EventPtr&) { signedIn = true; });
        bus.dispatchEvent(std::make_shared<UserAuthenticateEvent>(UserAuthenticateEvent::USER_AUTHENTICATE,
                                                                  simtest::SimServer::User, sim.password()));
        pump([&] { return signedIn; }, 10000);
        if (!signedIn) {
            error = QStringLiteral("no sign-in");
            return false;
        }
        // Line B's sweep ends each round: both lines' fetches go out at the same tick.
        bus.addEventListener(FetchSuccessEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            if (static_cast<FetchSuccessEvent*>(e.get())->lineIdx == 1)
                ++polls;
        });
        bus.addEventListener(FetchFailEvent::EVENT_TYPE, [this](const bus::EventPtr&) { ++failed; });

        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(1000, 700);
        view->setSource(QUrl(QStringLiteral("qrc:/soak/ChartHost.qml")));
        if (!view->rootObject()) {
            error = QStringLiteral("the chart host did not load");
            return false;
        }
        view->show();
        pump([this] { return driver() && driver()->chart() && driver()->chart()->isCreationComplete(); },
             10000);
        SpectrumModel* m = SpectrumModel::getInstance();
        m->setRefreshTime(g_refreshMs);
        switchOn(0, QStringLiteral("10.20.41.1"));
        switchOn(1, QStringLiteral("10.20.42.1"));
        return true;
    }

    FrequencyChartBase* driver() const { return view->rootObject()->findChild<FrequencyChartBase*>(); }

    static void switchOn(int i, const QString& ip) {
        ModemOptionsVO* line = SpectrumModel::getInstance()->modemOption(i);
        line->setIp(ip);
        line->setIsTurnOn(true);
        bus::EventBus::instance().dispatchEvent(
            std::make_shared<ModemItemEvent>(ModemItemEvent::ON_SHOW_MODEM, true, ip, nullptr, i, ip));
    }

    // Runs until `count` more polls have been drawn; false when they stop coming.
    bool runPolls(long long count) {
        const long long target = polls + count;
        long long last = polls;
        QElapsedTimer quiet;
        quiet.start();
        while (polls < target) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (polls != last) {
                last = polls;
                quiet.restart();
            } else if (quiet.elapsed() > 30000) {
                error = QStringLiteral("no poll for 30 s after %1").arg(polls);
                return false;
            }
        }
        return true;
    }
};

void soak(benchmark::State& state) {
    Rig rig;
    if (!rig.setUp()) {
        state.SkipWithError(qPrintable(rig.error));
        return;
    }
    for (auto _ : state) {
        if (!rig.runPolls(g_warmup)) {
            state.SkipWithError(qPrintable(rig.error));
            return;
        }
        const long long startKb = settledRssKb();
        QElapsedTimer clock;
        clock.start();
        if (!rig.runPolls(g_polls)) {
            state.SkipWithError(qPrintable(rig.error));
            return;
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        const long long endKb = settledRssKb();
        state.counters["polls"] = double(g_polls);
        state.counters["refresh_ms"] = g_refreshMs;
        state.counters["rss_start_kb"] = double(startKb);
        state.counters["rss_end_kb"] = double(endKb);
        state.counters["rss_growth_kb"] = double(endKb - startKb);
        state.counters["rss_peak_kb"] = double(statusKb("VmHWM:"));
        state.counters["failed_fetches"] = double(rig.failed);
        state.counters["ms_per_poll"] = 1000.0 * seconds / double(g_polls);
    }
}

// Takes this program's own options out of argv; Google Benchmark gets the rest.
void takeOptions(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const auto value = [&](const char* name, auto& into) {
            if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc)
                return false;
            into = std::remove_reference_t<decltype(into)>(std::atoll(argv[++i]));
            return true;
        };
        if (value("--polls", g_polls) || value("--warmup", g_warmup) || value("--refresh-ms", g_refreshMs))
            continue;
        argv[kept++] = argv[i];
    }
    argc = kept;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    takeOptions(argc, argv);
    QGuiApplication app(argc, argv);
    benchmark::RegisterBenchmark("soak/both_lines_1200_points", soak)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The view and the simulator are gone; the bus's handlers with them.
    return 0;
}
