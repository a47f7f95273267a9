// Frame time for two traces, from point lists to a rendered frame.
//
//   chart_frame/<renderer>/2x<points>   new LineSeries for both lines on fresh copies of the lists (the
//                                       copies not timed), `series` on the tablet chart (positions and
//                                       drawing data), then a rendered frame read back
//   qtcharts_frame/raster/2x<points>    the same points into two QLineSeries of a QChartView with the
//                                       same axis ranges, then a grab of the view; counter: ratio to ours
//   pathtext_read/2x<points>            the first read of both traces' pathText after a drawing (no
//                                       frame needs it)
//
// Run pinned: taskset -c 2 bench_chart_render [--renderer=opengl] [--benchmark_format=json]
// --save-frame FILE writes one frame of the 2 x 100,000 traces to FILE instead, to look at the ink.
#include "ChartHarness.h"
#include "LineSeries.h"
#include "Percentiles.h"
#if __has_include("StrokeInk.h")
#include "TraceMapping.h"
#define HAVE_STROKE_INK 1
#endif

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <vector>

namespace {

// Points at the window on main()'s stack. It is set before a benchmark is registered, and the
// benchmarks use it without a null check.
bench::ChartWindow* g_window = nullptr;
// Median frame time by points per trace, written by chartFrame() and read by qtChartsFrame() for
// its ratio.
std::map<int, double> g_oursMedianMs;

void chartFrame(benchmark::State& state, int n) {
    const PointList a = bench::spectrum(n, 3.2, 1);
    const PointList b = bench::spectrum(n, 1.6, 2);
    SpectrumLineChartHelper* chart = g_window->chart;
    Percentiles pct;
    // Where the time goes (medians): the previous traces freed, the new ones mapped (positions, path
    // and ink), the frame rendered and read back.
    std::vector<double> parts[3];
    using Clock = Percentiles::Clock;
    const auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    bool warm = false;
    for (auto _ : state) {
        auto listA = std::make_shared<PointList>(a);
        auto listB = std::make_shared<PointList>(b);
        do {
            pct.start();
            const auto t0 = Clock::now();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const auto t1 = Clock::now();
            auto* sa = new LineSeries(0, 1, 1);
            sa->setDataProvider(std::move(listA));
            auto* sb = new LineSeries(1, 1, 0.8);
            sb->setDataProvider(std::move(listB));
            chart->setSeries({sa, sb});
            const auto t2 = Clock::now();
            if (!g_window->frame())
                state.SkipWithError("no frame");
            if (warm) {
                parts[0].push_back(ms(t0, t1));
                parts[1].push_back(ms(t1, t2));
                parts[2].push_back(ms(t2, Clock::now()));
            }
            if (!warm) {
                // The first frame sizes the buffers the later ones reuse.
                warm = true;
                listA = std::make_shared<PointList>(a);
                listB = std::make_shared<PointList>(b);
                continue;
            }
            break;
        } while (true);
        pct.stop(state);
    }
    pct.report(state);
    g_oursMedianMs[n] = pct.at(0.5);
    state.counters["frame_share_p95"] = pct.at(0.95) / (1000.0 / 60);
    const char* names[3] = {"free_ms", "series_ms", "render_ms"};
    for (int i = 0; i < 3; ++i) {
        if (parts[i].empty())
            continue;
        std::sort(parts[i].begin(), parts[i].end());
        state.counters[names[i]] = parts[i][parts[i].size() / 2];
    }
}

void pathTextRead(benchmark::State& state, int n) {
    const PointList a = bench::spectrum(n, 3.2, 1);
    const PointList b = bench::spectrum(n, 1.6, 2);
    Percentiles pct;
    for (auto _ : state) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* sa = new LineSeries(0, 1, 1);
        sa->setDataProvider(std::make_shared<PointList>(a));
        auto* sb = new LineSeries(1, 1, 0.8);
        sb->setDataProvider(std::make_shared<PointList>(b));
        g_window->chart->setSeries({sa, sb});
        pct.start();
        const qsizetype bytes = sa->pathText().size() + sb->pathText().size();
        pct.stop(state);
        if (bytes == 0)
            state.SkipWithError("no text");
        state.counters["MB"] = double(bytes) / 1e6;
    }
    pct.report(state);
}

#ifdef HAVE_STROKE_INK
// One trace's pass from points to its path and the ink of its dense pieces, as the chart maps a new
// trace for the window's device pixels, alone (in trees that make the ink in that pass).
void traceInk(benchmark::State& state, int n) {
    const PointList a = bench::spectrum(n, 3.2, 1);
    const double w = g_window->chart->plotWidth(), h = g_window->chart->plotHeight();
    const TraceScale scale{573, 633, -0.5, 4.5, w, h};
    StrokeInk ink;
    std::vector<QPointF> room;
    room.reserve(a.size());
    Percentiles pct;
    for (auto _ : state) {
        pct.start();
        MLPath path(std::shared_ptr<std::vector<QPointF>>(&room, [](auto*) {}));
        ink.mapping = DeviceMapping{1, 30, 1, 20, double(bench::ChartWindow::height)};
        mapPath(a, scale, path, &ink);
        benchmark::DoNotOptimize(ink.columns.data());
        pct.stop(state);
    }
    pct.report(state);
    state.counters["columns"] = double(ink.columns.size());
}
#endif

// The Qt Charts counterpart of the tablet chart. Members are initialised in declaration order, so
// chart has to stay above view, whose initialiser uses it; addSeries() passes ownership of both
// lines to the chart.
struct QtCharts {
    QChart* chart = new QChart; // owned by the view
    QLineSeries* a = new QLineSeries;
    QLineSeries* b = new QLineSeries;
    QChartView view{chart};

    QtCharts() {
        a->setColor(QColor(0x00, 0x00, 0xFF));
        b->setColor(QColor(0x00, 0x95, 0x92));
        chart->addSeries(a);
        chart->addSeries(b);
        auto* axisX = new QValueAxis;
        auto* axisY = new QValueAxis;
        // The range bench::spectrum() fills. Eleven ticks make ten intervals: 6 wide on this axis,
        // 0.5 on the vertical one.
        axisX->setRange(573, 633);
        axisX->setTickCount(11);
        axisY->setRange(-0.5, 4.5);
        axisY->setTickCount(11);
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        // attachAxis() works only once both the series and the axis belong to the chart, hence the
        // addSeries() and addAxis() calls above.
        for (QLineSeries* s : {a, b}) {
            s->attachAxis(axisX);
            s->attachAxis(axisY);
        }
        chart->legend()->hide();
        chart->setAnimationOptions(QChart::NoAnimation);
        view.resize(bench::ChartWindow::width, bench::ChartWindow::height);
        view.show();
        // Lets the event loop handle showing and layout now, so that the first timed grab does not
        // pay for them.
        bench::settle(200);
    }
};

void qtChartsFrame(benchmark::State& state, int n) {
    // Built on the first call and kept for the process, since the benchmark function is entered
    // once per size and possibly more often.
    static QtCharts* charts = new QtCharts;
    const PointList a = bench::spectrum(n, 3.2, 1);
    const PointList b = bench::spectrum(n, 1.6, 2);
    Percentiles pct;
    QList<QPointF> pa, pb;
    for (auto _ : state) {
        // Conversion to QPointF is timed too, as both charts are measured from point lists.
        // replace() then swaps a whole line in one step instead of signalling for each point.
        pct.start();
        pa.clear();
        pb.clear();
        pa.reserve(n);
        pb.reserve(n);
        for (const auto& p : a)
            pa.append(QPointF(p.frequency, p.amplitude));
        for (const auto& p : b)
            pb.append(QPointF(p.frequency, p.amplitude));
        charts->a->replace(pa);
        charts->b->replace(pb);
        if (charts->view.grab().isNull())
            state.SkipWithError("no frame");
        pct.stop(state);
    }
    pct.report(state);
    // How many times longer Qt Charts takes: 40 ms against 5 ms gives 8. The counter is left out
    // when chartFrame() has not run for this size, for instance because a filter excluded it.
    const auto ours = g_oursMedianMs.find(n);
    if (ours != g_oursMedianMs.end() && ours->second > 0)
        state.counters["times_ours"] = pct.at(0.5) / ours->second;
}

} // namespace

int main(int argc, char** argv) {
    bench::Renderer renderer = bench::chooseRenderer(argc, argv);
    QApplication app(argc, argv);
    bench::nameRenderer(renderer);
    bench::ChartWindow window;
    if (!window.load()) {
        std::fprintf(stderr, "cannot load the chart\n");
        return 1;
    }
    g_window = &window;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--save-frame") == 0) {
            auto* sa = new LineSeries(0, 1, 1);
            sa->setDataProvider(std::make_shared<PointList>(bench::spectrum(100000, 3.2, 1)));
            auto* sb = new LineSeries(1, 1, 0.8);
            sb->setDataProvider(std::make_shared<PointList>(bench::spectrum(100000, 1.6, 2)));
            window.chart->setSeries({sa, sb});
            return window.view.grabWindow().save(QString::fromLocal8Bit(argv[i + 1])) ? 0 : 1;
        }
    }
    for (const int n : {1200, 100000}) {
        const std::string size = "/2x" + std::to_string(n);
        benchmark::RegisterBenchmark(("chart_frame/" + renderer.name + size).c_str(), chartFrame, n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("qtcharts_frame/raster" + size).c_str(), qtChartsFrame, n)
            ->UseManualTime()
            ->Iterations(n > 10000 ? 5 : 30)
            ->Unit(benchmark::kMillisecond);
    }
#ifdef HAVE_STROKE_INK
    benchmark::RegisterBenchmark("trace_ink/100000", traceInk, 100000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
#endif
    benchmark::RegisterBenchmark("pathtext_read/2x100000", pathTextRead, 100000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
