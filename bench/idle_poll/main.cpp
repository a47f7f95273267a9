// Idle and polling cost of the whole application: the real main window on the tablet home screen,
// signed in to the simulator (its own process, on loopback), measured as CPU time of this process
// (every thread) per second of wall time.
//
//   idle_poll/<renderer>/idle               the home screen, no line on
//   idle_poll/<renderer>/polling/2x1200@300ms  both lines on two modems, 300 ms refresh, 1,200-point
//                                           sweeps; a poll cycle is one round of both lines' fetches
//
// Counters: cpu_percent_idle / cpu_percent_polling (percent of one core), cpu_ms_per_cycle (mean, and
// cycle by cycle as _p50 and _p95), frames_per_second / frames_per_cycle (frames the window rendered),
// points (per sweep), and instructions_per_cycle (user-space instructions per poll cycle, from the
// CPU's counter, when there is one and the kernel lets a process count its own; virtual machines
// often have none, and bench/callgrind_poll.sh counts them anyway).
//
// Options (before Google Benchmark's own): --renderer=software|opengl (ChartHarness.h),
// --idle-seconds S (default 10), --poll-seconds S (default 20), --refresh-ms N (default 300), and
// --cycles N: no benchmark; sign in, switch both lines on, then run exactly N poll cycles with
// callgrind's instrumentation on, and dump its counts (bench/callgrind_poll.sh).
#include "Ambrelix.h"
#include "ChartHarness.h"
#include "SimServer.h"
#include "bus/EventBus.h"
#include "components/actionContent/ServerSettingCompV.h"
#include "components/elements/ModemItemInput.h"
#include "events/getData/FetchFailEvent.h"
#include "events/getData/FetchSuccessEvent.h"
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
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <linux/perf_event.h>
#include <memory>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

double g_idleSeconds = 10;
double g_pollSeconds = 20;
int g_refreshMs = 300;
long long g_cycles = 0;
bench::Renderer g_renderer;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double wallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// User-space instructions retired by this process, every thread included (threads started after
// the counter inherit it). Opened before the application object so that Qt's threads are counted.
class InstructionCounter {
public:
    InstructionCounter() {
        perf_event_attr attr{};
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_HARDWARE;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        attr.inherit = 1;
        m_fd = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~InstructionCounter() {
        if (m_fd >= 0)
            close(m_fd);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;
    bool available() const { return m_fd >= 0 && read() > 0; }
    // With inherit, read() sums the threads that have ended too.
    long long read() const {
        long long value = 0;
        if (m_fd < 0 || ::read(m_fd, &value, sizeof value) != sizeof value)
            return -1;
        return value;
    }

private:
    int m_fd = -1;
};

InstructionCounter* g_instructions = nullptr;

// Runs the event loop (sleeping while nothing happens) for `ms`, or until quit() is called.
void runFor(int ms, QEventLoop& loop) {
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Set-up only: waits for `done`, checking every 20 ms.
bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    const double end = wallSeconds() + timeoutMs / 1000.0;
    while (!done()) {
        if (wallSeconds() > end)
            return false;
        QEventLoop loop;
        runFor(20, loop);
    }
    return true;
}

struct Rig {
    QTemporaryDir dir;
    simtest::SimServer sim;
    std::unique_ptr<Ambrelix> app;
    QQuickWindow* window = nullptr;
    long long cycles = 0;
    long long failed = 0;
    long long frames = 0;
    std::vector<double> cycleEndsCpu; // process CPU seconds at each cycle's end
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

    bool setUp() {
        QStandardPaths::setTestModeEnabled(true);
        storage::LocalStore::instance().setFileName(dir.filePath(QStringLiteral("settings.ini")));
        if (!sim.start())
            return fail(sim.errorString());
        app = std::make_unique<Ambrelix>();
        if (!app->start())
            return fail(QStringLiteral("the main window did not load"));
        window = qobject_cast<QQuickWindow*>(app->engine().rootObjects().value(0));
        if (!window)
            return fail(QStringLiteral("no main window"));
        window->resize(1280, 800); // the tablet layout
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] { ++frames; });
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
        // Line B's sweep ends each round: both lines' fetches go out at the same tick.
        bus.addEventListener(FetchSuccessEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            if (static_cast<FetchSuccessEvent*>(e.get())->lineIdx != 1)
                return;
            ++cycles;
            cycleEndsCpu.push_back(cpuSeconds());
            if (stopAtCycle && cycles >= stopTarget)
                QMetaObject::invokeMethod(stopAtCycle, &QEventLoop::quit, Qt::QueuedConnection);
        });
        bus.addEventListener(FetchFailEvent::EVENT_TYPE, [this](const bus::EventPtr&) { ++failed; });
        return true;
    }

    // Both lines on, each its own modem, through the home screen's line controls.
    bool switchLinesOn() {
        SpectrumModel::getInstance()->setRefreshTime(g_refreshMs);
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
        // Warm-up: both lines' traces drawn a few times.
        const long long target = cycles + 3;
        if (!waitUntil([&] { return cycles >= target; }, 30000))
            return fail(QStringLiteral("no polls"));
        return true;
    }

    int points() const { return int(SpectrumModel::getInstance()->lineDP(0)->size()); }

    // Exactly `count` more cycles; the event loop sleeps between them.
    bool runCycles(long long count) {
        QEventLoop loop;
        stopAtCycle = &loop;
        stopTarget = cycles + count;
        QTimer::singleShot(int(count * g_refreshMs * 20 + 60000), &loop, &QEventLoop::quit);
        loop.exec();
        stopAtCycle = nullptr;
        return cycles >= stopTarget || fail(QStringLiteral("the polls stopped"));
    }
};

std::unique_ptr<Rig> g_rig;
bool g_linesOn = false;

struct Window {
    double cpu, wall;
    long long frames, cycles, instructions;
};

Window measure(double seconds) {
    const long long frames0 = g_rig->frames, cycles0 = g_rig->cycles;
    const long long ins0 = g_instructions ? g_instructions->read() : -1;
    const double cpu0 = cpuSeconds(), wall0 = wallSeconds();
    QEventLoop loop;
    runFor(int(seconds * 1000), loop);
    const double cpu = cpuSeconds() - cpu0, wall = wallSeconds() - wall0;
    const long long ins = g_instructions ? g_instructions->read() - ins0 : -1;
    return {cpu, wall, g_rig->frames - frames0, g_rig->cycles - cycles0, ins0 >= 0 ? ins : -1};
}

void idle(benchmark::State& state) {
    if (!g_rig) {
        state.SkipWithError("no set-up");
        return;
    }
    // Whatever the sign-in left (the view transition, pending requests) settles first.
    QEventLoop settle;
    runFor(2000, settle);
    for (auto _ : state) {
        const Window w = measure(g_idleSeconds);
        state.SetIterationTime(w.wall);
        state.counters["cpu_percent_idle"] = 100.0 * w.cpu / w.wall;
        state.counters["frames_per_second"] = double(w.frames) / w.wall;
        if (w.instructions >= 0)
            state.counters["instructions_per_second"] = double(w.instructions) / w.wall;
    }
}

void polling(benchmark::State& state) {
    if (!g_rig) {
        state.SkipWithError("no set-up");
        return;
    }
    if (!g_linesOn && !(g_linesOn = g_rig->switchLinesOn())) {
        state.SkipWithError(qPrintable(g_rig->error));
        return;
    }
    for (auto _ : state) {
        const long long failed0 = g_rig->failed;
        g_rig->cycleEndsCpu.clear();
        const Window w = measure(g_pollSeconds);
        if (w.cycles == 0) {
            state.SkipWithError("no poll cycle in the window");
            return;
        }
        state.SetIterationTime(w.wall);
        state.counters["cpu_percent_polling"] = 100.0 * w.cpu / w.wall;
        state.counters["cpu_ms_per_cycle"] = 1000.0 * w.cpu / double(w.cycles);
        // Cycle by cycle: the CPU time from one cycle's end to the next's, idle time between included.
        std::vector<double> perCycle;
        for (std::size_t i = 1; i < g_rig->cycleEndsCpu.size(); ++i)
            perCycle.push_back(1000.0 * (g_rig->cycleEndsCpu[i] - g_rig->cycleEndsCpu[i - 1]));
        std::sort(perCycle.begin(), perCycle.end());
        const auto at = [&perCycle](double q) {
            return perCycle.empty()
                       ? 0.0
                       : perCycle[std::min(perCycle.size() - 1, std::size_t(q * double(perCycle.size())))];
        };
        state.counters["cpu_ms_per_cycle_p50"] = at(0.50);
        state.counters["cpu_ms_per_cycle_p95"] = at(0.95);
        state.counters["cycles"] = double(w.cycles);
        state.counters["frames_per_cycle"] = double(w.frames) / double(w.cycles);
        state.counters["points"] = g_rig->points();
        state.counters["failed_fetches"] = double(g_rig->failed - failed0);
        if (w.instructions >= 0)
            state.counters["instructions_per_cycle"] = double(w.instructions) / double(w.cycles);
    }
}

// Takes this program's own options out of argv; Google Benchmark gets the rest.
void takeOptions(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const auto value = [&](const char* name, auto& into) {
            if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc)
                return false;
            into = std::remove_reference_t<decltype(into)>(std::atof(argv[++i]));
            return true;
        };
        if (value("--idle-seconds", g_idleSeconds) || value("--poll-seconds", g_pollSeconds) ||
            value("--refresh-ms", g_refreshMs) || value("--cycles", g_cycles))
            continue;
        argv[kept++] = argv[i];
    }
    argc = kept;
}

// Under callgrind (--instr-atstart=no): exactly g_cycles poll cycles instrumented, then dumped.
int callgrindRun() {
    if (!g_rig->switchLinesOn()) {
        std::fprintf(stderr, "idle_poll: %s\n", qPrintable(g_rig->error));
        return 1;
    }
    // Instrumentation (unlike zeroing) is switched for every thread at once.
    const long long frames0 = g_rig->frames;
    CALLGRIND_START_INSTRUMENTATION;
    const bool ok = g_rig->runCycles(g_cycles);
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT("poll_cycles");
    std::printf("cycles %lld frames %lld points %d failed %lld\n", g_cycles, g_rig->frames - frames0,
                g_rig->points(), g_rig->failed);
    if (!ok)
        std::fprintf(stderr, "idle_poll: %s\n", qPrintable(g_rig->error));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    InstructionCounter instructions;
    g_instructions = instructions.available() ? &instructions : nullptr;
    takeOptions(argc, argv);
    g_renderer = bench::chooseRenderer(argc, argv);
    QGuiApplication app(argc, argv);
    bench::nameRenderer(g_renderer);
    g_rig = std::make_unique<Rig>();
    if (!g_rig->setUp()) {
        std::fprintf(stderr, "idle_poll: %s\n", qPrintable(g_rig->error));
        g_rig.reset();
        if (g_cycles > 0)
            return 1;
    }
    int rc = 0;
    if (g_cycles > 0) {
        rc = callgrindRun();
    } else {
        const std::string prefix = "idle_poll/" + g_renderer.name;
        benchmark::RegisterBenchmark((prefix + "/idle").c_str(), idle)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
        benchmark::RegisterBenchmark(
            (prefix + "/polling/2x1200@" + std::to_string(g_refreshMs) + "ms").c_str(), polling)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    // The window before the simulator.
    if (g_rig)
        g_rig->app.reset();
    g_rig.reset();
    return rc;
}
