// The chart's part of a poll cycle of two lines, on the GUI thread, without the channel, the remoting
// layer, the bus or the driver (bench/poll_cycle times the whole application's cycle):
//   the two fetch replies' bytes -> PointListReader (the previous traces freed) -> the fetch commands'
//   hold rule into the model's trace lists -> for each line's result what the monitoring driver does
//   (a new LineSeries for that line, both series assigned to the chart's `series`, which maps and
//   rebuilds both traces, then updateMarkersDisplay with both markers placed) -> one rendered frame.
// So two rebuilds of both traces per cycle, done with the chart's own API.
//
//   chart_refresh/<renderer>/2x<points>  p50_ms, p95_ms; frame_share = p95 / 16.67 ms
//   readout/touch_move/<points>          one touch move on the plot area (read-out of both lines), steady
//   readout/realistic/2x<points>         a finger on the plot while the lines refresh: every 300 ms a new
//                                        trace for each line (hold rule, the driver's series, markers
//                                        refreshed; each trace mapped on another thread where the
//                                        application does that), and between them 18 touch moves
//                                        (60 Hz); p50_us and p95_us over all moves, p95_over_p50
//
// Run pinned to one core: taskset -c 2 bench_chart_refresh [--renderer=opengl] [--benchmark_format=json]
#include "ChartHarness.h"
#include "FetchReply.h"
#include "LineSeries.h"
#include "MeasureDisplay.h"
#include "Percentiles.h"
#include "business/PointListReader.h"
#include "commands/FetchDataCommand.h"

#include <QGuiApplication>
#include <any>
#include <benchmark/benchmark.h>
#include <thread>

namespace {

bench::ChartWindow* g_window = nullptr;

// The reply reader's result: a std::any here, a QVariant in the earlier trees compare.sh builds.
[[maybe_unused]] SharedPointList pointsOf(const std::any& read) {
    return std::any_cast<SharedPointList>(read);
}
[[maybe_unused]] SharedPointList pointsOf(const QVariant& read) {
    return read.value<SharedPointList>();
}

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
    const RemoteResponder::ReplyReader replyReader = FetchDataCommand::pointListReplyReader();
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
            // What the channel hands the fetch command: its reply reader on the reply's bytes.
            SharedPointList points = pointsOf(replyReader(replies[line]));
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

void realisticReadout(benchmark::State& state, int n) {
    SpectrumLineChartHelper* chart = g_window->chart;
    SpectrumModel* model = SpectrumModel::getInstance();
    model->setDisplayMode(QStringLiteral("live"));
    // Successive sweeps of each line differ, as a live modem's do.
    constexpr int sweeps = 4;
    std::vector<PointList> traces[2];
    for (int line = 0; line < 2; ++line)
        for (int k = 0; k < sweeps; ++k)
            traces[line].push_back(bench::spectrum(n, line ? 1.6 : 3.2, unsigned(10 * line + k + 1)));
    LineSeries* series[2] = {driverSeries(0), driverSeries(1)};
    model->setLineDP(0, std::make_shared<PointList>(traces[0][0]));
    model->setLineDP(1, std::make_shared<PointList>(traces[1][0]));
    series[0] = driverSeries(0);
    series[1] = driverSeries(1);
    chart->setSeries({series[0], series[1]});
    const double w = chart->chart()->width();
    chart->onTouchBegin(QPointF(w / 3, 10));
    constexpr int movesPerSweep = 18; // 300 ms at 60 Hz
    std::vector<double> moves, firsts;
    int sweep = 0, step = 0;
    using Clock = Percentiles::Clock;
    for (auto _ : state) {
        // A result for each line as the driver handles it (untimed), then the finger moves on.
        ++sweep;
        for (int line = 0; line < 2; ++line) {
            auto fresh = std::make_shared<PointList>(traces[line][std::size_t(sweep % sweeps)]);
            SharedPointList next =
                FetchDataCommand::setDataMode(std::move(fresh), *model->lineDP(line), model->displayMode());
#if __has_include("PreparedTrace.h")
            // Where the application maps a new trace on the reply reader's thread, so does this.
            if (const std::shared_ptr<TraceWork> work = chart->prepareTrace(line)) {
                std::thread([&] { work->run(next); }).join();
                work->deliver();
            }
#endif
            model->setLineDP(line, std::move(next));
            series[line] = driverSeries(line);
            chart->setSeries({series[0], series[1]});
            chart->updateMarkersDisplay();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        double total = 0;
        for (int m = 0; m < movesPerSweep; ++m) {
            const QPointF at(std::fmod(w / 3 + 1.7 * step++, w), 10);
            const auto t0 = Clock::now();
            chart->onTouchMove(at);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            moves.push_back(ms);
            if (m == 0)
                firsts.push_back(ms);
            total += ms;
        }
        state.SetIterationTime(total / 1e3 / movesPerSweep);
    }
    chart->onTouchEnd(QPointF(0, 0));
    const double p50 = bench::quantileOf(moves, 0.50), p95 = bench::quantileOf(moves, 0.95);
    state.counters["p50_us"] = p50 * 1e3;
    state.counters["p95_us"] = p95 * 1e3;
    state.counters["p95_over_p50"] = p50 > 0 ? p95 / p50 : 0;
    state.counters["moves"] = double(moves.size());
    // The first move after each pair of new traces, which a per-trace search preparation would slow.
    state.counters["first_move_p50_us"] = bench::quantileOf(firsts, 0.5) * 1e3;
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
        benchmark::RegisterBenchmark(("chart_refresh/" + renderer.name + "/2x" + std::to_string(n)).c_str(),
                                     pollCycle, n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("readout/touch_move/100000", touchMove, 100000)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("readout/realistic/2x100000", realisticReadout, 100000)
        ->Iterations(200)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
