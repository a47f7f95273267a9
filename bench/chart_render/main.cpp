// Frame time for two traces, from point lists to a rendered offscreen frame.
//
// Ours: new LineSeries for both lines as the monitoring view makes them, on fresh copies of the lists
// (standing for the fetch, timed apart), `series` on the tablet chart (positions and path data), then
// a grab of the window (polish, scene-graph update, render). The path text is not needed to draw; it is
// written when read, and its cost is measured apart: the first read of both traces' `pathText` after a
// drawing. Qt Charts: the same points into two QLineSeries (replace) of a QChartView with the same axis
// ranges, then a grab of the view. Both run under the offscreen platform with the software renderer.
// Options: --ours-only, --keep-heap, --frames N (see main).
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
#include <sys/resource.h>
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

Stats stats(std::vector<double> ms) {
    if (ms.empty())
        return {qQNaN(), qQNaN()};
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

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
    return stats(std::move(ms));
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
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
    // before instead of faulting in fresh ones; for comparison only, the chart does not need it.
    // --frames N: frames of ours per size (default 600 at 1,200 points, 200 at 100,000).
    bool oursOnly = false;
    int frameCount = 0;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        oursOnly = oursOnly || arg == "--ours-only";
        if (arg == "--keep-heap") {
            mallopt(M_MMAP_THRESHOLD, 256 << 20);
            mallopt(M_TRIM_THRESHOLD, 512 << 20);
        }
        if (arg == "--frames" && i + 1 < argc)
            frameCount = std::max(1, QByteArray(argv[++i]).toInt());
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
    std::printf("%7s %6s  %18s  %8s %9s  %6s  %14s  %14s  %18s %6s  %18s  %8s\n", "points", "frames",
                "frame: median (min)", "pos+path", "sg+render", "faults", "copy (not in)", "frame+copy",
                "text read: med (min)", "MB", "Qt Charts: med (min)", "QtC/ours");
    for (int count : {1200, 100000}) {
        const PointList a = spectrum(count, 3.2, 1);
        const PointList b = spectrum(count, 1.6, 2);
        const int reps = frameCount > 0 ? frameCount : (count > 10000 ? 200 : 600);

        // A frame starts from the two new lists, as the fetch leaves them, and ends with the grabbed
        // image: the previous series let go, new series made, `series` set (positions, path data),
        // polish, scene-graph update, render. The copies that stand for the fetch are made fresh for
        // every frame, just before it, and timed apart.
        std::vector<double> frameMs, chartMs, renderMs, copyMs, totalMs;
        long faults = 0;
        for (int i = 0; i <= reps; ++i) {
            QElapsedTimer c;
            c.start();
            auto listA = std::make_shared<PointList>(a);
            auto listB = std::make_shared<PointList>(b);
            const double copied = double(c.nsecsElapsed()) / 1e6;

            const long faultsBefore = minorFaults();
            QElapsedTimer t;
            t.start();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            auto* sa = new LineSeries(0, 1, 1);
            sa->setDataProvider(std::move(listA));
            auto* sb = new LineSeries(1, 1, 0.8);
            sb->setDataProvider(std::move(listB));
            const qint64 made = t.nsecsElapsed();
            chart->setSeries({sa, sb});
            const qint64 drawn = t.nsecsElapsed();
            const QImage frame = view.grabWindow();
            if (frame.isNull())
                std::abort();
            const qint64 done = t.nsecsElapsed();
            if (i == 0)
                continue; // warm-up
            faults += minorFaults() - faultsBefore;
            frameMs.push_back(double(done) / 1e6);
            chartMs.push_back(double(drawn - made) / 1e6);
            renderMs.push_back(double(done - drawn) / 1e6);
            copyMs.push_back(copied);
            totalMs.push_back(copied + double(done) / 1e6);
        }
        const Stats ours = stats(frameMs);

        // The first read of both texts after a drawing (the lists and the drawing are not timed).
        std::vector<double> textMs;
        std::size_t textBytes = 0;
        for (int i = 0; i < std::max(10, reps / 4); ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            auto* sa = new LineSeries(0, 1, 1);
            sa->setDataProvider(std::make_shared<PointList>(a));
            auto* sb = new LineSeries(1, 1, 0.8);
            sb->setDataProvider(std::make_shared<PointList>(b));
            chart->setSeries({sa, sb});
            QElapsedTimer t;
            t.start();
            textBytes = std::size_t(sa->pathText().size() + sb->pathText().size());
            textMs.push_back(double(t.nsecsElapsed()) / 1e6);
            if (textBytes == 0)
                std::abort();
        }
        const Stats text = stats(textMs);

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
        std::printf(
            "%7d %6d  %10.2f (%6.2f)  %8.2f %9.2f  %6.0f  %14.2f  %14.2f  %10.2f (%6.2f) %6.2f  %10.2f "
            "(%6.2f)  %8.1f\n",
            count, reps, ours.median, ours.min, stats(chartMs).median, stats(renderMs).median,
            double(faults) / reps, stats(copyMs).median, stats(totalMs).median, text.median, text.min,
            double(textBytes) / 1e6, theirs.median, theirs.min, theirs.median / ours.median);
        std::fflush(stdout);
    }
    std::printf("pos+path: positions and path data; sg+render: polish, scene-graph update, render (medians). "
                "faults: minor page faults per frame. copy: the two lists copied for each frame, standing "
                "for the fetch, not in the frame; frame+copy: both (median). text read: first read of both "
                "traces' pathText after a drawing, not needed for a frame; MB: its length\n");
    std::printf("target: 2 x 100,000 points within 16.7 ms\n");
    return 0;
}
