#pragma once

// The whole application as a user runs it, for the benchmarks that time it: the real main window on
// the tablet home screen, signed in through the sign-in form to the simulator (its own process, on
// loopback), both lines switched on through the home screen's line controls, polling on the
// application's own timer. Header only: the executables that use it link the application, the
// simulator's test support and Qt Test.
//
// Sweep size: the client asks for 120 bins per segment (1,200 points over the default 60 MHz). For
// larger sweeps the rig rewrites the profile of every start and profile update on its way to the
// command (a bus listener ahead of the command's), which is the only part of the client it changes:
// 100,000 points are 10 segments of 10,000 bins, 200,000 points 20 segments of 10,000.
#include "Ambrelix.h"
#include "Percentiles.h"
#include "SimServer.h"
#include "bus/EventBus.h"
#include "components/actionContent/ServerSettingCompV.h"
#include "components/elements/ModemItemInput.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/FetchFailEvent.h"
#include "events/getData/FetchSuccessEvent.h"
#include "events/getData/StartMonitoringEvent.h"
#include "events/getData/UpdateProfileEvent.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"
#include "views/HomeViewHelper.h"

#include <QEventLoop>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <sched.h>
#include <vector>

namespace bench {

inline double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// CPU time of the calling thread (the user-interface thread, where the rig's listeners run).
inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline double wallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the event loop (sleeping while nothing happens) for `ms`, or until quit() is called.
inline void runFor(int ms, QEventLoop& loop) {
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Set-up only: waits for `done`, checking every 20 ms.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    const double end = wallSeconds() + timeoutMs / 1000.0;
    while (!done()) {
        if (wallSeconds() > end)
            return false;
        QEventLoop loop;
        runFor(20, loop);
    }
    return true;
}

struct AppRig {
    QTemporaryDir dir;
    simtest::SimServer sim;
    std::unique_ptr<Ambrelix> app;
    QQuickWindow* window = nullptr;
    int refreshMs = 300;
    int sweepPoints = 1200;
    long long cycles = 0;
    long long failed = 0;
    long long frames = 0;
    // At each cycle's end (line B's result handled): process and user-interface thread CPU seconds.
    std::vector<double> cycleEndsCpu, cycleEndsGui;
    // Tick to the first frame rendered after both lines' results, per cycle, in ms: wall time, and the
    // user-interface thread's CPU time.
    std::vector<double> latencies, guiTimes;
    double cycleStart = -1, cycleStartGui = 0;
    bool framePending = false;
    QEventLoop* stopAtCycle = nullptr;
    long long stopTarget = 0;
    QString error;

    QQuickItem* stackTop() const {
        QQuickItem* stack = window->findChild<QQuickItem*>(QStringLiteral("viewStack"));
        return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    }
    HomeViewHelper* home() const { return qobject_cast<HomeViewHelper*>(stackTop()); }
    ServerSettingCompV* form() const {
        QQuickItem* top = stackTop();
        return top ? top->findChild<ServerSettingCompV*>(QStringLiteral("serverSettings")) : nullptr;
    }

    bool fail(const QString& why) {
        error = why;
        return false;
    }

    // Types as a user would: the form's fields take their values from edits.
    bool typeInto(const char* field, const QString& text) {
        auto* f = form()->findChild<QQuickItem*>(QString::fromLatin1(field));
        if (!f)
            return false;
        f->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Delete);
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
        return f->property("text").toString() == text;
    }

    // The simulator on any core: a benchmark pinned to one core would otherwise lend it its own, and
    // the server's work would be timed as the client's.
    bool startSim() {
        cpu_set_t pinned, all;
        if (sched_getaffinity(0, sizeof pinned, &pinned) != 0)
            return sim.start();
        CPU_ZERO(&all);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            CPU_SET(c, &all);
        sched_setaffinity(0, sizeof all, &all);
        const bool started = sim.start();
        sched_setaffinity(0, sizeof pinned, &pinned);
        return started;
    }

    void rewriteProfile(SpectrumAnalysisProfile& p) const {
        if (sweepPoints <= 1200)
            return;
        const int segments = std::max(1, sweepPoints / 10000);
        const int range = p.maximumFrequency - p.minimumFrequency;
        p.segmentFrequencySpan = std::max(1, range / segments);
        p.binsPerSegment = sweepPoints / segments;
    }

    bool setUp() {
        QStandardPaths::setTestModeEnabled(true);
        storage::LocalStore::instance().setFileName(dir.filePath(QStringLiteral("settings.ini")));
        if (!startSim())
            return fail(sim.errorString());
        app = std::make_unique<Ambrelix>();
        if (!app->start())
            return fail(QStringLiteral("the main window did not load"));
        window = qobject_cast<QQuickWindow*>(app->engine().rootObjects().value(0));
        if (!window)
            return fail(QStringLiteral("no main window"));
        window->resize(1280, 800); // the tablet layout
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            ++frames;
            if (framePending && cycleStart >= 0) {
                latencies.push_back(1000.0 * (wallSeconds() - cycleStart));
                guiTimes.push_back(1000.0 * (threadCpuSeconds() - cycleStartGui));
                framePending = false;
                cycleStart = -1;
            }
        });
        if (!waitUntil([this] { return window->isExposed() && form() && form()->window(); }, 15000))
            return fail(QStringLiteral("no sign-in form"));
        if (!typeInto("hostInput", QStringLiteral("127.0.0.1")) ||
            !typeInto("portInput", QString::number(sim.port())) ||
            !typeInto("userName", QString::fromLatin1(simtest::SimServer::User)) ||
            !typeInto("pwd", sim.password()))
            return fail(QStringLiteral("the sign-in form did not take the typing"));
        form()->setSavePwd(false);
        form()->ok();
        if (!waitUntil([this] { return home() && home()->controlsReady(); }, 20000))
            return fail(QStringLiteral("no home screen after signing in"));
        if (home()->objectName() != QStringLiteral("SpectrumAnalyzerHomeView"))
            return fail(QStringLiteral("not the tablet home screen: ") + home()->objectName());
        QQuickItem* stack = window->findChild<QQuickItem*>(QStringLiteral("viewStack"));
        if (!waitUntil([stack] { return !stack->property("busy").toBool(); }, 5000))
            return fail(QStringLiteral("the view stack stays busy"));

        auto& bus = bus::EventBus::instance();
        constexpr int first = 1000; // ahead of the commands
        bus.addEventListener(
            StartMonitoringEvent::EVENT_START_MONITORING,
            [this](const bus::EventPtr& e) {
                rewriteProfile(static_cast<StartMonitoringEvent*>(e.get())->profile);
            },
            first);
        bus.addEventListener(
            UpdateProfileEvent::EVENT_TYPE,
            [this](const bus::EventPtr& e) {
                rewriteProfile(static_cast<UpdateProfileEvent*>(e.get())->profile);
            },
            first);
        // A round starts when the tick asks for line A's sweep.
        bus.addEventListener(
            QStringLiteral("fetchData"),
            [this](const bus::EventPtr&) {
                if (cycleStart < 0) {
                    cycleStart = wallSeconds();
                    cycleStartGui = threadCpuSeconds();
                    framePending = false;
                }
            },
            first);
        // Line B's sweep ends each round: both lines' fetches go out at the same tick.
        bus.addEventListener(FetchSuccessEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            if (static_cast<FetchSuccessEvent*>(e.get())->lineIdx != 1)
                return;
            ++cycles;
            cycleEndsCpu.push_back(cpuSeconds());
            cycleEndsGui.push_back(threadCpuSeconds());
            framePending = true;
            if (stopAtCycle && cycles >= stopTarget)
                QMetaObject::invokeMethod(stopAtCycle, &QEventLoop::quit, Qt::QueuedConnection);
        });
        bus.addEventListener(FetchFailEvent::EVENT_TYPE, [this](const bus::EventPtr&) { ++failed; });
        return true;
    }

    int points(int line = 0) const { return int(SpectrumModel::getInstance()->lineDP(line)->size()); }

    // Both lines on, each its own modem, through the home screen's line controls.
    bool switchLinesOn() {
        SpectrumModel::getInstance()->setRefreshTime(refreshMs);
        const struct {
            ModemItemInput* line;
            const char* ip;
        } lines[] = {{home()->modemA(), "10.20.41.1"}, {home()->modemB(), "10.20.42.1"}};
        for (const auto& l : lines) {
            if (!l.line)
                return fail(QStringLiteral("no line control"));
            l.line->setIp(QString::fromLatin1(l.ip));
            l.line->onChecked(true);
            if (!l.line->isTurnOn())
                return fail(QStringLiteral("a line did not switch on"));
        }
        return warmUp();
    }

    // Both lines' traces drawn a few times at the current sweep size.
    bool warmUp() {
        const long long target = cycles + 3;
        if (!waitUntil([&] { return cycles >= target; }, 60000))
            return fail(QStringLiteral("no polls"));
        return true;
    }

    // Asks the server for sweeps of `count` points on both running lines (a profile update each, as
    // a scale change makes them), then waits until both lines hold them.
    bool setSweep(int count) {
        if (count == sweepPoints && points(0) == count && points(1) == count)
            return true;
        sweepPoints = count;
        SpectrumModel* model = SpectrumModel::getInstance();
        const int span = int(model->hUnit());
        const int minimum = int(model->centerFrequency() - 5 * span);
        const SpectrumAnalysisProfile profile(minimum, minimum + 10 * span, span, 120);
        auto& bus = bus::EventBus::instance();
        bus.dispatchEvent(std::make_shared<UpdateProfileEvent>(model->modemAOption()->ip(), profile, 0));
        bus.dispatchEvent(std::make_shared<UpdateProfileEvent>(model->modemBOption()->ip(), profile, 1));
        if (!waitUntil([&] { return points(0) == count && points(1) == count; }, 60000))
            return fail(QStringLiteral("the sweeps did not reach %1 points").arg(count));
        return warmUp();
    }

    // Exactly `count` more cycles; the event loop sleeps between them.
    bool runCycles(long long count) {
        QEventLoop loop;
        stopAtCycle = &loop;
        stopTarget = cycles + count;
        QTimer::singleShot(int(count * refreshMs * 20 + 60000), &loop, &QEventLoop::quit);
        loop.exec();
        stopAtCycle = nullptr;
        return cycles >= stopTarget || fail(QStringLiteral("the polls stopped"));
    }

    // Per cycle from the recorded ends: the differences of consecutive samples, in ms.
    static std::vector<double> perCycle(const std::vector<double>& ends) {
        std::vector<double> out;
        for (std::size_t i = 1; i < ends.size(); ++i)
            out.push_back(1000.0 * (ends[i] - ends[i - 1]));
        return out;
    }
    void clearSamples() {
        cycleEndsCpu.clear();
        cycleEndsGui.clear();
        latencies.clear();
        guiTimes.clear();
    }
};

// Runs the benchmarks registered so far against one signed-in application, made in `rig` (none is
// made when they are only listed); `name` prefixes a failed set-up's message. main's status.
inline int runWithApp(int argc, char** argv, const char* name, std::unique_ptr<AppRig>& rig) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--benchmark_list_tests", 22) == 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!listing) {
        rig = std::make_unique<AppRig>();
        if (!rig->setUp()) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(rig->error));
            rig.reset();
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (rig)
        rig->app.reset(); // the window before the simulator
    rig.reset();
    return 0;
}

} // namespace bench
