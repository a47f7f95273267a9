// What averaging over 16 sweeps and the waterfall strip add to one poll cycle of the whole
// application (the rig of bench/poll_cycle: the real main window signed in to the simulator, both
// lines on two modems, 2 x 100,000 points). Blocks of cycles with both off and with both on alternate
// in one run, so the machine's load weighs on both alike; each "on" block starts after the averages
// have filled (16 cycles), so it times the steady state: two averages (on the reply readers' thread
// while the line stands as its fetch saw it), the waterfall's row, its texture handed to the scene
// graph and drawn.
//
//   poll_cycle_sweep_views/<renderer>/2x100000/avg16_waterfall
//       p50_ms, p95_ms            with averaging and the waterfall (user-interface thread CPU time,
//                                 tick to frame, as poll_cycle measures it)
//       base_p50_ms, base_p95_ms  both off, in the blocks between
//       ratio_p50, ratio_p95      on over off
//       cpu_p50_ms, base_cpu_p50_ms, cpu_ratio_p50
//                                 the whole application's CPU time per cycle (every thread), on,
//                                 off and on over off: what moved off the interface thread still counts
//
// Options (before Google Benchmark's own): --renderer=software|opengl, --rounds N (default 3),
// --block N cycles per block (default 20).
#include "AppRig.h"
#include "ChartHarness.h"
#include "utils/navigation/SweepAverage.h"
#include "utils/navigation/WaterfallRows.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

std::unique_ptr<bench::AppRig> g_rig;
int g_rounds = 3;
int g_block = 20;
constexpr int points = 100000;
constexpr int depth = 16;

bool block(bool on, std::vector<double>& into, std::vector<double>& cpu) {
    SpectrumModel* model = SpectrumModel::getInstance();
    model->setAverageSweeps(on ? depth : 0);
    model->setShowWaterfall(on);
    // The averages fill (and the strip gets its rows) before anything is timed.
    if (!g_rig->runCycles(on ? depth + 2 : 2))
        return false;
    g_rig->clearSamples();
    for (int i = 0; i < g_block; ++i) {
        const std::size_t before = g_rig->guiTimes.size();
        if (!g_rig->runCycles(1) || !bench::waitUntil([&] { return g_rig->guiTimes.size() > before; }, 5000))
            return false;
        into.push_back(g_rig->guiTimes.back());
    }
    for (double ms : bench::AppRig::perCycle(g_rig->cycleEndsCpu))
        cpu.push_back(ms);
    return true;
}

void sweepViews(benchmark::State& state) {
    if (!g_rig || !g_rig->switchLinesOn() || !g_rig->setSweep(points)) {
        state.SkipWithError(g_rig ? qPrintable(g_rig->error) : "no set-up");
        return;
    }
    std::vector<double> off, on, cpuOff, cpuOn;
    for (auto _ : state) {
        for (int r = 0; r < g_rounds; ++r) {
            if (!block(false, off, cpuOff) || !block(true, on, cpuOn)) {
                state.SkipWithError(
                    qPrintable(g_rig->error.isEmpty() ? QStringLiteral("no frame") : g_rig->error));
                return;
            }
        }
        double total = 0;
        for (double ms : on)
            total += ms;
        state.SetIterationTime(total / 1e3 / double(on.size()));
    }
    SpectrumModel* model = SpectrumModel::getInstance();
    model->setAverageSweeps(0);
    model->setShowWaterfall(false);
    const double p50 = bench::quantileOf(on, 0.50), p95 = bench::quantileOf(on, 0.95);
    const double b50 = bench::quantileOf(off, 0.50), b95 = bench::quantileOf(off, 0.95);
    state.counters["p50_ms"] = p50;
    state.counters["p95_ms"] = p95;
    state.counters["base_p50_ms"] = b50;
    state.counters["base_p95_ms"] = b95;
    state.counters["ratio_p50"] = p50 / b50;
    state.counters["ratio_p95"] = p95 / b95;
    state.counters["cpu_p50_ms"] = bench::quantileOf(cpuOn, 0.50);
    state.counters["base_cpu_p50_ms"] = bench::quantileOf(cpuOff, 0.50);
    state.counters["cpu_ratio_p50"] = bench::quantileOf(cpuOn, 0.50) / bench::quantileOf(cpuOff, 0.50);
    state.counters["cycles_each"] = double(on.size());
    state.counters["points"] = g_rig->points();
}

// The parts alone, on the same kind of sweep: one line's average, one waterfall row.
void averageOnly(benchmark::State& state) {
    SweepAverage average(depth);
    const PointList sweep = bench::spectrum(points, 3.2, 1);
    PointList work = sweep;
    for (int i = 0; i < depth; ++i) {
        work = sweep;
        average.add(work);
    }
    for (auto _ : state) {
        state.PauseTiming();
        work = sweep;
        state.ResumeTiming();
        average.add(work);
        benchmark::DoNotOptimize(work.data());
    }
}

void waterfallRowOnly(benchmark::State& state) {
    WaterfallRows rows;
    rows.setRange(573, 633);
    rows.setScale(-0.5, 4.5);
    const PointList sweep = bench::spectrum(points, 3.2, 1);
    qint64 t = 0;
    for (auto _ : state) {
        rows.addSweep(sweep, ++t);
        benchmark::DoNotOptimize(rows.image().constBits());
    }
}

void takeOptions(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            g_rounds = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        if (std::strcmp(argv[i], "--block") == 0 && i + 1 < argc) {
            g_block = std::max(1, std::atoi(argv[++i]));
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
    benchmark::RegisterBenchmark(
        ("poll_cycle_sweep_views/" + renderer.name + "/2x" + std::to_string(points) + "/avg16_waterfall")
            .c_str(),
        sweepViews)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sweep_average/16/100000", averageOnly)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("waterfall_row/100000", waterfallRowOnly)->Unit(benchmark::kMillisecond);
    return bench::runWithApp(argc, argv, "sweep_views", g_rig);
}
