// Idle and polling cost of the whole application: the real main window on the tablet home screen,
// signed in to the simulator (its own process, on loopback), measured as CPU time of this process
// (every thread) per second of wall time.
//
//   idle_poll/<renderer>/idle               the home screen, no line on
//   idle_poll/<renderer>/polling/2xN@300ms  both lines on two modems, 300 ms refresh, sweeps of N =
//                                           1,200 (what the client asks for), 100,000 and 200,000
//                                           points (see AppRig.h); a poll cycle is one round of both
//                                           lines' fetches
//
// Counters: cpu_percent_idle / cpu_percent_polling (percent of one core), cpu_ms_per_cycle (mean, and
// cycle by cycle as _p50 and _p95), gui_ms_per_cycle (the user-interface thread's CPU time per
// cycle, mean, _p50 and _p95), frames_per_second / frames_per_cycle (frames the window rendered),
// points (per sweep), and instructions_per_cycle (user-space instructions per poll cycle, from the
// CPU's counter, when there is one and the kernel lets a process count its own; virtual machines
// often have none, and bench/callgrind_poll.sh counts them anyway).
//
// Options (before Google Benchmark's own): --renderer=software|opengl (ChartHarness.h),
// --idle-seconds S (default 10), --poll-seconds S (default 20), --refresh-ms N (default 300), and
// --cycles N [--points P]: no benchmark; sign in, switch both lines on (sweeps of P points), then run
// exactly N poll cycles with
// callgrind's instrumentation on, and dump its counts (bench/callgrind_poll.sh).
#include "AppRig.h"
#include "ChartHarness.h"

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

using bench::cpuSeconds;
using bench::runFor;
using bench::wallSeconds;

double g_idleSeconds = 10;
double g_pollSeconds = 20;
int g_refreshMs = 300;
long long g_cycles = 0;
int g_points = 1200;
bench::Renderer g_renderer;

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

std::unique_ptr<bench::AppRig> g_rig;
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

void polling(benchmark::State& state, int points) {
    if (!g_rig) {
        state.SkipWithError("no set-up");
        return;
    }
    if (!g_linesOn && !(g_linesOn = g_rig->switchLinesOn())) {
        state.SkipWithError(qPrintable(g_rig->error));
        return;
    }
    if (!g_rig->setSweep(points)) {
        state.SkipWithError(qPrintable(g_rig->error));
        return;
    }
    for (auto _ : state) {
        const long long failed0 = g_rig->failed;
        g_rig->clearSamples();
        const double gui0 = bench::threadCpuSeconds();
        const Window w = measure(g_pollSeconds);
        if (w.cycles == 0) {
            state.SkipWithError("no poll cycle in the window");
            return;
        }
        state.SetIterationTime(w.wall);
        state.counters["cpu_percent_polling"] = 100.0 * w.cpu / w.wall;
        state.counters["cpu_ms_per_cycle"] = 1000.0 * w.cpu / double(w.cycles);
        state.counters["gui_ms_per_cycle"] = 1000.0 * (bench::threadCpuSeconds() - gui0) / double(w.cycles);
        const std::vector<double> gui = bench::AppRig::perCycle(g_rig->cycleEndsGui);
        state.counters["gui_ms_per_cycle_p50"] = bench::quantileOf(gui, 0.50);
        state.counters["gui_ms_per_cycle_p95"] = bench::quantileOf(gui, 0.95);
        // Cycle by cycle: the CPU time from one cycle's end to the next's, idle time between included.
        const std::vector<double> perCycle = bench::AppRig::perCycle(g_rig->cycleEndsCpu);
        state.counters["cpu_ms_per_cycle_p50"] = bench::quantileOf(perCycle, 0.50);
        state.counters["cpu_ms_per_cycle_p95"] = bench::quantileOf(perCycle, 0.95);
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
            value("--refresh-ms", g_refreshMs) || value("--cycles", g_cycles) || value("--points", g_points))
            continue;
        argv[kept++] = argv[i];
    }
    argc = kept;
}

// Under callgrind (--instr-atstart=no): exactly g_cycles poll cycles instrumented, then dumped.
int callgrindRun() {
    if (!g_rig->switchLinesOn() || !g_rig->setSweep(g_points)) {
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
    g_rig = std::make_unique<bench::AppRig>();
    g_rig->refreshMs = g_refreshMs;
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
        for (const int points : {1200, 100000, 200000})
            benchmark::RegisterBenchmark(
                (prefix + "/polling/2x" + std::to_string(points) + "@" + std::to_string(g_refreshMs) + "ms")
                    .c_str(),
                polling, points)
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
