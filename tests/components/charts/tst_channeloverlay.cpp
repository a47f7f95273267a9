/*
 * Checks how spectrum points become channel bands, first through the overlay's static functions
 * and then through a live chart. channelOf puts a frequency on the grid, channelTints keeps the
 * worst level per channel, and bandsInView cuts the channels to the visible range and scales them
 * to the item's width. followsTheChart covers the same path end to end by changing SpectrumModel
 * and reading the bands back. That model is a singleton whose settings outlive the function, so
 * both lines are switched off at its end.
 */
#include "ChannelOverlay.h"
#include "LineSeries.h"
#include "MeasureDisplay.h"
#include "SpectrumLineChartHelper.h"
#include "model/SpectrumModel.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

using Rank = ChannelOverlay::Rank;

namespace {

// A fixed sweep over 591..615 MHz (channels 89..96 edges at 588, 594, 600, 606, 612): every level
// once, an edge point, a NaN frequency, a point below the grid and an unknown level alone.
PointList fixedSweep() {
    return {
        {50, -1, QStringLiteral("ALERT")},      // below 54: no channel
        {591, -1, QStringLiteral("OK")},        // 588-594
        {593.9, -1, QStringLiteral("WARNING")}, // 588-594: worst is WARNING
        {594, -1, QStringLiteral("OK")},        // 594-600 (an edge belongs above)
        {599.5, -1, QStringLiteral("OK")},      // 594-600
        {600, -1, QStringLiteral("N_A")},       // 600-606
        {603, -1, QStringLiteral("ALERT")},     // 600-606: ALERT over everything
        {604, -1, QStringLiteral("WARNING")},   // 600-606
        {qQNaN(), -1, QStringLiteral("ALERT")}, // no frequency: ignored
        {607, qQNaN(), QStringLiteral("N_A")},  // 606-612: unknown only, grey
        {615, -1, QStringLiteral("=cmd")},      // 612-618: hostile text is just unknown
    };
}

} // namespace

class TstChannelOverlay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("tst_channeloverlay"));
    }
    void channelOf_data();
    void channelOf();
    void tintsOfAFixedSweep();
    void worstOverBothLines();
    void bandsInView();
    void followsTheChart();
    void qmlLookLoads();
};

// Qt Test calls this first and then runs channelOf once per row. The rows fit channel =
// floor((frequency - 54) / 6): 603 gives 549 / 6 = 91.5, so channel 91, whose lower edge is 54 +
// 91 * 6 = 600. A lower edge belongs to its own channel, and -1 means no channel.
void TstChannelOverlay::channelOf_data() {
    QTest::addColumn<double>("frequency");
    QTest::addColumn<int>("channel");
    QTest::newRow("first edge") << 54.0 << 0;
    QTest::newRow("just below the next edge") << 59.999 << 0;
    QTest::newRow("next edge") << 60.0 << 1;
    QTest::newRow("603 MHz") << 603.0 << 91;
    QTest::newRow("below the grid") << 53.99 << -1;
    QTest::newRow("NaN") << qQNaN() << -1;
    QTest::newRow("infinity") << qInf() << -1;
}

void TstChannelOverlay::channelOf() {
    QFETCH(double, frequency);
    QFETCH(int, channel);
    QCOMPARE(ChannelOverlay::channelOf(frequency), channel);
}

void TstChannelOverlay::tintsOfAFixedSweep() {
    const PointList sweep = fixedSweep();
    const auto tints = ChannelOverlay::channelTints({&sweep});
    // Channels come out in rising order, and one without points is left out. 591 and 593.9 share
    // channel 89, where WARNING beats OK; channel 91 is ALERT although N_A comes before it and
    // WARNING after.
    const std::vector<ChannelOverlay::ChannelTint> expected{
        {89, ChannelOverlay::Warning}, {90, ChannelOverlay::Ok},      {91, ChannelOverlay::Alert},
        {92, ChannelOverlay::Unknown}, {93, ChannelOverlay::Unknown},
    };
    // The size goes first because a failed QCOMPARE leaves the function, so the loop cannot index
    // past the end of expected.
    QCOMPARE(tints.size(), expected.size());
    for (std::size_t i = 0; i < tints.size(); ++i) {
        QCOMPARE(tints[i].channel, expected[i].channel);
        QCOMPARE(tints[i].rank, expected[i].rank);
    }
    QCOMPARE(ChannelOverlay::colorFor(ChannelOverlay::Warning), QColor(0xFF, 0xFF, 0x00));
    QCOMPARE(ChannelOverlay::colorFor(ChannelOverlay::Unknown), QColor(0x99, 0x99, 0x99));
}

// The worse level is in b for channel 91 (601) and in a for channel 92 (610), so taking just the
// first or the last line would fail. The null pointer between them has to be skipped.
void TstChannelOverlay::worstOverBothLines() {
    const PointList a{{601, 0, QStringLiteral("OK")}, {610, 0, QStringLiteral("ALERT")}};
    const PointList b{{601, 0, QStringLiteral("WARNING")}, {610, 0, QStringLiteral("OK")}};
    const auto tints = ChannelOverlay::channelTints({&a, nullptr, &b});
    QCOMPARE(tints.size(), std::size_t(2));
    QCOMPARE(tints[0].rank, ChannelOverlay::Warning);
    QCOMPARE(tints[1].rank, ChannelOverlay::Alert);
}

// 573..633 MHz on 600 units: 10 units per MHz; the view cuts the channels at 570 and 630.
void TstChannelOverlay::bandsInView() {
    const std::vector<ChannelOverlay::ChannelTint> tints{{91, ChannelOverlay::Alert}};
    const auto bands = ChannelOverlay::bandsInView(tints, 573, 633, 600);
    QCOMPARE(bands.size(), std::size_t(11));
    QCOMPARE(bands.front().lowEdge, 570.0);
    QCOMPARE(bands.front().x, 0.0);
    // lowEdge keeps the real channel edge while x and width are cut to the view: 570-576 shows
    // from 573, so 3 * 10 = 30 units, and startsAtEdge is false because the edge lies left of the
    // view.
    QCOMPARE(bands.front().width, 30.0);
    QVERIFY(!bands.front().startsAtEdge);
    QCOMPARE(bands[5].lowEdge, 600.0);
    QCOMPARE(bands[5].x, 270.0);
    QCOMPARE(bands[5].width, 60.0);
    QCOMPARE(bands[5].rank, ChannelOverlay::Alert);
    QVERIFY(bands[5].startsAtEdge);
    QCOMPARE(bands[4].rank, ChannelOverlay::NoPoints);
    QCOMPARE(bands.back().lowEdge, 630.0);
    QCOMPARE(bands.back().x + bands.back().width, 600.0);

    QVERIFY(ChannelOverlay::bandsInView(tints, 633, 573, 600).empty());
    QVERIFY(ChannelOverlay::bandsInView(tints, 573, 633, 0).empty());
    // A view entirely below the grid.
    QVERIFY(ChannelOverlay::bandsInView(tints, 10, 40, 600).empty());
}

// The overlay over a real chart: the tints follow the series given to the chart and the model's
// scale, and a switched-off line has no say.
void TstChannelOverlay::followsTheChart() {
    QQuickWindow window;
    window.resize(800, 600);
    SpectrumModel* model = SpectrumModel::getInstance();
    // The view spans five horizontal units either side of the centre: 603 - 5 * 6 = 573 and 603 +
    // 5 * 6 = 633.
    model->setCenterFrequency(603);
    model->setHUnit(6);
    model->modemAOption()->setIsTurnOn(true);
    model->modemBOption()->setIsTurnOn(false);

    auto* chart = new SpectrumLineChartHelper(window.contentItem());
    chart->setSize(QSizeF(800, 600));
    auto* plot = new ChartPlotArea(chart);
    plot->setSize(QSizeF(600, 400));
    auto* holder = new QQuickItem(plot);
    chart->setAppModel(model);
    chart->setChart(plot);
    chart->setGrid(new QQuickItem(plot));
    chart->setSeriesHolder(holder);
    chart->setVLabelBar(new QQuickItem(chart));
    chart->setHighlightBox(new QQuickItem(plot));
    chart->setLineA(new QQuickItem(plot));
    chart->setLineB(new QQuickItem(plot));
    chart->setMeasureDisp(new MeasureDisplay(chart));
    chart->setDispA(new MeasureDisplay(chart));
    chart->setDispB(new MeasureDisplay(chart));
    // No QML engine creates this chart, so completion has to be signalled by hand. The cast uses
    // the public QQmlParserStatus interface, since QQuickItem declares the method protected.
    static_cast<QQmlParserStatus*>(chart)->componentComplete();
    QTRY_VERIFY(chart->isCreationComplete());

    // A sibling of the plot area, the same size.
    ChannelOverlay overlay(chart);
    // overlay is a local declared after window, so it is destroyed first and leaves its parent. In
    // the other order the window's item tree would delete an object that lives on the stack.
    overlay.setSize(QSizeF(600, 400));
    overlay.setChart(chart);

    auto* a = new LineSeries(0);
    a->setDataProvider(std::make_shared<PointList>(fixedSweep()));
    auto* b = new LineSeries(1);
    b->setDataProvider(std::make_shared<PointList>(PointList{{597, 0, QStringLiteral("ALERT")}}));
    chart->setSeries({a, b});

    // Exact comparison of doubles works because the edges are whole numbers. A visible band
    // without points yields an empty string, which keeps it apart from an edge outside the view.
    auto levelAt = [&overlay](double lowEdge) {
        for (const QVariant& v : overlay.bands()) {
            const QVariantMap m = v.toMap();
            if (m.value(QStringLiteral("lowEdge")).toDouble() == lowEdge)
                return m.value(QStringLiteral("level")).toString();
        }
        return QStringLiteral("<not in view>");
    };
    // 573..633 in view: channels 570 to 630.
    QCOMPARE(overlay.bands().size(), 11);
    QCOMPARE(levelAt(570), QString());
    QCOMPARE(levelAt(588), QStringLiteral("WARNING"));
    QCOMPARE(levelAt(594), QStringLiteral("OK")); // line B's ALERT at 597 is off
    QCOMPARE(levelAt(600), QStringLiteral("ALERT"));
    QCOMPARE(levelAt(606), QStringLiteral("N_A"));

    model->modemBOption()->setIsTurnOn(true);
    // No event loop runs between the switch and this read, so the bands have to be current as soon
    // as the setter returns.
    QCOMPARE(levelAt(594), QStringLiteral("ALERT"));

    model->setHUnit(1); // 598..608
    QCOMPARE(overlay.bands().size(), 3);
    QCOMPARE(levelAt(588), QStringLiteral("<not in view>"));
    QCOMPARE(overlay.bands().first().toMap().value(QStringLiteral("x")).toDouble(), 0.0);

    overlay.setWidth(300);
    // 300 units over 10 MHz is 30 per MHz, and the last channel shows 606-608, so 2 * 30 = 60; at
    // the old width it would be 120.
    QCOMPARE(overlay.bands().last().toMap().value(QStringLiteral("width")).toDouble(), 60.0);

    model->setHUnit(6);
    model->modemBOption()->setIsTurnOn(false);
    QCOMPARE(levelAt(594), QStringLiteral("OK"));

    // Fresh line options (a new home screen): switching the new line B on counts at once.
    model->setModemBOption(new ModemOptionsVO(ModemOptionsVO::MODEM_B, model));
    QCoreApplication::processEvents();
    // The replaced option was left off, so the ALERT below shows that the overlay now follows the
    // new option object.
    model->modemBOption()->setIsTurnOn(true);
    QCOMPARE(levelAt(594), QStringLiteral("ALERT"));

    model->modemBOption()->setIsTurnOn(false);
    model->modemAOption()->setIsTurnOn(false);
}

void TstChannelOverlay::qmlLookLoads() {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine,
                            QUrl(QStringLiteral("qrc:/Ambrelix/components/charts/ChannelOverlay.qml")));
    // create() returns null on a load error, which errorString() then explains. item is declared
    // after engine and so is destroyed before it.
    std::unique_ptr<QObject> item(component.create());
    QVERIFY2(item, qPrintable(component.errorString()));
    QVERIFY(qobject_cast<ChannelOverlay*>(item.get()));
}

QTEST_MAIN(TstChannelOverlay)
#include "tst_channeloverlay.moc"
