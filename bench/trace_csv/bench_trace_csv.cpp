// The CSV export of two traces (1,200 and 100,000 points each), as the export menu entry writes it.
#include "utils/TraceCsvWriter.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

// Frequencies start at 50 and stop one step short of 990: with 1,200 points the step is 940 /
// 1200, about 0.783, and the last lands near 989.2. A fixed seed repeats the same amplitudes on
// each run, so timings and byte counts of one build stay comparable.
PointList sweep(int points, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> level(-40, 10);
    const QString levels[] = {QStringLiteral("OK"), QStringLiteral("WARNING"), QStringLiteral("ALERT")};
    PointList list;
    list.reserve(std::size_t(points));
    for (int i = 0; i < points; ++i)
        list.emplace_back(50.0 + i * (940.0 / points), level(rng), levels[i % 3]);
    return list;
}

void traceCsv(benchmark::State& state) {
    const int points = int(state.range(0));
    // Built once, outside the timed loop, so that only the writing is measured. The seeds differ,
    // giving the two lines different amplitudes at equal frequencies.
    TraceCsvWriter::Input in;
    in.lines[0] = {QStringLiteral("10.0.0.1"), TraceCsvWriter::LineState::Live, sweep(points, 1),
                   QDateTime::currentDateTimeUtc()};
    in.lines[1] = {QStringLiteral("10.0.0.2"), TraceCsvWriter::LineState::Held, sweep(points, 2),
                   QDateTime::currentDateTimeUtc()};
    in.profile = SpectrumAnalysisProfile(54, 990, 6, 256);
    in.displayMode = QStringLiteral("live");
    in.exportTime = QDateTime::currentDateTimeUtc();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray csv = TraceCsvWriter::write(in);
        bytes = std::size_t(csv.size());
        benchmark::DoNotOptimize(csv.constData());
    }
    // Both lines count: at 1,200 points an iteration handles 2,400 items.
    state.SetItemsProcessed(state.iterations() * 2 * int64_t(points));
    state.counters["bytes"] = double(bytes);
}

} // namespace

BENCHMARK(traceCsv)->Arg(1200)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
