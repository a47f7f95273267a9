// Frame time for two traces, from point lists to a rendered offscreen frame.
//
// Ours: new LineSeries for both lines as the monitoring view makes them, `series` on the tablet chart
// (positions, path text, geometry), then a grab of the window (polish, scene-graph update, render).
// Qt Charts: the same points into two QLineSeries (replace) of a QChartView with the same axis ranges,
// then a grab of the view. Both run under the offscreen platform with the software renderer.
// Options: --ours-only, --keep-heap (see main).
#include "SpectrumLineChartHelper.h"
#include "model/SpectrumModel.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QQmlEngine>
#include <QQuickView>
#include <QThread>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 640;

PointList spectrum(int count, double level, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, 0.15);
    PointList out;
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const double f = 573 + 60.0 * i / (count - 1);
        const double inChannel = std::fmod(f - 57, 6.0);
        const double shoulder = std::min({1.0, inChannel / 0.35, (6 - inChannel) / 0.35});
        out.emplace_back(f, level - 2 + 2 * shoulder + noise(rng), QStringLiteral("OK"));
    }
    return out;
}

struct Stats {
    double median;
    double min;
};

Stats measure(int reps, const std::function<void()>& frame) {
    std::vector<double> ms;
    if (reps == 0)
        return {qQNaN(), qQNaN()};
    frame(); // warm-up
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer t;
        t.start();
        frame();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // --ours-only: leave Qt Charts out (for profiling the chart).
    // --keep-heap: keep freed memory in the process (glibc), so every frame reuses the pages of the one
    // before instead of faulting in fresh ones; shows what the allocator costs.
    bool oursOnly = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        oursOnly = oursOnly || arg == "--ours-only";
        if (arg == "--keep-heap") {
            mallopt(M_MMAP_THRESHOLD, 256 << 20);
            mallopt(M_TRIM_THRESHOLD, 512 << 20);
        }
    }
    QApplication app(argc, argv);
    SpectrumModel* model = SpectrumModel::getInstance();
    model->modemAOption()->setIsTurnOn(true);
    model->modemBOption()->setIsTurnOn(true);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(kWidth, kHeight);
    view.setSource(QUrl(QStringLiteral("qrc:/Ambrelix/components/charts/SpectrumLineChart.qml")));
    auto* chart = qobject_cast<SpectrumLineChartHelper*>(view.rootObject());
    if (!chart) {
        std::fprintf(stderr, "cannot load the chart\n");
        return 1;
    }
    view.show();
    settle(300);
    chart->setVLabels();

    // The view owns the chart.
    auto* qchart = new QChart;
    auto* qa = new QLineSeries;
    auto* qb = new QLineSeries;
    qa->setColor(QColor(0x00, 0x00, 0xFF));
    qb->setColor(QColor(0x00, 0x95, 0x92));
    qchart->addSeries(qa);
    qchart->addSeries(qb);
    auto* axisX = new QValueAxis;
    auto* axisY = new QValueAxis;
    axisX->setRange(573, 633);
    axisX->setTickCount(11);
    axisY->setRange(-0.5, 4.5);
    axisY->setTickCount(11);
    qchart->addAxis(axisX, Qt::AlignBottom);
    qchart->addAxis(axisY, Qt::AlignLeft);
    for (QLineSeries* s : {qa, qb}) {
        s->attachAxis(axisX);
        s->attachAxis(axisY);
    }
    qchart->legend()->hide();
    qchart->setAnimationOptions(QChart::NoAnimation);
    QChartView chartView(qchart);
    chartView.resize(kWidth, kHeight);
    chartView.show();
    settle(200);

    std::printf("two traces to a rendered %dx%d frame, offscreen, software rendering (milliseconds)\n",
                kWidth, kHeight);
    std::printf("%10s  %26s  %26s  %26s  %12s\n", "points", "chart: median (min)", "  of which series+path",
                "Qt Charts: median (min)", "Qt Charts/ours");
    for (int count : {1200, 100000}) {
        const PointList a = spectrum(count, 3.2, 1);
        const PointList b = spectrum(count, 1.6, 2);
        const int reps = count > 10000 ? 15 : 60;

        double setMs = 0;
        int frames = 0;
        const Stats ours = measure(reps, [&] {
            QElapsedTimer t;
            t.start();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            auto* sa = new LineSeries(0, 1, 1);
            sa->setDataProvider(std::make_shared<PointList>(a));
            auto* sb = new LineSeries(1, 1, 0.8);
            sb->setDataProvider(std::make_shared<PointList>(b));
            // Copying the lists stands for the fetch that replaces them; it is not the chart's work.
            const qint64 copied = t.nsecsElapsed();
            chart->setSeries({sa, sb});
            setMs += double(t.nsecsElapsed() - copied) / 1e6;
            ++frames;
            const QImage frame = view.grabWindow();
            if (frame.isNull())
                std::abort();
        });

        QList<QPointF> pa, pb;
        const Stats theirs = measure(oursOnly ? 0 : (count > 10000 ? 5 : 30), [&] {
            pa.clear();
            pb.clear();
            pa.reserve(count);
            pb.reserve(count);
            for (const auto& p : a)
                pa.append(QPointF(p.frequency, p.amplitude));
            for (const auto& p : b)
                pb.append(QPointF(p.frequency, p.amplitude));
            qa->replace(pa);
            qb->replace(pb);
            const QPixmap frame = chartView.grab();
            if (frame.isNull())
                std::abort();
        });
        std::printf("%10d  %17.2f (%6.2f)  %26.2f  %17.2f (%6.2f)  %12.1f\n", count, ours.median, ours.min,
                    setMs / frames, theirs.median, theirs.min, theirs.median / ours.median);
        std::fflush(stdout);
    }
    std::printf("target: 2 x 100,000 points within 16.7 ms\n");
    return 0;
}
