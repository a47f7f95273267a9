// Fit (the vertical scale that shows the traces, from the offered lists) and the off-scale test.
#include "SettingValueLists.h"
#include "utils/navigation/OffScale.h"
#include "utils/navigation/ScaleFit.h"
#include "utils/navigation/ScaleSteps.h"

#include <QTest>

// addColumn() and QFETCH need the enum to be known as a metatype.
Q_DECLARE_METATYPE(OffScale::Side)

class TestScaleFit : public QObject {
    Q_OBJECT

private slots:
    void fitRange_data();
    void fitRange();
    void fitPoints();
    void offScale_data();
    void offScale();
};

namespace {
const QList<double> units = ScaleSteps::valuesOf(SettingValueLists::vUnit());
const QList<double> centres = ScaleSteps::valuesOf(SettingValueLists::vCenter());

// Points lie 1 MHz apart, because size() is read before each point is added: three amplitudes from
// 598 on stand at 598, 599 and 600.
PointList flatAt(const QList<double>& amplitudes, double firstFrequency = 600) {
    PointList out;
    for (double a : amplitudes)
        out.emplace_back(firstFrequency + double(out.size()), a, QStringLiteral("OK"));
    return out;
}
} // namespace

// A unit and centre show a range that stays within 4.5 units of the centre on both sides: ten
// divisions less half a one at each edge. The smallest unit that manages this is expected, then
// the centre nearest the range's middle, and on a tie the first.
void TestScaleFit::fitRange_data() {
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("vUnit");
    QTest::addColumn<double>("vCenter");
    QTest::addColumn<bool>("fits");
    // 0 to 3 needs 0.34 a division: 0.4 is not offered; at 0.5 the centres 1 and 2 both show it with
    // half a division to spare, as near the middle: the first.
    QTest::newRow("the lost traces at 0 to 3") << 0.0 << 3.0 << 0.5 << 1.0 << true;
    // Centre 20 needs 3 / 4.5 = 0.67 a division, so the offered 0.7; centre 25 would need 5 / 4.5
    // = 1.11.
    QTest::newRow("above: no centre between 20 and 25 until 0.7") << 20.0 << 23.0 << 0.7 << 20.0 << true;
    QTest::newRow("below: -5 reaches at 0.7") << -8.0 << -6.0 << 0.7 << -5.0 << true;
    // The span of 26 exceeds the 18 that 2 a division can hold. A choice still comes back, with
    // the centre at the middle, (-12 + 14) / 2 = 1, and fits false.
    QTest::newRow("straddling, too wide for 2 a division") << -12.0 << 14.0 << 2.0 << 1.0 << false;
    // At 2 a division the centre must be at least 10.9 - 9 = 1.9 and at most -7 + 9 = 2, which
    // leaves 2.
    QTest::newRow("wide but within 18: one centre reaches") << -7.0 << 10.9 << 2.0 << 2.0 << true;
    QTest::newRow("flat, near a centre: the smallest unit") << 2.7 << 2.7 << 0.1 << 3.0 << true;
    QTest::newRow("flat between 5 and 10") << 7.5 << 7.5 << 0.6 << 5.0 << true;
    QTest::newRow("exactly half a division from both edges") << -0.25 << 4.25 << 0.5 << 2.0 << true;
    QTest::newRow("a hair past that margin") << -0.26 << 4.25 << 0.6 << 2.0 << true;
    // Centre 30 reaches 30 + 9 = 39 at most, short of 40, so the result is the nearest centre with
    // fits false.
    QTest::newRow("above every centre") << 40.0 << 41.0 << 2.0 << 30.0 << false;
    QTest::newRow("below every centre") << -30.0 << -29.0 << 2.0 << -10.0 << false;
}

void TestScaleFit::fitRange() {
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, vUnit);
    QFETCH(double, vCenter);
    QFETCH(bool, fits);
    const ScaleFit::Choice c = ScaleFit::fit(ScaleFit::Range{low, high}, units, centres);
    QCOMPARE(c.vUnit, vUnit);
    QCOMPARE(c.vCenter, vCenter);
    QCOMPARE(c.fits, fits);
    if (fits) {
        // What the chart then shows holds the range with the margin.
        QVERIFY(low >= c.vCenter - 4.5 * c.vUnit - 1e-9);
        // The 1e-9 lets a range that ends right on the margin pass despite rounding.
        QVERIFY(high <= c.vCenter + 4.5 * c.vUnit + 1e-9);
        // And no smaller offered unit would.
        for (double u : units) {
            if (u >= c.vUnit)
                continue;
            // Each smaller unit is tried with every offered centre, so the choice is proved
            // smallest independently of the expected values in the row.
            for (double centre : centres)
                QVERIFY(!(low >= centre - 4.5 * u && high <= centre + 4.5 * u));
        }
    }
}

void TestScaleFit::fitPoints() {
    // Only what the chart draws counts: amplitudes of points in the visible frequency range.
    const PointList a = flatAt({1, qQNaN(), 2, 3});    // 600 ... 603
    const PointList b = flatAt({-100, 2.5, 100}, 598); // 598, 599, 600: only 100 counts
    const PointList far = flatAt({2.5, 80}, 700);      // outside
    auto range = ScaleFit::amplitudeRange({&a, &far}, 573, 633);
    QVERIFY(range);
    QCOMPARE(range->low, 1.0);
    QCOMPARE(range->high, 3.0);
    // A null pointer is a line that is off and is passed over. The view starts at 599.5, so the
    // -100 at 598 does not lower the range.
    range = ScaleFit::amplitudeRange({&a, &b, nullptr}, 599.5, 633);
    QVERIFY(range);
    QCOMPARE(range->high, 100.0);
    QCOMPARE(range->low, 1.0);

    // The middle of 1 to 3 is 2, and 0.3 reaches 4.5 * 0.3 = 1.35 to each side, enough for the 1
    // needed; 0.2 would reach only 0.9.
    auto choice = ScaleFit::fit({&a}, 573, 633, units, centres);
    QVERIFY(choice);
    QCOMPARE(*choice, (ScaleFit::Choice{0.3, 2, true}));

    // Nothing to fit: no line on, only missing amplitudes, nothing in range.
    const PointList gaps = flatAt({qQNaN(), qQNaN()});
    QVERIFY(!ScaleFit::fit({}, 573, 633, units, centres));
    QVERIFY(!ScaleFit::fit({&gaps}, 573, 633, units, centres));
    QVERIFY(!ScaleFit::fit({&far}, 573, 633, units, centres));
}

void TestScaleFit::offScale_data() {
    QTest::addColumn<QList<double>>("amplitudes");
    QTest::addColumn<OffScale::Side>("side");
    // The plot shows 5 to 15 (V. Center 10, V. Unit 1).
    QTest::newRow("traces at 0 to 3 are below") << QList<double>{0, 3, 1.5} << OffScale::Side::Below;
    QTest::newRow("wholly above") << QList<double>{16, 20, 15.01} << OffScale::Side::Above;
    QTest::newRow("one point on the plot") << QList<double>{0, 3, 7} << OffScale::Side::None;
    QTest::newRow("touching the top edge is drawn") << QList<double>{20, 15} << OffScale::Side::None;
    QTest::newRow("touching the bottom edge is drawn") << QList<double>{5, 1} << OffScale::Side::None;
    QTest::newRow("above and below: the trace crosses the plot")
        << QList<double>{0, 20} << OffScale::Side::None;
    QTest::newRow("gaps are left out") << QList<double>{qQNaN(), 2, qQNaN()} << OffScale::Side::Below;
    QTest::newRow("nothing to draw") << QList<double>{qQNaN()} << OffScale::Side::None;
    QTest::newRow("no points") << QList<double>{} << OffScale::Side::None;
}

void TestScaleFit::offScale() {
    QFETCH(QList<double>, amplitudes);
    QFETCH(OffScale::Side, side);
    // The points start at 600, well inside 573 to 633, so the amplitudes alone decide, held
    // against the plot's edges 5 and 15.
    QCOMPARE(OffScale::of(flatAt(amplitudes), 573, 633, 5, 15), side);
}

QTEST_APPLESS_MAIN(TestScaleFit)
#include "tst_scalefit.moc"
