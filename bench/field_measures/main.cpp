// What the field measurements add to a poll cycle of two lines of 100,000 points. Each iteration runs
// one poll cycle as the application runs it (reply bytes -> PointListReader -> the hold rule into
// the model -> for each line's result a new series, both assigned to `series`, updateMarkersDisplay
// with both markers placed -> one rendered frame) and, where the measuring overlays do it (when a
// line's new sweep is in the model), that line's channel levels in view, its tilt and its peak table
// (one pass, SweepMeasures), and after the second line the verdict over both with all three limits
// set. The two parts are timed apart within the same iterations, so their ratio does not depend on
// the machine's load of the moment as two runs' would.
//
//   field_measures/<renderer>/2x<points>   cycle_p50_ms (without the measures), measures_p50_ms,
//                                          measures_p95_ms, ratio_p50 = measures_p50 / cycle_p50
//                                          (the target is below 0.10); the label is the verdict
//
// Run pinned to one core: taskset -c 2 bench_field_measures [--renderer=opengl] [--benchmark_format=json]
#include "ChartHarness.h"
#include "FetchReply.h"
#include "LineSeries.h"
#include "Percentiles.h"
#include "business/PointListReader.h"
#include "commands/FetchDataCommand.h"
#include "utils/measure/LimitsVerdict.h"
#include "utils/measure/SweepMeasures.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

bench::ChartWindow* g_window = nullptr;

LineSeries* driverSeries(int line) {
    SpectrumModel* model = SpectrumModel::getInstance();
    auto* s = new LineSeries(line, 1, line == 1 ? 0.8 : 1);
    s->setXField(QStringLiteral("frequency"));
    s->setYField(QStringLiteral("amplitude"));
    s->setVisible(model->modemOption(line)->isTurnOn());
    s->setDataProvider(model->lineDP(line));
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void fieldMeasures(benchmark::State& state, int n) {
    SpectrumLineChartHelper* chart = g_window->chart;
    SpectrumModel* model = SpectrumModel::getInstance();
    model->setDisplayMode(QStringLiteral("max"));
    const QByteArray replies[2] = {fetchReply(bench::spectrum(n, 3.2, 1), PointForm::SealedTyped),
                                   fetchReply(bench::spectrum(n, 1.6, 2), PointForm::SealedTyped)};
    const RemoteResponder::ReplyReader replyReader = FetchDataCommand::pointListReplyReader();
    LineSeries* series[2] = {driverSeries(0), driverSeries(1)};
    chart->setSeries({series[0], series[1]});
    chart->setBtnAPosition();
    chart->setBtnBPosition();
    const LimitsVerdict::Limits limits{0.0, 10.0, 5.0};

    using Clock = Percentiles::Clock;
    std::size_t checksum = 0;
    QString verdict;
    std::vector<LimitsVerdict::Line> lines(2);
    double measureMs = 0;
    // Where the overlays do it: when a line's new sweep is in the model (its trace-list change), and
    // the verdict once the second line is measured.
    const auto measureLine = [&](int line) {
        const auto t0 = Clock::now();
        const auto range = chart->getMinMaxX();
        SweepMeasures m = SweepMeasures::measure(*model->lineDP(line), range.min, range.max);
        checksum += m.peaks.size() + m.levels.size();
        lines[std::size_t(line)].lineNumber = line + 1;
        lines[std::size_t(line)].levels = std::move(m.levels);
        lines[std::size_t(line)].tilt = m.tilt;
        if (line == 1)
            verdict = LimitsVerdict::verdict(lines, limits, QStringLiteral("dBmV"));
        measureMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    const auto cycle = [&] {
        for (int line = 0; line < 2; ++line) {
            SharedPointList points = std::any_cast<SharedPointList>(replyReader(replies[line]));
            model->setLineDP(line, FetchDataCommand::setDataMode(std::move(points), *model->lineDP(line),
                                                                 model->displayMode()));
            measureLine(line);
            series[line] = driverSeries(line);
            chart->setSeries({series[0], series[1]});
            chart->updateMarkersDisplay();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return g_window->frame();
    };

    cycle(); // warm-up: buffers and caches as in a running application
    std::vector<double> cycleMs, measuresMs;
    for (auto _ : state) {
        measureMs = 0;
        const auto t0 = Clock::now();
        const bool drawn = cycle();
        const double whole = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.SetIterationTime(whole / 1e3);
        cycleMs.push_back(whole - measureMs);
        measuresMs.push_back(measureMs);
        if (!drawn) {
            state.SkipWithError("no frame");
            break;
        }
    }
    benchmark::DoNotOptimize(checksum);
    const double cycleP50 = median(cycleMs);
    const double measuresP50 = median(measuresMs);
    std::sort(measuresMs.begin(), measuresMs.end());
    state.counters["cycle_p50_ms"] = cycleP50;
    state.counters["measures_p50_ms"] = measuresP50;
    state.counters["measures_p95_ms"] = measuresMs.empty() ? 0 : measuresMs[measuresMs.size() * 95 / 100];
    state.counters["ratio_p50"] = cycleP50 > 0 ? measuresP50 / cycleP50 : 0;
    state.SetLabel(verdict.toStdString());
}

} // namespace

int main(int argc, char** argv) {
    bench::Renderer renderer = bench::chooseRenderer(argc, argv);
    QGuiApplication app(argc, argv);
    bench::nameRenderer(renderer);
    bench::ChartWindow window;
    if (!window.load()) {
        std::fprintf(stderr, "cannot load the chart\n");
        return 1;
    }
    g_window = &window;
    for (const int n : {1200, 100000})
        benchmark::RegisterBenchmark(("field_measures/" + renderer.name + "/2x" + std::to_string(n)).c_str(),
                                     fieldMeasures, n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
