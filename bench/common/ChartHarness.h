#pragma once

// What the chart benchmarks share: the renderer chosen on the command line, the tablet chart loaded
// from the application's QML in a window, and spectra that fill the visible range.
//
// Renderers: --renderer=software (default: the offscreen platform and Qt Quick's software scene
// graph) or --renderer=opengl (the xcb platform with the OpenGL scene graph; on machines without a
// GPU that is Mesa's llvmpipe, a CPU rasteriser, under a virtual display such as Xvfb). The GL
// renderer's own name goes into every benchmark name's renderer part, so figures are never mistaken
// for a GPU's. Frames are rendered on the calling thread (basic render loop) and read back with
// grabWindow, which for OpenGL includes reading the pixels back.
#include "SpectrumLineChartHelper.h"
#include "model/SpectrumModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace bench {

struct Renderer {
    bool opengl = false;
    std::string name = "software"; // the name's renderer part
};

// Before the application object: takes --renderer=... out of argv and sets the platform up for it.
inline Renderer chooseRenderer(int& argc, char** argv) {
    Renderer r;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--renderer=opengl") == 0)
            r.opengl = true;
        else if (std::strcmp(argv[i], "--renderer=software") == 0)
            r.opengl = false;
        else
            argv[out++] = argv[i];
    }
    argc = out;
    qputenv("QSG_RENDER_LOOP", "basic");
    if (r.opengl) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "xcb");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        r.name = "opengl";
    } else {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    return r;
}

// After the application object: the OpenGL implementation's renderer string, shortened for a name
// ("opengl_llvmpipe").
inline void nameRenderer(Renderer& r) {
    if (!r.opengl)
        return;
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        r.name = "opengl_unknown";
        return;
    }
    const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    std::string renderer = text ? text : "unknown";
    context.doneCurrent();
    if (renderer.find("llvmpipe") != std::string::npos)
        r.name = "opengl_llvmpipe";
    else if (renderer.find("softpipe") != std::string::npos)
        r.name = "opengl_softpipe";
    else
        r.name = "opengl_gpu";
}

inline void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// A cable spectrum across the default visible range (573 to 633): channel shoulders and noise.
inline PointList spectrum(int count, double level, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, 0.15);
    PointList out;
    out.reserve(std::size_t(count));
    const QString ok = QStringLiteral("OK");
    for (int i = 0; i < count; ++i) {
        const double f = 573 + 60.0 * i / (count - 1);
        const double inChannel = std::fmod(f - 57, 6.0);
        const double shoulder = std::min({1.0, inChannel / 0.35, (6 - inChannel) / 0.35});
        out.emplace_back(f, level - 2 + 2 * shoulder + noise(rng), ok);
    }
    return out;
}

// The tablet chart in a window of its own, both lines on, at the default scale.
struct ChartWindow {
    static constexpr int width = 1000;
    static constexpr int height = 640;
    QQuickView view;
    SpectrumLineChartHelper* chart = nullptr;

    bool load() {
        SpectrumModel* model = SpectrumModel::getInstance();
        model->modemAOption()->setIsTurnOn(true);
        model->modemBOption()->setIsTurnOn(true);
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(width, height);
        view.setSource(QUrl(QStringLiteral("qrc:/Ambrelix/components/charts/SpectrumLineChart.qml")));
        chart = qobject_cast<SpectrumLineChartHelper*>(view.rootObject());
        if (!chart)
            return false;
        view.show();
        settle(300);
        chart->setVLabels();
        return chart->isCreationComplete();
    }
    // Polish, scene-graph update and render of one frame, read back.
    bool frame() { return !view.grabWindow().isNull(); }
};

} // namespace bench
