// The chart's drawing of dense traces carries the ink of drawing every point: a 100,000-point sweep
// drawn by the chart and the same positions drawn point by point with QPainter (same size, pen width,
// colour and opacity, antialiased, one path) differ beyond a 10 % colour tolerance in few of the
// pixels that drawing every point inks (under 1 %), for line A at full strength and for line B at
// 0.64. (The plot area is mostly empty: measured over all of it, a drawing looks better than it is.)
#include "LineSeries.h"
#include "MLPath.h"
#include "SpectrumLineChartHelper.h"
#include "StrokePath.h"
#include "model/SpectrumModel.h"

#include <QPainter>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <random>

namespace {

// A noisy cable spectrum over the default visible range (573 to 633), fixed by its seed.
PointList sweep(int count, double level, unsigned seed) {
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

LineSeries* series(int line, PointList points) {
    auto* s = new LineSeries(line, 1, line == 1 ? 0.8 : 1);
    s->setDataProvider(std::make_shared<PointList>(std::move(points)));
    return s;
}

int channelDifference(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

class TstStrokeInk : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        SpectrumModel* m = SpectrumModel::getInstance();
        m->setCenterFrequency(603);
        m->setHUnit(6);
        m->setVCenter(2);
        m->setVUnit(0.5);
        m->modemAOption()->setIsTurnOn(true);
        m->modemBOption()->setIsTurnOn(true);
    }

    void denseTracesCarryTheInkOfEveryPoint_data() {
        QTest::addColumn<int>("line");
        QTest::newRow("line A, full strength") << 0;
        QTest::newRow("line B, 0.64") << 1;
    }

    void denseTracesCarryTheInkOfEveryPoint() {
        QFETCH(int, line);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1000, 640);
        view.setSource(QUrl(QStringLiteral("qrc:/Ambrelix/components/charts/SpectrumLineChart.qml")));
        auto* chart = qobject_cast<SpectrumLineChartHelper*>(view.rootObject());
        QVERIFY(chart);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(chart->isCreationComplete());
        const QImage background = view.grabWindow().convertToFormat(QImage::Format_ARGB32);

        // Only the line under test holds points: the other one is not drawn.
        LineSeries* traces[2] = {series(0, {}), series(1, {})};
        delete traces[line];
        traces[line] = series(line, sweep(100000, 2.0, 7));
        chart->setSeries({traces[0], traces[1]});
        const QImage drawn = view.grabWindow().convertToFormat(QImage::Format_ARGB32);

        QQuickItem* plot = chart->chart();
        const qreal dpr = view.devicePixelRatio();
        QCOMPARE(dpr, 1.0);
        const QPointF origin = plot->mapToScene(QPointF(0, 0));
        const QRect plotRect = QRectF(origin, plot->size()).toAlignedRect() & drawn.rect();
        QVERIFY(plotRect.width() > 500 && plotRect.height() > 300);

        // Every point, as one antialiased polyline at full strength on a layer of its own, so that the
        // stroke is one path however often it crosses itself; the layer then goes onto the background
        // at the series' opacity times the stroke's.
        QImage reference = background;
        QImage layer(background.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter p(&layer);
            p.setClipRect(QRectF(origin, plot->size()));
            p.translate(origin);
            p.setRenderHint(QPainter::Antialiasing, true);
            QPen pen(QColor::fromRgb(QRgb(traces[line]->lineColor())));
            pen.setWidthF(traces[line]->strokeWidth());
            p.setPen(pen);
            QPolygonF points;
            for (const ChartDotVO& dot : *traces[line]->dotPositionProvider())
                if (dot.x >= 0 && dot.x <= plot->width() && !std::isnan(dot.y))
                    points << QPointF(dot.x, dot.y);
            QCOMPARE(points.size(), 100000);
            p.drawPolyline(points);
        }
        {
            QPainter p(&reference);
            p.setOpacity(traces[line]->opacity() * traces[line]->path()->strokeOpacity());
            p.drawImage(0, 0, layer);
        }

        qint64 differing = 0, inked = 0;
        for (int y = plotRect.top(); y <= plotRect.bottom(); ++y) {
            for (int x = plotRect.left(); x <= plotRect.right(); ++x) {
                const QRgb want = reference.pixel(x, y);
                if (channelDifference(want, background.pixel(x, y)) > 25)
                    ++inked;
                if (channelDifference(drawn.pixel(x, y), want) > 25)
                    ++differing;
            }
        }
        // The sweep covers a good part of the plot: a trace that drew nothing would differ in all of it.
        QVERIFY2(double(inked) / (double(plotRect.width()) * plotRect.height()) > 0.02,
                 "the reference drew little");
        const double share = double(differing) / double(inked);
        const QString figure = QStringLiteral("%1 % of the inked pixels differ (%2 against %3 inked)")
                                   .arg(share * 100, 0, 'f', 2)
                                   .arg(differing)
                                   .arg(inked);
        qInfo("%s", qPrintable(figure));
        // None of the inked pixels differ beyond the tolerance now that a segment's end rows take the
        // part of the row it spans (it was 1.9 % and 1.25 % when a segment inked every row whose
        // centre it spans in full, and several times that with per-quarter spans).
        QVERIFY2(share < 0.01, qPrintable(figure));
    }

    // Amplitudes far off the scale put a dense trace's points far beyond the window: the drawing
    // keeps to what can be seen (no room for rows nobody sees) and inks the whole plot the trace
    // crosses from top to bottom.
    void farOffPointsInkOnlyTheWindow() {
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1000, 640);
        view.setSource(QUrl(QStringLiteral("qrc:/Ambrelix/components/charts/SpectrumLineChart.qml")));
        auto* chart = qobject_cast<SpectrumLineChartHelper*>(view.rootObject());
        QVERIFY(chart);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(chart->isCreationComplete());
        const QImage background = view.grabWindow().convertToFormat(QImage::Format_ARGB32);
        PointList points = sweep(100000, 2.0, 5);
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i].amplitude = i % 2 ? 1e12 : -1e12;
        chart->setSeries({series(0, std::move(points)), series(1, {})});
        const QImage drawn = view.grabWindow().convertToFormat(QImage::Format_ARGB32);
        QQuickItem* plot = chart->chart();
        const QPointF origin = plot->mapToScene(QPointF(0, 0));
        int inked = 0, checked = 0;
        for (int y = int(origin.y()) + 2; y < int(origin.y() + plot->height()) - 2; y += 7) {
            for (int x = int(origin.x()) + 2; x < int(origin.x() + plot->width()) - 2; x += 13) {
                ++checked;
                if (channelDifference(drawn.pixel(x, y), background.pixel(x, y)) > 25)
                    ++inked;
            }
        }
        QVERIFY(checked > 1000);
        QCOMPARE(inked, checked);
    }
    // The ink the chart makes with a trace (in the pass that maps its points) is the ink a frame
    // makes from the path: a drawing with it and the same path drawn without it give the same pixels,
    // also for traces with gaps, sparse stretches, stretches that go back and points off the window.
    void inkMadeWithTheTraceIsTheFramesInk_data() {
        QTest::addColumn<QString>("shape");
        QTest::newRow("dense") << "dense";
        QTest::newRow("gaps and a sparse stretch") << "gaps";
        QTest::newRow("a stretch that goes back") << "back";
        QTest::newRow("far off the scale") << "far";
    }
    void inkMadeWithTheTraceIsTheFramesInk() {
        QFETCH(QString, shape);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1000, 640);
        view.setSource(QUrl(QStringLiteral("qrc:/Ambrelix/components/charts/SpectrumLineChart.qml")));
        auto* chart = qobject_cast<SpectrumLineChartHelper*>(view.rootObject());
        QVERIFY(chart);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(chart->isCreationComplete());
        PointList points = sweep(100000, 2.0, 11);
        if (shape == "gaps") {
            // Two holes, and a stretch of every 400th point only (a sparse piece between them).
            for (std::size_t i = 30000; i < 30050; ++i)
                points[i].amplitude = qQNaN();
            PointList thinned(points.begin(), points.begin() + 50000);
            for (std::size_t i = 50000; i < 70000; i += 400)
                thinned.push_back(points[i]);
            thinned.push_back(FrequencyLineChartPointVO(points[70000].frequency, qQNaN(), QString()));
            thinned.insert(thinned.end(), points.begin() + 70001, points.end());
            points = std::move(thinned);
        } else if (shape == "back") {
            // A stretch in the middle in falling frequency.
            std::reverse(points.begin() + 40000, points.begin() + 45000);
        } else if (shape == "far") {
            for (std::size_t i = 0; i < points.size(); i += 3)
                points[i].amplitude = i % 2 ? 1e9 : -1e9;
        }
        const QImage background = view.grabWindow();
        LineSeries* trace = series(0, std::move(points));
        chart->setSeries({trace, series(1, {})});
        // Made for the mapping the trace's surface draws at, so the frame takes it.
        QVERIFY(trace->path()->inkData());
        QVERIFY(trace->path()->inkMapping() == std::optional(trace->path()->inkData()->mapping));
        const QImage prepared = view.grabWindow();
        QVERIFY(prepared != background);
        // The very same path, for the frame to ink on its own.
        trace->path()->setPathData(MLPath(trace->path()->pathData()));
        QVERIFY(!trace->path()->inkData());
        const QImage own = view.grabWindow();
        QVERIFY(!own.isNull());
        QCOMPARE(prepared, own);
    }

    // The path text is built when read, never by drawing or rendering: a frame leaves it unwritten,
    // and a read afterwards gives the text of exactly the drawn positions.
    void framesBuildNoPathText() {
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1000, 640);
        view.setSource(QUrl(QStringLiteral("qrc:/Ambrelix/components/charts/SpectrumLineChart.qml")));
        auto* chart = qobject_cast<SpectrumLineChartHelper*>(view.rootObject());
        QVERIFY(chart);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(chart->isCreationComplete());
        LineSeries* a = series(0, sweep(2000, 2.0, 3));
        chart->setSeries({a, series(1, sweep(2000, 1.0, 4))});
        QVERIFY(!view.grabWindow().isNull());
        QVERIFY(a->path()->pathData().isTextPending());
        const QString text = a->pathText();
        QVERIFY(!a->path()->pathData().isTextPending());
        QVERIFY(text.startsWith(QStringLiteral("M ")));
        QCOMPARE(text.count(QLatin1Char('L')), 1999);
        QCOMPARE(MLPath::parse(text.toLatin1()).points(), a->path()->pathData().points());
    }
};

QTEST_MAIN(TstStrokeInk)
#include "tst_strokeink.moc"
