/*
 * Drives the real chart QML in a live window and checks it by its properties, its read-out texts
 * and the pixels it paints. A test builds a LoadedChart, confirms that it became ready, feeds it
 * series made from synthetic point lists, then calls the chart or sends touch events and compares
 * the outcome. Expected positions follow from the scale that init() sets on the shared
 * SpectrumModel: frequencies 573 to 633 across and amplitudes -0.5 to 4.5 upwards. On a 600 by 400
 * plot that is 10 pixels per unit of frequency and 80 per unit of amplitude, so changing the scale
 * invalidates the numbers in most tests.
 */
#include "BackgoundColorBtn.h"
#include "LineSeries.h"
#include "MeasureDisplay.h"
#include "ShowHideSettingsEvent.h"
#include "SpectrumLineChartHelper.h"
#include "bus/EventBus.h"
#include "model/SpectrumModel.h"

#include <QFontMetricsF>
#include <QPointingDevice>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <cmath>

namespace {

// Stands for "no amplitude here" in a point list. It compares unequal even to itself, so look for
// it with qIsNaN, not with ==.
const double NaN = qQNaN();

// Builds 121 points from 573 to 633. Steps of 0.5 are exact in binary, so the loop does reach 633.
// Both gap ends are inclusive: 597 to 609 blanks 25 points. The default gap of 0 to 0 lies below
// the first frequency and so blanks none.
PointList flat(double amplitude, double gapFrom = 0, double gapTo = 0) {
    PointList out;
    for (double f = 573; f <= 633; f += 0.5) {
        const bool missing = f >= gapFrom && f <= gapTo;
        out.emplace_back(f, missing ? NaN : amplitude, QStringLiteral("OK"));
    }
    return out;
}

LineSeries* makeSeries(int line, const PointList& points) {
    auto* s = new LineSeries(line, 1, line == 1 ? 0.8 : 1);
    s->setDataProvider(std::make_shared<PointList>(points));
    return s;
}

// The real chart QML in a view whose plot area is `plotW` by `plotH`.
struct LoadedChart {
    QQuickView view;
    QStringList warnings;
    SpectrumLineChartHelper* chart = nullptr;
    bool ready = false;

    // Leaves at the first step that fails, with `ready` still false and `chart` null if the root
    // object is missing or of another type. Tests therefore check `ready` before they touch
    // `chart`. A `plotW` of 0 keeps the plot at whatever size the 1000 by 700 view gives it.
    LoadedChart(const QString& file, int plotW, int plotH) {
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        // Connected before setSource, so that warnings raised while the QML loads are collected
        // too.
        QObject::connect(view.engine(), &QQmlEngine::warnings, [this](const QList<QQmlError>& list) {
            for (const QQmlError& e : list)
                warnings << e.toString();
        });
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1000, 700);
        view.setSource(QUrl(QStringLiteral("qrc:/Ambrelix/components/charts/") + file));
        chart = qobject_cast<SpectrumLineChartHelper*>(view.rootObject());
        if (!chart)
            return;
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return;
        if (!QTest::qWaitFor([this] { return chart->isCreationComplete(); }))
            return;
        if (plotW == 0) {
            ready = true;
            return;
        }
        // The view needs the plot size plus whatever surrounds the plot. If the plot is 900 wide
        // in the 1000 wide view, 100 go to the surroundings, and a 600 wide plot needs a view of
        // 700. This holds as long as the surroundings keep their size when the view changes.
        const int w = 1000 - int(chart->chart()->width()) + plotW;
        const int h = 700 - int(chart->chart()->height()) + plotH;
        view.resize(w, h);
        // The resize reaches the chart through events, so wait for it. The comparison is exact
        // because the tests compute pixel positions from these very sizes.
        ready = QTest::qWaitFor([&] { return chart->chartWid() == plotW && chart->chartHi() == plotH; });
    }

    QPoint plotToWindow(double x, double y) const {
        return chart->chart()->mapToScene(QPointF(x, y)).toPoint();
    }
    QImage grab() { return view.grabWindow(); }
    // Takes plot coordinates, while a grabbed image is in device pixels. At a device pixel ratio
    // of 2, window point (100, 50) is read at (200, 100).
    QColor pixel(const QImage& img, double x, double y) const {
        const QPoint p = plotToWindow(x, y) * view.devicePixelRatio();
        return img.pixelColor(p);
    }
};

// Tests compare channels with each other, not with a fixed colour, so blended edges still count.
// Greys have equal channels and pass neither this test nor tealish(), which keeps grid lines from
// being taken for a trace.
bool bluish(const QColor& c) {
    return c.blue() - c.red() > 60 && c.blue() - c.green() > 60;
}
// Wants green and blue both well above red. Pure blue fails on green, and a teal of equal green
// and blue fails bluish(), so the two traces can be told apart.
bool tealish(const QColor& c) {
    return c.green() - c.red() > 40 && c.blue() - c.red() > 40;
}
// Leaves a little room below 255 for blending at the edge of a cell.
bool white(const QColor& c) {
    return c.red() > 245 && c.green() > 245 && c.blue() > 245;
}

// A text item draws `text` as it stands: as wide as the font draws every character of it, tags
// included (read as markup, the tags would vanish and the rest be bold or an image).
bool drawnAsItStands(const QQuickItem* item) {
    const QString text = item->property("text").toString();
    const qreal asItStands = QFontMetricsF(item->property("font").value<QFont>()).horizontalAdvance(text);
    return std::abs(item->implicitWidth() - asItStands) < 2;
}

} // namespace

// The tests share one touch device and the SpectrumModel singleton, but build a chart of their own
// per run. A slot ending in _data supplies the rows for the slot of the same name without that
// ending.
class TestSpectrumLineChart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void creation_data();
    void creation();
    void drawsGridAndTraces();
    void laterRefreshesShowOnlyTheirTraces();
    void readoutBeforeFirstTouch_data();
    void readoutBeforeFirstTouch();
    void touchFillsTheReadout();
    void markerButtonPlacesMarker();
    void wideningMovesTheHighlight();
    void pullDown_data();
    void pullDown();
    void colourButtonHandsColourToSkin();
    void statusLineShowsMarkupAsItIs_data();
    void statusLineShowsMarkupAsItIs();

private:
    QPointingDevice* m_touch = nullptr;
};

void TestSpectrumLineChart::initTestCase() {
    // Created first, so the charts wire touch input.
    m_touch = QTest::createTouchDevice();
}

// Runs before each test and each data row. The model outlives the charts, and creation() leaves
// its centre at 609: without this reset the next row would find 579.00 at the left edge instead of
// 573.00.
void TestSpectrumLineChart::init() {
    SpectrumModel* m = SpectrumModel::getInstance();
    m->setCenterFrequency(603);
    m->setHUnit(6);
    m->setVCenter(2);
    m->setVUnit(0.5);
    m->modemAOption()->setIsTurnOn(true);
    m->modemBOption()->setIsTurnOn(true);
}

void TestSpectrumLineChart::statusLineShowsMarkupAsItIs_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("tablet") << "SpectrumLineChart.qml";
    QTest::newRow("phone") << "SpectrumLineChartV.qml";
}

// The status line carries addresses and words of the server: markup in them is shown, not obeyed.
void TestSpectrumLineChart::statusLineShowsMarkupAsItIs() {
    QFETCH(QString, file);
    LoadedChart c(file, 0, 0);
    QVERIFY(c.ready);
    auto* line = c.chart->findChild<QQuickItem*>(QStringLiteral("statusLine"));
    QVERIFY(line);
    const QString marked =
        QStringLiteral("StartMonitor: <b>10.0.0.1</b><img src=\"http://127.0.0.1:9/x.png\">");
    // Set after loading, so the check covers a title that arrives while the chart is shown, and
    // the last check covers warnings this causes.
    c.chart->setChartTitle(marked);
    QCOMPARE(line->property("text").toString(), marked);
    QVERIFY2(drawnAsItStands(line), qPrintable(QString::number(line->implicitWidth())));
    QVERIFY2(c.warnings.isEmpty(), qPrintable(c.warnings.join('\n')));
}

void TestSpectrumLineChart::creation_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("markerSize");
    QTest::newRow("tablet") << "SpectrumLineChart.qml" << 50;
    QTest::newRow("phone") << "SpectrumLineChartV.qml" << 60;
}

void TestSpectrumLineChart::creation() {
    QFETCH(QString, file);
    QFETCH(int, markerSize);
    LoadedChart c(file, 0, 0);
    QVERIFY(c.ready);
    QVERIFY2(c.warnings.isEmpty(), qPrintable(c.warnings.join('\n')));
    QCOMPARE(c.chart->property("markerSize").toInt(), markerSize);
    QCOMPARE(c.chart->lineA()->x(), 0.5);
    QVERIFY(c.chart->chartWid() > 300);
    // Before any use the markers rest at the two ends of the plot: A half a pixel in from the
    // left, B at the full width.
    QCOMPARE(c.chart->lineB()->x(), c.chart->chartWid());
    QVERIFY(c.chart->isPullDown());
    QCOMPARE(c.chart->pullDownBtn()->rotation(), 180.0);
    QVERIFY(c.chart->chartTitle().isNull());
    QVERIFY(c.chart->measureDisp()->frequencyText().isEmpty());
    QVERIFY(!c.chart->dispA()->isVisible());
    // The edges lie five horizontal units from the centre: 603 - 5 * 6 = 573 and 603 + 5 * 6 =
    // 633.
    QCOMPARE(c.chart->leftFrequencyText(), QString("573.00"));
    QCOMPARE(c.chart->centerFrequencyText(), QString("603.00"));
    QCOMPARE(c.chart->rightFrequencyText(), QString("633.00"));
    // No call to the chart follows: the label has to follow the model by itself, to 609 + 30 =
    // 639.
    SpectrumModel::getInstance()->setCenterFrequency(609);
    QCOMPARE(c.chart->rightFrequencyText(), QString("639.00"));
    c.chart->setChartTitle(QStringLiteral("StartMonitor:10.0.0.1"));
    c.chart->setVLabels();
    // The first label is the top of the scale: 2 + 5 * 0.5 = 4.50.
    QCOMPARE(c.chart->vLabels().first()->property("text").toString(), QString("4.50"));
    QCOMPARE(c.chart->vLabels().first()->parentItem(), c.chart->vLabelBar());
    QVERIFY2(c.warnings.isEmpty(), qPrintable(c.warnings.join('\n')));
}

void TestSpectrumLineChart::drawsGridAndTraces() {
    LoadedChart c("SpectrumLineChart.qml", 600, 400);
    QVERIFY(c.ready);
    // Line A at amplitude 3 (y 120) with no amplitudes from 597 to 609 (x 240 to 360); line B at 1 (y 280).
    c.chart->setSeries({makeSeries(0, flat(3, 597, 609)), makeSeries(1, flat(1))});
    const QImage img = c.grab();

    // Grid lines every 60, a clean cell between them, the darker centre cross.
    for (int i = 1; i < 10; ++i) {
        if (i == 5)
            continue;
        QVERIFY2(!white(c.pixel(img, i * 60, 20)), qPrintable(QString("grid line %1").arg(i)));
        QVERIFY(white(c.pixel(img, i * 60 + 30, 20)));
    }
    QVERIFY(c.pixel(img, 300, 20).red() < c.pixel(img, 120, 20).red() - 30);
    // x 30 is the middle of a cell, so no vertical grid line can darken this pixel, just the
    // horizontal line of the cross at y 200.
    QVERIFY(c.pixel(img, 30, 200).red() < 200);

    // Looks one pixel above and below as well, since smoothing can shift or spread a thin line.
    // Where it is negated, all three pixels must lack the colour.
    auto strongest = [&](double x, double y, auto test) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (test(c.pixel(img, x, y + dy)))
                return true;
        }
        return false;
    };
    // These places are outside the gap and off the multiples of 60, so a grid line can't tint the
    // result.
    for (int x : {20, 100, 200, 400, 500, 580}) {
        QVERIFY2(strongest(x, 120, bluish), qPrintable(QString("line A at %1").arg(x)));
        QVERIFY2(strongest(x, 280, tealish), qPrintable(QString("line B at %1").arg(x)));
    }
    for (int x : {260, 290, 320, 350})
        QVERIFY2(!strongest(x, 120, bluish), qPrintable(QString("gap at %1").arg(x)));
    // Line B is drawn at 0.64: lighter than full-strength teal.
    QColor b;
    for (int dy = -1; dy <= 1; ++dy) {
        const QColor p = c.pixel(img, 100, 280 + dy);
        // The lowest red is where the trace covers most. The isValid() test makes the first pixel
        // count: a default QColor has red 0, which no pixel could go below, and the check after
        // the loop would then fail.
        if (!b.isValid() || p.red() < b.red())
            b = p;
    }
    QVERIFY(b.red() > 40);
}

// Every refresh brings new series whose drawings reuse the buffers of the ones before. The sloped
// traces span the whole height, so what they draw covers the place of the flat ones before them.
void TestSpectrumLineChart::laterRefreshesShowOnlyTheirTraces() {
    LoadedChart c("SpectrumLineChart.qml", 600, 400);
    QVERIFY(c.ready);
    // Amplitude from `left` at 573 to `right` at 633, straight; y = 400 - (amplitude + 0.5) * 80.
    struct Trace {
        double left;
        double right;
        PointList points() const {
            PointList out;
            for (double f = 573; f <= 633; f += 0.5)
                out.emplace_back(f, left + (right - left) * (f - 573) / 60, QStringLiteral("OK"));
            return out;
        }
        double yAt(double x) const { return 400 - (left + (right - left) * x / 600 + 0.5) * 80; }
    };
    auto near = [&](const QImage& img, double x, double y, auto test) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (test(c.pixel(img, x, y + dy)))
                return true;
        }
        return false;
    };
    // The flat traces lie at y 100 and 260 first, then at 180 and 300. The sloped ones in between
    // run from 20 to 340 and back up, so at the sampled places a leftover can't hide under a new
    // trace.
    const std::pair<Trace, Trace> refreshes[] = {
        {{3.25, 3.25}, {1.25, 1.25}}, {{4.25, 0.25}, {0.25, 4.25}}, {{2.25, 2.25}, {0.75, 0.75}}};
    const std::pair<Trace, Trace>* before = nullptr;
    for (const auto& traces : refreshes) {
        // Objects given to deleteLater() would otherwise linger, as the test function doesn't
        // return to the event loop between refreshes. This deletes them before the next series are
        // made.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        c.chart->setSeries({makeSeries(0, traces.first.points()), makeSeries(1, traces.second.points())});
        const QImage img = c.grab();
        // Away from the grid and from where the traces cross each other or the ones before.
        for (int x : {20, 230, 580}) {
            // The refresh number comes from the element's address in the array, so `traces` has to
            // stay a reference. The same goes for `before`, which would otherwise point to a copy
            // that is gone by the next pass.
            const QString where = QString(" at %1 in refresh %2").arg(x).arg(&traces - refreshes + 1);
            QVERIFY2(near(img, x, traces.first.yAt(x), bluish), qPrintable("line A" + where));
            QVERIFY2(near(img, x, traces.second.yAt(x), tealish), qPrintable("line B" + where));
            if (before) {
                QVERIFY2(!near(img, x, before->first.yAt(x), bluish), qPrintable("earlier line A" + where));
                QVERIFY2(!near(img, x, before->second.yAt(x), tealish), qPrintable("earlier line B" + where));
            }
        }
        before = &traces;
    }
}

void TestSpectrumLineChart::readoutBeforeFirstTouch_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("center");
    QTest::addColumn<double>("unit");
    QTest::addColumn<QString>("lowEdge");
    QTest::newRow("tablet, defaults") << "SpectrumLineChart.qml" << 603.0 << 6.0 << "573.00";
    QTest::newRow("phone, defaults") << "SpectrumLineChartV.qml" << 603.0 << 6.0 << "573.00";
    // The low edge is 609 - 5 * 3 = 594. The visible range, 594 to 624, stays within the
    // frequencies that flat() covers, so there is an amplitude to read.
    QTest::newRow("tablet, 609 / 3") << "SpectrumLineChart.qml" << 609.0 << 3.0 << "594.00";
}

// Each refresh fills the main read-out at the highlight box's place, which before any touch is the low
// edge; marker A placed there reads the same.
void TestSpectrumLineChart::readoutBeforeFirstTouch() {
    QFETCH(QString, file);
    QFETCH(double, center);
    QFETCH(double, unit);
    QFETCH(QString, lowEdge);
    // Overrides the values from init() before the chart is built, so that it starts with this
    // scale.
    SpectrumModel::getInstance()->setCenterFrequency(center);
    SpectrumModel::getInstance()->setHUnit(unit);
    LoadedChart c(file, 600, 400);
    QVERIFY(c.ready);
    QVERIFY(c.chart->measureDisp()->frequencyText().isEmpty());
    c.chart->setSeries({makeSeries(0, flat(3)), makeSeries(1, flat(-0.456))});
    c.chart->updateMarkersDisplay();
    QCOMPARE(c.chart->highlightBox()->x(), 0.0);
    QCOMPARE(c.chart->measureDisp()->frequencyText(), lowEdge);
    QCOMPARE(c.chart->measureDisp()->lineAText(), QString("3.00"));
    // Amplitudes are shown rounded to two decimals: -0.456 reads -0.46.
    QCOMPARE(c.chart->measureDisp()->lineBText(), QString("-0.46"));
    c.chart->setBtnAPosition();
    QCOMPARE(c.chart->dispA()->frequencyText(), lowEdge);
    QCOMPARE(c.chart->dispA()->lineAText(), c.chart->measureDisp()->lineAText());
    // The next refresh reads the new data there.
    c.chart->setSeries({makeSeries(0, flat(2.5)), makeSeries(1, flat(1))});
    c.chart->updateMarkersDisplay();
    QCOMPARE(c.chart->measureDisp()->frequencyText(), lowEdge);
    QCOMPARE(c.chart->measureDisp()->lineAText(), QString("2.50"));
    QCOMPARE(c.chart->measureDisp()->lineBText(), QString("1.00"));
}

void TestSpectrumLineChart::touchFillsTheReadout() {
    LoadedChart c("SpectrumLineChart.qml", 600, 400);
    QVERIFY(c.ready);
    c.chart->setSeries({makeSeries(0, flat(3)), makeSeries(1, flat(-0.456))});
    // With automatic commit off, nothing is sent until commit() is called.
    QTest::QTouchEventSequence touch = QTest::touchEvent(&c.view, m_touch, false);
    touch.press(0, c.plotToWindow(100, 200)).commit();
    QVERIFY(c.chart->onTouch());
    QVERIFY(c.chart->highlightBox()->isVisible());
    // Qt Quick hands touch moves over with the next frame.
    touch.move(0, c.plotToWindow(270, 210)).commit();
    // 573 + 270 / 10 = 600. The new y of 210 has no part in this, as the read-out depends on the
    // horizontal place.
    QTRY_COMPARE(c.chart->measureDisp()->frequencyText(), QString("600.00"));
    // A finger left of the plot holds the box at the edge, so x is 0 and the frequency 573, not
    // 571.
    touch.move(0, c.plotToWindow(-20, 210)).commit();
    QTRY_COMPARE(c.chart->highlightBox()->x(), 0.0);
    QCOMPARE(c.chart->measureDisp()->frequencyText(), QString("573.00"));
    touch.move(0, c.plotToWindow(330, 210)).commit();
    QTRY_COMPARE(c.chart->highlightBox()->x(), 330.0);
    touch.release(0, c.plotToWindow(330, 210)).commit();
    QVERIFY(!c.chart->onTouch());
    // Lifting the finger ends the touch but leaves the box and its reading where they were.
    QCOMPARE(c.chart->highlightBox()->x(), 330.0);
    QCOMPARE(c.chart->measureDisp()->frequencyText(), QString("606.00"));
    QCOMPARE(c.chart->measureDisp()->lineAText(), QString("3.00"));
    QCOMPARE(c.chart->measureDisp()->lineBText(), QString("-0.46"));
    // New data: the read-out follows at the refresh.
    c.chart->setSeries({makeSeries(0, flat(2.5)), makeSeries(1, flat(1))});
    c.chart->updateMarkersDisplay();
    QCOMPARE(c.chart->measureDisp()->lineAText(), QString("2.50"));
}

void TestSpectrumLineChart::markerButtonPlacesMarker() {
    LoadedChart c("SpectrumLineChartV.qml", 400, 500);
    QVERIFY(c.ready);
    c.chart->setSeries({makeSeries(0, flat(3)), makeSeries(1, flat(1))});
    // Placed without a touch: the marker button takes its position from the box, however it got
    // there. On this 400 wide plot, 200 is the middle, hence 603.00 below.
    c.chart->highlightBox()->setX(200);
    // The marker buttons (beside them stands "Fit").
    QList<BackgoundColorBtn*> buttons;
    for (BackgoundColorBtn* b : c.chart->findChildren<BackgoundColorBtn*>())
        if (b->label() != "Fit")
            buttons << b;
    QCOMPARE(buttons.size(), 2);
    // Picks by label, so the test doesn't depend on the order in which the buttons are found.
    BackgoundColorBtn* a = buttons[0]->label() == "A" ? buttons[0] : buttons[1];
    const QPoint centre = a->mapToScene(QPointF(a->width() / 2, a->height() / 2)).toPoint();
    QTest::QTouchEventSequence touch = QTest::touchEvent(&c.view, m_touch, false);
    touch.press(0, centre).commit();
    QCOMPARE(a->skinState(), QString("down"));
    QCOMPARE(a->skin()->state(), QString("down"));
    touch.release(0, centre).commit();
    QVERIFY(c.chart->showLineA());
    QVERIFY(c.chart->lineA()->isVisible());
    QCOMPARE(c.chart->lineA()->x(), 200.0);
    QVERIFY(c.chart->dispA()->isVisible());
    QCOMPARE(c.chart->dispA()->frequencyText(), QString("603.00"));
    QCOMPARE(c.chart->dispA()->lineAText(), QString("3.00"));
    // Clearing empties the texts but not the marker's place, so the next update reads 603.00
    // again.
    c.chart->clearMarkersDisplay();
    QVERIFY(c.chart->dispA()->frequencyText().isEmpty());
    c.chart->updateMarkersDisplay();
    QCOMPARE(c.chart->dispA()->frequencyText(), QString("603.00"));
}

void TestSpectrumLineChart::wideningMovesTheHighlight() {
    LoadedChart c("SpectrumLineChart.qml", 600, 400);
    QVERIFY(c.ready);
    LineSeries* a = makeSeries(0, flat(3));
    c.chart->setSeries({a, makeSeries(1, flat(1))});
    QTest::QTouchEventSequence touch = QTest::touchEvent(&c.view, m_touch, false);
    touch.press(0, c.plotToWindow(200, 100)).commit();
    touch.release(0, c.plotToWindow(200, 100)).commit();
    QCOMPARE(c.chart->highlightBox()->x(), 200.0);
    c.view.resize(c.view.width() + 300, c.view.height());
    QTRY_COMPARE(c.chart->chartWid(), 900.0);
    // The box keeps its frequency, not its pixel: 200 * 900 / 600 = 300.
    QCOMPARE(c.chart->highlightBox()->x(), 300.0);
    QCOMPARE(c.chart->lineB()->x(), 900.0);
    // The series already set is redrawn for the new width. Its last point, at 633, moves to x 900,
    // while y stays 120 because the height didn't change.
    QVERIFY(a->pathText().endsWith("L 900 120 "));
    const QImage img = c.grab();
    // Grid lines are now 90 apart and 810 is the ninth. At the former spacing of 60 it would fall
    // mid-cell, so a grid that hadn't been redrawn fails here.
    QVERIFY(!white(c.pixel(img, 810, 20)));
}

void TestSpectrumLineChart::pullDown_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("tablet") << "SpectrumLineChart.qml";
    QTest::newRow("phone") << "SpectrumLineChartV.qml";
}

void TestSpectrumLineChart::pullDown() {
    QFETCH(QString, file);
    LoadedChart c(file, 500, 300);
    QVERIFY(c.ready);
    QObject guard;
    QList<bool> sent;
    // The listener writes to `sent`, a local of this run. Its cast is unchecked and relies on the
    // event type it is registered for.
    bus::EventBus::instance().addEventListener(
        ShowHideSettingsEvent::EVENT_TYPE, &guard,
        [&sent](const bus::EventPtr& e) { sent << static_cast<ShowHideSettingsEvent&>(*e).isShow; });
    QQuickItem* button = c.chart->pullDownBtn();
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::QTouchEventSequence touch = QTest::touchEvent(&c.view, m_touch, false);
    touch.press(0, centre).commit();
    // Delivered at once; what was deferred has not run yet.
    touch.release(0, centre).commit(false);
    // The chart starts pulled down, so the first tap announces false and the second true.
    QCOMPARE(sent, QList<bool>{false});
    QVERIFY(!c.chart->isPullDown());
    QCOMPARE(button->rotation(), 0.0);
    QVERIFY(!c.chart->chart()->isVisible());
    // No size change follows here; the deferred redraw shows the plot area again.
    QTRY_VERIFY(c.chart->chart()->isVisible());
    touch.press(0, centre).commit();
    touch.release(0, centre).commit();
    QCOMPARE(sent, (QList<bool>{false, true}));
    QCOMPARE(button->rotation(), 180.0);
    QVERIFY(c.chart->chart()->isVisible());
}

void TestSpectrumLineChart::colourButtonHandsColourToSkin() {
    LoadedChart c("SpectrumLineChart.qml", 600, 400);
    QVERIFY(c.ready);
    BackgoundColorBtn* button = c.chart->findChildren<BackgoundColorBtn*>().first();
    BtnBackGroundSkin* skin = button->skin();
    QVERIFY(skin);
    // Waits for the initial colour to arrive, or a late hand-over could be mistaken for the effect
    // of the changes below.
    QTRY_COMPARE(skin->backgroundColor(), button->backgroundColor());
    button->setBackgroundColor(0x123456);
    // The new colour isn't passed on within the call, so right after it the skin still has the old
    // one.
    QCOMPARE(skin->backgroundColor() == 0x123456u, false);
    QTRY_COMPARE(skin->backgroundColor(), 0x123456u);
    QCOMPARE(skin->faceColor(), QColor(0x12, 0x34, 0x56));
    // A colour of 0 is not handed on. As a hand-over comes late, the wait gives it time to show up
    // before the skin is checked for the former colour.
    button->setBackgroundColor(0);
    QTest::qWait(50);
    QCOMPARE(skin->backgroundColor(), 0x123456u);
    QCOMPARE(skin->cornerRadius(), 2.0);
    QCOMPARE(skin->state(), QString("up"));
    // Unlike the colour, the enabled state reaches the skin at once, so no waiting is needed here.
    button->setEnabled(false);
    QCOMPARE(skin->state(), QString("disabled"));
    QCOMPARE(skin->opacity(), 0.5);
}

// The moc include has to follow because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(TestSpectrumLineChart)
#include "tst_spectrumlinechart.moc"
