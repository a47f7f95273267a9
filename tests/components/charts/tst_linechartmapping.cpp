/*
 * Checks the line chart's arithmetic and drawing without QML: ChartFixture assembles the chart
 * from bare items, and the tests compare positions, path texts and read-outs with values worked
 * out by hand. Data goes in as a PointList on a LineSeries, setSeries maps it to dots in plot
 * coordinates, and the series turns those into path text. The scales come from the shared
 * SpectrumModel, which init resets before each run, so a test may change them freely. With the
 * default scales, 573 to 633 MHz spans 600 units and -0.5 to 4.5 spans 400.
 */
#include "AlertLevelCircle.h"
#include "LineSeries.h"
#include "MeasureDisplay.h"
#include "SpectrumLineChartHelper.h"
#include "StrokePath.h"
#include "model/SpectrumModel.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

namespace {

// Stands for a missing value in the test data. It compares unequal even to itself, so results are
// checked with std::isnan.
const double NaN = qQNaN();

// A spectrum chart built in C++ with bare parts, in a window, with a 600 by 400 plot area.
struct ChartFixture {
    // Its content item is the parent of the chart, and the chart of the parts below it, so the raw
    // pointers need no deleting and are valid as long as the fixture lives.
    QQuickWindow window;
    SpectrumLineChartHelper* chart = nullptr;
    ChartPlotArea* plot = nullptr;
    QQuickItem* highlight = nullptr;
    QQuickItem* lineA = nullptr;
    QQuickItem* lineB = nullptr;
    MeasureDisplay* main = nullptr;
    MeasureDisplay* dispA = nullptr;
    MeasureDisplay* dispB = nullptr;

    ChartFixture() {
        window.resize(800, 600);
        chart = new SpectrumLineChartHelper(window.contentItem());
        chart->setSize(QSizeF(800, 600));
        plot = new ChartPlotArea(chart);
        plot->setSize(QSizeF(600, 400));
        plot->setPosition(QPointF(100, 100));
        auto* grid = new QQuickItem(plot);
        auto* holder = new QQuickItem(plot);
        highlight = new QQuickItem(plot);
        // Starts hidden, so that the mouse test can see the chart show it.
        highlight->setVisible(false);
        lineA = new QQuickItem(plot);
        lineB = new QQuickItem(plot);
        main = new MeasureDisplay(chart);
        dispA = new MeasureDisplay(chart);
        dispB = new MeasureDisplay(chart);
        // The chart gets the model and its parts before componentComplete, as the QML engine would
        // have set the properties by then.
        chart->setAppModel(SpectrumModel::getInstance());
        chart->setChart(plot);
        chart->setGrid(grid);
        chart->setSeriesHolder(holder);
        chart->setVLabelBar(new QQuickItem(chart));
        chart->setHighlightBox(highlight);
        chart->setLineA(lineA);
        chart->setLineB(lineB);
        chart->setMeasureDisp(main);
        chart->setDispA(dispA);
        chart->setDispB(dispB);
        // No QML engine creates this item, so completion is signalled by hand, through the base
        // interface where the method is public. Creation may finish later, so the next line lets
        // events run until it has.
        static_cast<QQmlParserStatus*>(chart)->componentComplete();
        QTRY_VERIFY(chart->isCreationComplete());
    }
};

// Copies the points into a list of the series' own, so two series made from equal points share
// nothing. The caller owns the result until a chart accepts it in setSeries; a series that is
// turned down stays with the caller.
LineSeries* makeSeries(int line, const PointList& points) {
    auto* s = new LineSeries(line, 1, line == 1 ? 0.8 : 1);
    s->setDataProvider(std::make_shared<PointList>(points));
    return s;
}

// The defaults give 61 points, 573 to 633 inclusive. A step of 1 adds up without rounding error,
// so the last point is not lost to the <= test.
PointList flat(double amplitude, double from = 573, double to = 633, double step = 1) {
    PointList out;
    for (double f = from; f <= to; f += step)
        out.emplace_back(f, amplitude, QStringLiteral("OK"));
    return out;
}

SharedChartDotList dots(std::initializer_list<std::pair<double, double>> xy) {
    auto list = std::make_shared<ChartDotList>();
    for (auto [x, y] : xy)
        list->emplace_back(x, y);
    return list;
}

// The text of a flat trace over the default scale in a 600 wide plot area: one point every 10 units.
QString flatText(int y) {
    // Follows the path writer's format exactly: a move to the first point, lines to the rest, and
    // a space after each number, the last one too.
    QString text = QStringLiteral("M 0 %1 ").arg(y);
    for (int x = 10; x <= 600; x += 10)
        text += QStringLiteral("L %1 %2 ").arg(x).arg(y);
    return text;
}

// The plot area's y of a flat trace's amplitude over the default vertical scale (-0.5 to 4.5 in 400).
int flatY(double amplitude) {
    // One amplitude unit is 400 / 5 = 80 high and y grows downwards: 3 gives 400 - 3.5 × 80 = 120,
    // and 1 gives 280.
    return int(400 - (amplitude + 0.5) * 80);
}

// Ten divisions around each centre make the visible ranges: 603 ± 5 × 6 gives 573 to 633, and 2 ±
// 5 × 0.5 gives -0.5 to 4.5. Both modems are switched on because a line that is off no longer
// updates its read-out.
void resetModel() {
    SpectrumModel* m = SpectrumModel::getInstance();
    m->setCenterFrequency(603);
    m->setHUnit(6);
    m->setVCenter(2);
    m->setVUnit(0.5);
    m->modemAOption()->setIsTurnOn(true);
    m->modemBOption()->setIsTurnOn(true);
}

} // namespace

// Lets the list type be a column of test data, for addColumn and QFETCH.
Q_DECLARE_METATYPE(SharedChartDotList)

class TestLineChartMapping : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so a changed centre, unit or
    // modem state does not reach the next one.
    void init() { resetModel(); }

    void getDotsList_data();
    void getDotsList();
    void visibleRangesAndInverse();
    void tracePath_data();
    void tracePath();
    void pathTextFollowsEachDrawing();
    void earlierDrawingsKeepTheirData();
    void redrawOfAHeldList_data();
    void redrawOfAHeldList();
    void seriesColoursAndOpacity();
    void clearEmptiesTheSharedList();
    void emptySettingsAreIgnored();
    void onePointSeriesIsNotDrawn();
    void heldTraceFollowsResizeAfterReferenceEmptied();
    void plotAreaWithoutSizeDrawsNothing();
    void gridAndCross();
    void valueLabels();
    void pointSearch_data();
    void pointSearch();
    void lineOffKeepsItsValue();
    void markersKeepTheirReadouts();
    void widthChangeRescalesPositions();
    void mouseDrivesTheReadout();
    void alertColours_data();
    void alertColours();
};

void TestLineChartMapping::getDotsList_data() {
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("level");
    // x = (600 - 573) × 10 = 270 and y = 400 - (3 + 0.5) × 80 = 120.
    QTest::newRow("default-scale example") << 600.0 << 3.0 << 270.0 << 120.0 << "WARNING";
    QTest::newRow("top edge is a value") << 573.0 << 4.5 << 0.0 << 0.0 << "WARNING";
    QTest::newRow("bottom right corner") << 633.0 << -0.5 << 600.0 << 400.0 << "WARNING";
    // Mapping does not limit its results: 560 MHz lies 13 MHz left of the plot and gives -130.
    // Leaving out such points is the job of the path drawing.
    QTest::newRow("outside stays unclamped") << 560.0 << 5.0 << -130.0 << -40.0 << "WARNING";
    QTest::newRow("beyond the bottom") << 640.0 << -1.0 << 670.0 << 440.0 << "WARNING";
    // A missing amplitude keeps its x but has no y, and its level becomes N_A whatever level the
    // point came with.
    QTest::newRow("missing amplitude") << 603.0 << NaN << 300.0 << NaN << "N_A";
}

void TestLineChartMapping::getDotsList() {
    QFETCH(double, frequency);
    QFETCH(double, amplitude);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, level);
    ChartFixture f;
    const SharedChartDotList list =
        f.chart->getDotsList({FrequencyLineChartPointVO(frequency, amplitude, QStringLiteral("WARNING"))});
    QCOMPARE(list->size(), std::size_t(1));
    QCOMPARE(list->front().x, x);
    if (std::isnan(y))
        QVERIFY(std::isnan(list->front().y));
    else
        QCOMPARE(list->front().y, y);
    QCOMPARE(list->front().alertLevel, level);
    // The chart keeps the very list it returned, compared here by pointer and not by content.
    QCOMPARE(f.chart->dotsPositionList(), list);
    QVERIFY(f.chart->getDotsList({})->empty());
}

void TestLineChartMapping::visibleRangesAndInverse() {
    ChartFixture f;
    QCOMPARE(f.chart->getMinMaxY().min, -0.5);
    QCOMPARE(f.chart->getMinMaxY().max, 4.5);
    QCOMPARE(f.chart->getPosXByLocationX(270), 600.0);
    // The inverse is not limited to the plot either: 60 units left of the edge is 573 - 6 = 567
    // MHz.
    QCOMPARE(f.chart->getPosXByLocationX(-60), 567.0);
    // Moves the range to 579 to 639 MHz, so the round trip would fail if either direction held on
    // to the old centre. The small tolerance allows for rounding in the two conversions.
    SpectrumModel::getInstance()->setCenterFrequency(609);
    for (double px : {0.0, 13.7, 300.0, 599.9}) {
        const double freq = f.chart->getPosXByLocationX(px);
        const auto mapped = f.chart->getDotsList({FrequencyLineChartPointVO(freq, 0, QString())});
        QVERIFY(std::abs(mapped->front().x - px) < 1e-9);
    }
}

void TestLineChartMapping::tracePath_data() {
    QTest::addColumn<SharedChartDotList>("positions");
    // x = 7 is inside but has no y, so the path breaks and resumes with a move at 10; x = 20 is
    // past the width of 15 and is dropped.
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("text");
    QTest::newRow("gap and a point beyond W")
        << dots({{0, 10}, {5, 11}, {7, NaN}, {10, 12}, {12, 13}, {20, 14}}) << 15.0
        << "M 0 10 L 5 11 M 10 12 L 12 13 ";
    QTest::newRow("both edges drawn") << dots({{0, 1}, {15, 2}}) << 15.0 << "M 0 1 L 15 2 ";
    QTest::newRow("just outside both edges") << dots({{-0.1, 1}, {15.1, 2}, {5, 3}}) << 15.0 << "M 5 3 ";
    // A point with a gap on both sides leaves a move with no line after it; the writer keeps it in
    // the text.
    QTest::newRow("lone move between gaps")
        << dots({{1, 1}, {2, NaN}, {3, 3}, {4, NaN}, {5, 5}, {6, 6}}) << 15.0 << "M 1 1 M 3 3 M 5 5 L 6 6 ";
    // Points outside the width are skipped as if absent, so their neighbours are joined directly.
    // This holds for a missing value as well: the next row has its NaN at x = 20, and no break
    // follows.
    QTest::newRow("outside leaves no break") << dots({{1, 1}, {-5, 2}, {3, 3}}) << 15.0 << "M 1 1 L 3 3 ";
    QTest::newRow("missing outside leaves no break")
        << dots({{1, 1}, {20, NaN}, {3, 3}}) << 15.0 << "M 1 1 L 3 3 ";
    // Numbers are written with just enough digits to read back as the same double, which the
    // comparison with the parsed text depends on.
    QTest::newRow("shortest round trip") << dots({{0.1 + 0.2, 1.0 / 3}, {2.5, -0.25}}) << 15.0
                                         << "M 0.30000000000000004 0.3333333333333333 L 2.5 -0.25 ";
    QTest::newRow("vertical not limited") << dots({{1, -50}, {2, 900}}) << 15.0 << "M 1 -50 L 2 900 ";
}

void TestLineChartMapping::tracePath() {
    QFETCH(SharedChartDotList, positions);
    QFETCH(double, width);
    QFETCH(QString, text);
    LineSeries series(0);
    series.drawLine(positions, width);
    QCOMPARE(series.pathText(), text);
    // The series keeps the caller's list itself, including the points that the path left out.
    QCOMPARE(series.dotPositionProvider(), positions);
    // What the drawing surface strokes is what the text says.
    const MLPath reread = MLPath::parse(text.toLatin1());
    QCOMPARE(series.path()->pathData().points(), reread.points());
    QCOMPARE(series.path()->pathData().pieceStarts(), reread.pieceStarts());
}

void TestLineChartMapping::pathTextFollowsEachDrawing() {
    LineSeries series(0);
    QSignalSpy changed(&series, &LineSeries::pathChanged);
    series.drawLine(dots({{0, 10}, {5, 11}}), 15);
    QCOMPARE(series.pathText(), QString("M 0 10 L 5 11 "));
    series.drawLine(dots({{1, 1}, {2, NaN}, {3, 3}}), 15);
    QCOMPARE(series.pathText(), QString("M 1 1 M 3 3 "));
    QCOMPARE(series.path()->path(), series.pathText());
    // Two drawings without a read in between: the text is the last one's.
    series.drawLine(dots({{4, 4}, {5, 5}}), 15);
    series.drawLine(dots({{6, 6}, {7, 7}}), 15);
    QCOMPARE(series.pathText(), QString("M 6 6 L 7 7 "));
    // One signal per drawing, four in all, including the drawing whose text was never read.
    QCOMPARE(changed.count(), 4);
    series.clear();
    QVERIFY(series.pathText().isEmpty());
}

// The chart lends the same buffers to the series of later refreshes: a series still alive keeps its
// positions and its (not yet written) text whatever is drawn after it.
void TestLineChartMapping::earlierDrawingsKeepTheirData() {
    ChartFixture f;
    // A guarded pointer, because the chart lets the series go at the next setSeries and the test
    // has to tell when it is deleted.
    QPointer<LineSeries> first(makeSeries(0, flat(3)));
    f.chart->setSeries({first.data(), makeSeries(1, flat(1))});
    const SharedChartDotList firstPositions = first->dotPositionProvider();
    QCOMPARE(firstPositions->size(), std::size_t(61));
    // Two refreshes replace the first series. No events run in between, so it is let go but still
    // exists, and its text, read here for the first time, must still be that of amplitude 3.
    for (double a : {2.0, 0.0})
        f.chart->setSeries({makeSeries(0, flat(a)), makeSeries(1, flat(4))});
    QVERIFY(first);
    QCOMPARE(first->pathText(), flatText(flatY(3)));
    for (std::size_t i = 0; i < firstPositions->size(); ++i) {
        QCOMPARE((*firstPositions)[i].x, 10.0 * double(i));
        QCOMPARE((*firstPositions)[i].y, 120.0);
    }

    // Once the let-go series are deleted, their buffers serve the new drawings.
    for (double a : {4.0, 1.0, 2.0}) {
        // Deferred deletions wait for an event loop, which this test does not run, so they are
        // carried out here explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LineSeries* a0 = makeSeries(0, flat(a));
        LineSeries* b0 = makeSeries(1, flat(a - 1));
        f.chart->setSeries({a0, b0});
        QCOMPARE(a0->pathText(), flatText(flatY(a)));
        QCOMPARE(b0->pathText(), flatText(flatY(a - 1)));
        QCOMPARE(a0->path()->pathData().points().size(), std::size_t(61));
        QCOMPARE(f.chart->dotsPositionList(), b0->dotPositionProvider());
    }
    QVERIFY(first.isNull());
    // The series is gone, but this shared pointer still holds its positions, so their buffer must
    // not have been lent to a later drawing.
    QCOMPARE(firstPositions->back().y, 120.0);
}

// Each line's result redraws both traces: the other line's list, unchanged, is drawn from the
// positions mapped before, and any change of the list, the scales or the plot area maps it afresh.
// Either way the trace reads as a drawing of the same points in a list of their own.
void TestLineChartMapping::redrawOfAHeldList_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("reused");
    QTest::newRow("nothing") << "nothing" << true;
    QTest::newRow("vertical centre") << "vCenter" << false;
    QTest::newRow("horizontal unit") << "hUnit" << false;
    QTest::newRow("plot width") << "width" << false;
    QTest::newRow("plot height") << "height" << false;
    QTest::newRow("last amplitude edited in place") << "lastAmplitude" << false;
    QTest::newRow("refilled in place, same size") << "refill" << false;
    QTest::newRow("grown in place") << "grow" << false;
}

void TestLineChartMapping::redrawOfAHeldList() {
    QFETCH(QString, change);
    QFETCH(bool, reused);
    ChartFixture f;
    auto held = std::make_shared<PointList>();
    // Room for 200 points keeps the 121 from moving in memory when the list is refilled or grown.
    // The chart therefore cannot notice these changes by the storage's address and has to look at
    // the content.
    held->reserve(200);
    for (int i = 0; i <= 120; ++i)
        held->emplace_back(573 + 0.5 * i, 2 + std::sin(i * 0.7),
                           i % 7 ? QStringLiteral("OK") : QStringLiteral("ALERT"));
    auto* first = new LineSeries(0);
    first->setDataProvider(held);
    f.chart->setSeries({first, makeSeries(1, flat(1))});
    const SharedChartDotList before = first->dotPositionProvider();
    QCOMPARE(before->size(), held->size());

    SpectrumModel* m = SpectrumModel::getInstance();
    if (change == "vCenter")
        m->setVCenter(2.5);
    else if (change == "hUnit")
        m->setHUnit(5);
    else if (change == "width")
        f.plot->setWidth(500);
    else if (change == "height")
        f.plot->setHeight(300);
    else if (change == "lastAmplitude")
        held->back().amplitude += 0.25;
    else if (change == "refill") {
        // Clears and refills the same list with as many points, each lower by 1, so neither the
        // list's identity nor its size gives the change away.
        const PointList copy = *held;
        held->clear();
        for (const auto& p : copy)
            held->emplace_back(p.frequency, p.amplitude - 1, p.alertLevel);
    } else if (change == "grow")
        held->emplace_back(633, 1, QStringLiteral("OK"));

    // A new series on the same list, as a refresh of the other line would bring it.
    QPointer<LineSeries> again(new LineSeries(0));
    again->setDataProvider(held);
    f.chart->setSeries({again.data(), makeSeries(1, flat(2))});
    // Compared by pointer: true means that the earlier position list itself is used again, false
    // that a different one was made.
    QCOMPARE(again->dotPositionProvider() == before, reused);
    const SharedChartDotList positions = again->dotPositionProvider();
    const QString text = again->pathText();

    // The yardstick: the same points in a list the chart has not seen, which it has to map from
    // scratch. The text and positions of the series above were taken before this setSeries, which
    // lets that series go.
    auto* own = makeSeries(0, *held);
    f.chart->setSeries({own, makeSeries(1, flat(2))});
    QCOMPARE(text, own->pathText());
    const ChartDotList& expected = *own->dotPositionProvider();
    QCOMPARE(positions->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE((*positions)[i].x, expected[i].x);
        QCOMPARE((*positions)[i].y, expected[i].y);
        QCOMPARE((*positions)[i].alertLevel, expected[i].alertLevel);
    }
}

void TestLineChartMapping::seriesColoursAndOpacity() {
    LineSeries a(0, 1, 1);
    LineSeries b(1, 1, 0.8);
    QCOMPARE(a.lineColor(), 0x0000FFu);
    QCOMPARE(b.lineColor(), 0x009592u);
    QCOMPARE(a.path()->strokeColor(), QColor(0x00, 0x00, 0xFF));
    QCOMPARE(b.path()->strokeColor(), QColor(0x00, 0x95, 0x92));
    QCOMPARE(b.path()->strokeWidth(), 1.0);
    // The 0.8 takes effect twice, once on the item and once on its stroke: 0.8 × 0.8 = 0.64. The
    // fuzzy comparison allows for rounding.
    QVERIFY(qFuzzyCompare(b.opacity() * b.path()->strokeOpacity(), 0.64));
    QCOMPARE(a.opacity() * a.path()->strokeOpacity(), 1.0);
}

void TestLineChartMapping::clearEmptiesTheSharedList() {
    SpectrumModel* model = SpectrumModel::getInstance();
    model->setLineDP(0, std::make_shared<PointList>(flat(2)));
    LineSeries series(0);
    // The series shares the model's list instead of copying it, so clear() empties the model's
    // data too. Anyone else holding that list sees it become empty.
    series.setDataProvider(model->lineDP(0));
    series.drawLine(dots({{1, 1}, {2, 2}}), 600);
    QPointer<StrokePath> before(series.path());
    series.clear();
    QVERIFY(model->lineDP(0)->empty());
    QVERIFY(series.pathText().isEmpty());
    QVERIFY(series.dotPositionProvider()->empty());
    // clear() deletes the path item and puts another in its place, so a pointer from path() must
    // not be kept across it. The child count of two shows that nothing is left over.
    QVERIFY(before.isNull());
    QCOMPARE(series.childItems().size(), 2);
}

void TestLineChartMapping::emptySettingsAreIgnored() {
    ChartFixture f;
    LineSeries* a = makeSeries(0, flat(3));
    LineSeries* b = makeSeries(1, {});
    // One series with points is enough for the setting to be accepted, even though the other is
    // empty.
    f.chart->setSeries({a, b});
    QCOMPARE(f.chart->series(), (QList<LineSeries*>{a, b}));
    QCOMPARE(f.chart->dp(), a->dataProvider());
    const QString drawn = a->pathText();
    QVERIFY(drawn.startsWith("M 0 120 L 10 120 "));

    // Owned by the test, because the chart turns down a setting in which no series has points and
    // does not adopt them. The traces on show stay as they were.
    std::unique_ptr<LineSeries> emptyA(makeSeries(0, {}));
    std::unique_ptr<LineSeries> emptyB(makeSeries(1, {}));
    f.chart->setSeries({emptyA.get(), emptyB.get()});
    f.chart->setSeries({});
    QCOMPARE(f.chart->series(), (QList<LineSeries*>{a, b}));
    QCOMPARE(a->pathText(), drawn);
    QVERIFY(emptyA->parentItem() == nullptr);

    // An accepted setting that leaves a series out lets it go.
    QPointer<LineSeries> oldA(a);
    LineSeries* a2 = makeSeries(0, flat(2));
    // b appears in both settings and stays, while a is missing from the new one and is deleted.
    // The deletion comes later through the event loop, hence the QTRY check.
    f.chart->setSeries({a2, b});
    QCOMPARE(a2->parentItem(), f.chart->seriesHolder());
    QTRY_VERIFY(oldA.isNull());
}

void TestLineChartMapping::onePointSeriesIsNotDrawn() {
    ChartFixture f;
    // A line needs two points, so nothing is drawn, whether the series stands alone or beside a
    // full one.
    LineSeries* a = makeSeries(0, {FrequencyLineChartPointVO(600, 3, "OK")});
    f.chart->setSeries({a});
    QVERIFY(a->pathText().isEmpty());
    LineSeries* b = makeSeries(1, flat(1));
    f.chart->setSeries({a, b});
    QVERIFY(a->pathText().isEmpty());
    QVERIFY(!b->pathText().isEmpty());
}

void TestLineChartMapping::heldTraceFollowsResizeAfterReferenceEmptied() {
    ChartFixture f;
    LineSeries* a = makeSeries(0, flat(3));
    LineSeries* b = makeSeries(1, flat(1));
    f.chart->setSeries({a, b});
    QVERIFY(b->pathText().endsWith("L 600 280 "));
    // Empties the first series, from which the chart took its reference data. The resize must
    // still redraw the second one, now ending at x = 300 instead of 600, and dp() must move over
    // to the second list.
    a->clear();
    f.plot->setWidth(300);
    f.chart->refreshScreen();
    QVERIFY2(b->pathText().endsWith("L 300 280 "), qPrintable(b->pathText().right(40)));
    QCOMPARE(f.chart->dp(), b->dataProvider());
}

void TestLineChartMapping::plotAreaWithoutSizeDrawsNothing() {
    ChartFixture f;
    LineSeries* a = makeSeries(0, flat(3));
    f.chart->setSeries({a});
    f.chart->setBtnAPosition();
    const QString drawn = a->pathText();
    // A width of 0 gives no scale to map with: drawing leaves the previous path alone, and the
    // read-out stays empty.
    f.plot->setWidth(0);
    f.chart->drawChart();
    QCOMPARE(a->pathText(), drawn);
    f.dispA->clear();
    f.chart->showMeasureByX(10, f.dispA);
    QVERIFY(f.dispA->frequencyText().isEmpty());
    // Nothing to rescale from or to a width of 0: the marker keeps its place.
    f.lineA->setX(120);
    // Positions are rescaled by new width over old width, so both steps, to 0 and back to 600,
    // have to be skipped or the marker would lose its place at 120.
    f.chart->refreshScreen();
    f.plot->setWidth(600);
    f.chart->refreshScreen();
    QCOMPARE(f.lineA->x(), 120.0);
}

void TestLineChartMapping::gridAndCross() {
    const QString grid = QString::fromLatin1(SpectrumLineChartHelper::gridPath(600, 400).text());
    QVERIFY(grid.startsWith("M 0 0 L 0 400 M 60 0 L 60 400 "));
    QVERIFY(grid.contains("M 540 0 L 540 400 M 0 0 L 600 0 M 0 40 L 600 40 "));
    QVERIFY(grid.endsWith("M 0 400 L 600 400 "));
    QVERIFY(!grid.contains("M 600 0"));
    // Ten vertical lines, at 0 to 540, and eleven horizontal ones, at 0 to 400: the right edge
    // gets no line but the bottom edge does.
    QCOMPARE(grid.count('M'), 21);
    QCOMPARE(QString::fromLatin1(SpectrumLineChartHelper::crossPath(600, 400).text()),
             QString("M 300 0 L 300 400 M 0 200 L 600 200 "));

    ChartFixture f;
    // The vertical lines stand at 573, 579, ..., 627; the centre line at 603.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(f.chart->getPosXByLocationX(i * 60), 573.0 + 6 * i);
    QCOMPARE(f.chart->getPosXByLocationX(300), 603.0);
    const QList<QQuickItem*> paths = f.chart->grid()->childItems();
    // The grid lines come first and the cross second; the casts below and the resize test rely on
    // this order.
    QCOMPARE(paths.size(), 2);
    auto* lines = qobject_cast<StrokePath*>(paths[0]);
    auto* cross = qobject_cast<StrokePath*>(paths[1]);
    QVERIFY(lines && cross);
    QCOMPARE(lines->path(), grid);
    QCOMPARE(lines->strokeColor(), QColor(0x99, 0x99, 0x99));
    QCOMPARE(lines->strokeWidth(), 0.5);
    QCOMPARE(lines->strokeOpacity(), 0.5);
    QCOMPARE(cross->strokeColor(), QColor(0x33, 0x33, 0x33));
    QCOMPARE(cross->strokeWidth(), 2.0);
    QCOMPARE(cross->strokeOpacity(), 0.5);
}

void TestLineChartMapping::valueLabels() {
    ChartFixture f;
    QVERIFY(f.chart->vLabels().isEmpty());
    // Building the chart makes no labels; they appear when this is called.
    f.chart->setVLabels();
    auto texts = [&] {
        QStringList out;
        for (QQuickItem* label : f.chart->vLabels())
            out << label->property("text").toString();
        return out;
    };
    QCOMPARE(texts(), QStringList({"4.50", "4.00", "3.50", "3.00", "2.50", "2.00", "1.50", "1.00", "0.50",
                                   "0.00", "-0.50"}));
    // Labels run from the top down, one per 40 units, each raised by 4: the fourth, 3.00, stands
    // at 120 - 4 = 116.
    QCOMPARE(f.chart->vLabels()[3]->y(), 3 * 40.0 - 4);
    QCOMPARE(f.chart->vLabels()[3]->width(), 50.0);
    SpectrumModel::getInstance()->setVCenter(5);
    f.chart->setVLabels();
    // A second call replaces the labels instead of adding to them. Around a centre of 5 they run
    // from 7.50 to 2.50.
    QCOMPARE(f.chart->vLabels().size(), 11);
    QCOMPARE(texts().first(), QString("7.50"));
    QCOMPARE(texts()[5], QString("5.00"));
    QCOMPARE(texts().last(), QString("2.50"));
}

void TestLineChartMapping::pointSearch_data() {
    QTest::addColumn<QList<double>>("frequencies");
    QTest::addColumn<double>("f");
    QTest::addColumn<int>("index");
    const QList<double> three{600, 601, 602};
    // The result is the index of the last point at or below the frequency: 601.5 falls between 601
    // and 602 and gives 1. Past the end it stays on the last point, and before the first it is -1.
    QTest::newRow("between") << three << 601.5 << 1;
    QTest::newRow("exactly on a point") << three << 601.0 << 1;
    QTest::newRow("on the last") << three << 602.0 << 2;
    QTest::newRow("far beyond") << three << 700.0 << 2;
    QTest::newRow("below the first") << three << 599.9 << -1;
    // A frequency of 0 or NaN met on the way ends the search with -1, even though a later point
    // would match.
    QTest::newRow("zero frequency met") << QList<double>{0, 601, 602} << 601.5 << -1;
    QTest::newRow("NaN frequency met") << QList<double>{600, NaN, 602} << 601.5 << -1;
    QTest::newRow("no points") << QList<double>{} << 601.0 << -1;
}

void TestLineChartMapping::pointSearch() {
    QFETCH(QList<double>, frequencies);
    QFETCH(double, f);
    QFETCH(int, index);
    ChartFixture fx;
    PointList points;
    for (double freq : frequencies)
        points.emplace_back(freq, 1.0, "OK");
    LineSeries* keep = makeSeries(0, flat(1));
    LineSeries* searched = makeSeries(1, points);
    fx.chart->setSeries({keep, searched});
    QCOMPARE(fx.chart->getIdxByPosX(f, 1), index);
}

void TestLineChartMapping::lineOffKeepsItsValue() {
    ChartFixture f;
    f.chart->setSeries({makeSeries(0, flat(3)), makeSeries(1, flat(1))});
    f.chart->showMeasureByX(270, f.main);
    QCOMPARE(f.main->lineBText(), QString("1.00"));
    SpectrumModel::getInstance()->modemBOption()->setIsTurnOn(false);
    f.chart->setSeries({makeSeries(0, flat(4)), makeSeries(1, flat(2))});
    f.chart->showMeasureByX(330, f.main);
    QCOMPARE(f.main->frequencyText(), QString("606.00"));
    QCOMPARE(f.main->lineAText(), QString("4.00"));
    QCOMPARE(f.main->lineBText(), QString("1.00"));
}

void TestLineChartMapping::markersKeepTheirReadouts() {
    ChartFixture f;
    f.chart->setSeries({makeSeries(0, flat(3)), makeSeries(1, flat(1))});
    // Before any touch: marker A lands on the highlight's initial place, and the main read-out reads there too.
    f.chart->setBtnAPosition();
    QCOMPARE(f.lineA->x(), 0.0);
    QCOMPARE(f.dispA->frequencyText(), QString("573.00"));
    QCOMPARE(f.dispA->lineAText(), QString("3.00"));
    f.chart->updateMarkersDisplay();
    QCOMPARE(f.main->frequencyText(), f.dispA->frequencyText());
    QCOMPARE(f.main->lineAText(), QString("3.00"));

    f.highlight->setX(270);
    f.chart->setBtnBPosition();
    QCOMPARE(f.dispB->frequencyText(), QString("600.00"));

    // New sweeps leave the markers in place, and updateMarkersDisplay reads the new values there.
    // -0.125 is exact in binary, a true tie, and the display rounds it away from zero to -0.13.
    f.chart->setSeries({makeSeries(0, flat(3.25)), makeSeries(1, flat(-0.125))});
    f.chart->updateMarkersDisplay();
    QCOMPARE(f.dispA->lineAText(), QString("3.25"));
    QCOMPARE(f.dispB->lineBText(), QString("-0.13"));

    f.chart->clearMarkersDisplay();
    for (MeasureDisplay* d : {f.main, f.dispA, f.dispB}) {
        QVERIFY(d->frequencyText().isEmpty());
        QVERIFY(d->lineAText().isEmpty());
        QVERIFY(d->lineBText().isEmpty());
    }
    // Clearing empties the texts but not the places of the markers, so the next update fills the
    // read-outs again from the same positions.
    f.chart->updateMarkersDisplay();
    QCOMPARE(f.dispA->frequencyText(), QString("573.00"));
    QCOMPARE(f.dispB->lineAText(), QString("3.25"));
    QVERIFY(f.chart->showLineA() && f.chart->showLineB());
}

void TestLineChartMapping::widthChangeRescalesPositions() {
    ChartFixture f;
    // Where the fixture's markers stand once creation is complete: A just inside the left edge, B
    // at the right edge.
    QCOMPARE(f.lineA->x(), 0.5);
    QCOMPARE(f.lineB->x(), 600.0);
    LineSeries* a = makeSeries(0, flat(3));
    f.chart->setSeries({a});
    f.highlight->setX(200);
    // Positions scale by 900 / 600 = 1.5: the highlight goes from 200 to 300, B from 600 to 900
    // and A from 0.5 to 0.75. The chart takes up the new width later, so the test waits for it.
    f.plot->setWidth(900);
    QTRY_COMPARE(f.chart->chartWid(), 900.0);
    QCOMPARE(f.highlight->x(), 300.0);
    QCOMPARE(f.lineB->x(), 900.0);
    QCOMPARE(f.lineA->x(), 0.75);
    QVERIFY(a->pathText().endsWith("L 900 120 "));
    // The stored width must follow, because the next resize scales from it.
    QCOMPARE(f.chart->oldChartWidth(), 900.0);
    // The grid is drawn anew without piling up: still two paths, with the cross at half of 900.
    QVERIFY(f.chart->grid()->childItems().size() == 2);
    QVERIFY(qobject_cast<StrokePath*>(f.chart->grid()->childItems()[1])->path().startsWith("M 450 0 "));
}

void TestLineChartMapping::mouseDrivesTheReadout() {
    ChartFixture f;
    QCOMPARE(f.plot->inputMode(), ChartPlotArea::InputMode::Mouse);
    f.window.show();
    // Mouse events go through the window, so it has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.chart->setSeries({makeSeries(0, flat(3)), makeSeries(1, flat(1))});
    // The plot sits at 100, 100 in the window, and the mouse functions take window coordinates.
    const QPoint origin = f.plot->mapToScene(QPointF(0, 0)).toPoint();
    QTest::mousePress(&f.window, Qt::LeftButton, {}, origin + QPoint(270, 50));
    QVERIFY(f.chart->onTouch());
    QTest::mouseMove(&f.window, origin + QPoint(330, 60));
    QTest::mouseRelease(&f.window, Qt::LeftButton, {}, origin + QPoint(330, 60));
    QVERIFY(!f.chart->onTouch());
    // The read-out follows the drag to its end: 330 units is 573 + 33 = 606 MHz, not the 600 MHz
    // of the press.
    QCOMPARE(f.main->frequencyText(), QString("606.00"));
    QCOMPARE(f.main->lineAText(), QString("3.00"));
    QCOMPARE(f.main->lineBText(), QString("1.00"));
    QVERIFY(f.highlight->isVisible());
    QCOMPARE(f.highlight->x(), 330.0);
}

void TestLineChartMapping::alertColours_data() {
    QTest::addColumn<QString>("level");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("OK") << "OK" << QColor(0x6C, 0xD7, 0x00);
    QTest::newRow("WARNING") << "WARNING" << QColor(0xFF, 0xFF, 0x00);
    QTest::newRow("ALERT") << "ALERT" << QColor(0xEE, 0x00, 0x00);
    QTest::newRow("N_A") << "N_A" << QColor(0x99, 0x99, 0x99);
    // An empty level falls back to the same grey as N_A.
    QTest::newRow("empty") << "" << QColor(0x99, 0x99, 0x99);
}

void TestLineChartMapping::alertColours() {
    QFETCH(QString, level);
    QFETCH(QColor, colour);
    AlertLevelCircle circle(level);
    QCOMPARE(circle.color(), colour);
    QCOMPARE(circle.radius(), 3.0);
    // Dots, when on, sit on the drawn points.
    LineSeries series(0);
    series.setShowDot(true);
    auto list = std::make_shared<ChartDotList>();
    list->emplace_back(2, 3, level);
    list->emplace_back(4, NaN, "N_A");
    list->emplace_back(5, 6, level);
    series.drawLine(list, 10);
    // Three points but two circles: the one without a y gets none.
    QCOMPARE(series.dotHolder()->childItems().size(), 2);
    auto* dot = qobject_cast<AlertLevelCircle*>(series.dotHolder()->childItems().first());
    // The item's position is the point itself, not shifted by the radius of 3.
    QCOMPARE(dot->position(), QPointF(2, 3));
    QCOMPARE(dot->color(), colour);
}

QTEST_MAIN(TestLineChartMapping)
#include "tst_linechartmapping.moc"
