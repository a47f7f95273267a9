// Renders the tablet and the phone spectrum chart with synthetic traces to PNG files, so the look can
// be checked without a device: line A (blue, with a gap where amplitudes are missing), line B (teal,
// with alert-level dots), markers A and B, and a touch read-out.
#include "SpectrumLineChartHelper.h"
#include "SyntheticSpectrum.h"
#include "model/SpectrumModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QThread>
#include <cstdio>
#include <functional>

namespace {

// Runs the event loop until ready() holds or ms have passed. The condition is asked once more at
// the end, so one that turns true during the last sleep still counts.
bool waitFor(const std::function<bool()>& ready, int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!ready() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return ready();
}

bool render(const QString& file, QSize size, const QString& out) {
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size);
    view.setSource(QUrl(QStringLiteral("qrc:/Ambrelix/components/charts/") + file));
    // The cast gives null both when the QML failed to load and when its root is of another type,
    // so one check covers both.
    auto* chart = qobject_cast<SpectrumLineChartHelper*>(view.rootObject());
    if (!chart) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(file));
        return false;
    }
    view.show();
    if (!waitFor([chart] { return chart->isCreationComplete(); })) {
        std::fprintf(stderr, "%s did not lay out\n", qPrintable(file));
        return false;
    }
    chart->setVLabels();
    chart->setChartTitle(QStringLiteral("StartMonitor:10.12.0.41"));

    // A dense line with a NaN gap from 589.2 to 590.6; b has 121 points over 573 to 633, one every
    // 0.5, so its dots stay apart.
    auto* a = new LineSeries(0, 1, 1);
    a->setDataProvider(
        std::make_shared<PointList>(SyntheticSpectrum::make(573, 633, 1200, 3.2, 7, 589.2, 590.6)));
    auto* b = new LineSeries(1, 1, 0.8);
    b->setDataProvider(std::make_shared<PointList>(SyntheticSpectrum::make(573, 633, 121, 1.6, 11)));
    b->setShowDot(true);
    chart->setSeries({a, b});

    const double w = chart->chartWid();
    // setBtnAPosition() takes no position, so the touch that picks the place has to come before
    // it; the same holds for B. The last touch, at 0.525 of the width, is followed by no marker
    // call.
    chart->onTouchBegin(QPointF(w * 0.31, 10));
    chart->onTouchEnd(QPointF(w * 0.31, 10));
    chart->setBtnAPosition();
    chart->onTouchBegin(QPointF(w * 0.71, 10));
    chart->onTouchEnd(QPointF(w * 0.71, 10));
    chart->setBtnBPosition();
    chart->onTouchBegin(QPointF(w * 0.5 + 0.25 * w / 10, 10));
    chart->onTouchEnd(QPointF(w * 0.5 + 0.25 * w / 10, 10));
    chart->updateMarkersDisplay();

    // Deferred redraws and image loading settle.
    waitFor([] { return false; }, 150);
    const QImage image = view.grabWindow();
    if (!image.save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return false;
    }
    std::printf("%s: %dx%d, plot area %.0fx%.0f\n", qPrintable(out), image.width(), image.height(),
                chart->chartWid(), chart->chartHi());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen when QGuiApplication is constructed, so the default must be
    // set before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    SpectrumModel* model = SpectrumModel::getInstance();
    // Both charts use this one model instance, so the lines are turned on once, before the first
    // render.
    model->modemAOption()->setIsTurnOn(true);
    model->modemBOption()->setIsTurnOn(true);
    bool ok = render(QStringLiteral("SpectrumLineChartV.qml"), QSize(540, 900), dir + "/chart-phone.png");
    // render() stands left of && so the tablet image is still made when the phone one failed.
    ok = render(QStringLiteral("SpectrumLineChart.qml"), QSize(1024, 640), dir + "/chart-tablet.png") && ok;
    return ok ? 0 : 1;
}
