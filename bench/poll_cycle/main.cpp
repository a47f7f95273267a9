// One poll cycle as the application runs it: the real main window on the tablet home screen, signed in
// to the simulator (its own process, on loopback, free to run on any core), both lines on two modems,
// polled by the driver's own timer every 300 ms. A cycle runs from the tick that asks for line A's
// sweep, through both fetch requests and replies (HTTP, the channel, the remoting layer, the fetch
// commands' reply reader and hold rule, the bus, the driver's new series, the chart's mapping and
// drawing, the markers' read-outs) to the first frame rendered after both lines' results.
//
//   poll_cycle/<renderer>/2x<points>   the time of each cycle is the user-interface thread's CPU time
//                                      from the tick to that frame (the client's own work there, whatever
//                                      the server and the network take); counters p50_ms, p95_ms of it,
//                                      frame_share_p95 (p95 over a 60 Hz frame), latency_p50_ms and
//                                      latency_p95_ms (wall time from the tick to the frame, the
//                                      server's answer included), cpu_ms_per_cycle (every thread of the
//                                      client, from one cycle's end to the next)
//
// Sweeps of 1,200 points are what the client asks for; larger ones come from a rewritten profile (see
// AppRig.h). Options (before Google Benchmark's own): --renderer=software|opengl, --cycles N (default
// 40 per benchmark).
#include "AppRig.h"
#include "ChartHarness.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

std::unique_ptr<bench::AppRig> g_rig;
bool g_linesOn = false;
int g_cycles = 40;

void pollCycle(benchmark::State& state, int points) {
    if (!g_rig) {
        state.SkipWithError("no set-up");
        return;
    }
    if ((!g_linesOn && !(g_linesOn = g_rig->switchLinesOn())) || !g_rig->setSweep(points)) {
        state.SkipWithError(qPrintable(g_rig->error));
        return;
    }
    g_rig->clearSamples();
    std::vector<double> gui, latency;
    const long long failed0 = g_rig->failed;
    for (auto _ : state) {
        const std::size_t before = g_rig->guiTimes.size();
        // The cycle's frame comes after line B's result: wait for it too.
        if (!g_rig->runCycles(1) ||
            !bench::waitUntil([&] { return g_rig->guiTimes.size() > before; }, 5000)) {
            state.SkipWithError(
                qPrintable(g_rig->error.isEmpty() ? QStringLiteral("no frame") : g_rig->error));
            return;
        }
        state.SetIterationTime(g_rig->guiTimes.back() / 1e3);
        gui.push_back(g_rig->guiTimes.back());
        latency.push_back(g_rig->latencies.back());
    }
    const double p95 = bench::quantileOf(gui, 0.95);
    state.counters["p50_ms"] = bench::quantileOf(gui, 0.50);
    state.counters["p95_ms"] = p95;
    state.counters["frame_share_p95"] = p95 / (1000.0 / 60);
    state.counters["latency_p50_ms"] = bench::quantileOf(latency, 0.50);
    state.counters["latency_p95_ms"] = bench::quantileOf(latency, 0.95);
    state.counters["cpu_ms_per_cycle"] =
        bench::quantileOf(bench::AppRig::perCycle(g_rig->cycleEndsCpu), 0.50);
    state.counters["points"] = g_rig->points();
    state.counters["failed_fetches"] = double(g_rig->failed - failed0);
}

void takeOptions(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cycles") == 0 && i + 1 < argc) {
            g_cycles = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
}

} // namespace

int main(int argc, char** argv) {
    takeOptions(argc, argv);
    bench::Renderer renderer = bench::chooseRenderer(argc, argv);
    QGuiApplication app(argc, argv);
    bench::nameRenderer(renderer);
    for (const int points : {1200, 100000, 200000})
        benchmark::RegisterBenchmark(("poll_cycle/" + renderer.name + "/2x" + std::to_string(points)).c_str(),
                                     pollCycle, points)
            ->Iterations(g_cycles)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return bench::runWithApp(argc, argv, "poll_cycle", g_rig);
}
