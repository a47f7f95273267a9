// The hold rule over two 100,000-point sweeps, per display mode. Reports ns per point.
#include "commands/FetchDataCommand.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>

namespace {

// The seed changes only the levels. Frequencies always run from 50.0 in steps of 0.0094, so two
// sweeps match point for point, as held traces from the same span would.
PointList sweep(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> level(-0.5, 4.5);
    PointList list;
    list.reserve(100000);
    const QString ok = QStringLiteral("OK");
    for (int i = 0; i < 100000; ++i)
        list.emplace_back(50.0 + i * 0.0094, level(rng), ok);
    return list;
}

void holdRule(benchmark::State& state, const char* mode) {
    const PointList current = sweep(1);
    const PointList fresh = sweep(2);
    const QString m = QString::fromLatin1(mode);
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_shared<PointList>(fresh);
        state.ResumeTiming();
        benchmark::DoNotOptimize(FetchDataCommand::setDataMode(list, current, m));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(fresh.size()));
    // An inverted rate is seconds per point; counted in units of 1e9 points it reads as nanoseconds.
    state.counters["ns_per_point"] =
        benchmark::Counter(double(state.iterations()) * double(fresh.size()) / 1e9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

int main(int argc, char** argv) {
    // The modes are string literals, so the pointers handed to holdRule() stay valid until the
    // benchmarks run.
    for (const char* mode : {"live", "min", "max"})
        benchmark::RegisterBenchmark((std::string("hold_rule/") + mode + "/100000").c_str(), holdRule, mode)
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
