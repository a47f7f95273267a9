// One poll cycle of two lines, end to end, on the GUI thread as the application runs it:
//   the two fetch replies' bytes -> PointListReader (the previous traces freed) -> the fetch commands'
//   hold rule into the model's trace lists -> for each line's result what the monitoring driver does
//   (a new LineSeries for that line, both series assigned to the chart's `series`, which maps and
//   rebuilds both traces, then updateMarkersDisplay with both markers placed) -> one rendered frame.
// So two rebuilds of both traces per cycle. The driver class is not used (there is none yet); this
// does what it does with the chart's own API.
//
//   poll_cycle/<renderer>/2x<points>   p50_ms, p95_ms; frame_share = p95 / 16.67 ms
//   readout/touch_move/<points>         one touch move on the plot area (read-out of both lines)
//
// Run pinned to one core: taskset -c 2 bench_poll_cycle [--renderer=opengl] [--benchmark_format=json]
#include "ChartHarness.h"
#include "FetchReply.h"
#include "LineSeries.h"
#include "MeasureDisplay.h"
#include "Percentiles.h"
#include "business/PointListReader.h"
#include "commands/FetchDataCommand.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

bench::ChartWindow* g_window = nullptr;

LineSeries* driverSeries(int line) {
    SpectrumModel* model = SpectrumModel::getInstance();
    auto* s = new LineSeries(line, 1, line == 1 ? 0.8 : 1);
    s->setXField(QStringLiteral("frequency"));
    s->setYField(QStringLiteral("amplitude"));
    s->setVisible(line == 1 ? model->modemBOption()->isTurnOn() : model->modemAOption()->isTurnOn());
    s->setDataProvider(model->lineDP(line));
    return s;
}

void pollCycle(benchmark::State& state, int n) {
    SpectrumLineChartHelper* chart = g_window->chart;
    SpectrumModel* model = SpectrumModel::getInstance();
    model->setDisplayMode(QStringLiteral("max"));
    // Two replies whose sweeps differ, as two modems' do.
    const QByteArray replies[2] = {fetchReply(bench::spectrum(n, 3.2, 1), PointForm::SealedTyped),
                                   fetchReply(bench::spectrum(n, 1.6, 2), PointForm::SealedTyped)};
    LineSeries* series[2] = {driverSeries(0), driverSeries(1)};
    chart->setSeries({series[0], series[1]});
    chart->setBtnAPosition();
    chart->setBtnBPosition();
    // Where the time goes (medians of each part, for the README; the cycle's time is the whole).
    std::vector<double> parts[4];
    using Clock = Percentiles::Clock;
    const auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    const auto cycle = [&] {
        double decode = 0, hold = 0, redraw = 0;
        for (int line = 0; line < 2; ++line) {
            const auto t0 = Clock::now();
            SharedPointList points = PointListReader::readReply(replies[line]);
            const auto t1 = Clock::now();
            model->setLineDP(line, FetchDataCommand::setDataMode(std::move(points), *model->lineDP(line),
                                                                 model->displayMode()));
            const auto t2 = Clock::now();
            series[line] = driverSeries(line);
            chart->setSeries({series[0], series[1]});
            chart->updateMarkersDisplay();
            const auto t3 = Clock::now();
            decode += ms(t0, t1);
            hold += ms(t1, t2);
            redraw += ms(t2, t3);
        }
        const auto t4 = Clock::now();
        // The series let go above are deleted when control returns to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool drawn = g_window->frame();
        parts[0].push_back(decode);
        parts[1].push_back(hold);
        parts[2].push_back(redraw);
        parts[3].push_back(ms(t4, Clock::now()));
        return drawn;
    };
    cycle(); // warm-up: buffers and caches as in a running application
    Percentiles pct;
    for (auto _ : state) {
        pct.start();
        const bool drawn = cycle();
        pct.stop(state);
        if (!drawn) {
            state.SkipWithError("no frame");
            break;
        }
    }
    pct.report(state);
    state.counters["frame_share_p95"] = pct.at(0.95) / (1000.0 / 60);
    const char* names[4] = {"decode_ms", "hold_ms", "redraws_ms", "render_ms"};
    for (int i = 0; i < 4; ++i) {
        std::sort(parts[i].begin(), parts[i].end());
        state.counters[names[i]] = parts[i][parts[i].size() / 2];
    }
}

void touchMove(benchmark::State& state, int n) {
    SpectrumLineChartHelper* chart = g_window->chart;
    SpectrumModel* model = SpectrumModel::getInstance();
    model->setLineDP(0, std::make_shared<PointList>(bench::spectrum(n, 3.2, 1)));
    model->setLineDP(1, std::make_shared<PointList>(bench::spectrum(n, 1.6, 2)));
    chart->setSeries({driverSeries(0), driverSeries(1)});
    const double w = chart->chart()->width();
    chart->onTouchBegin(QPointF(w / 3, 10));
    Percentiles pct;
    int step = 0;
    for (auto _ : state) {
        // A finger sliding across the plot area.
        const QPointF at(std::fmod(w / 3 + 0.37 * step++, w), 10);
        pct.start();
        chart->onTouchMove(at);
        pct.stop(state);
    }
    chart->onTouchEnd(QPointF(0, 0));
    pct.report(state);
    state.counters["p95_us"] = pct.at(0.95) * 1e3;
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
        benchmark::RegisterBenchmark(("poll_cycle/" + renderer.name + "/2x" + std::to_string(n)).c_str(),
                                     pollCycle, n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("readout/touch_move/100000", touchMove, 100000)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
