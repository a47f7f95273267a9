/*
 * Checks how ReferenceDelta reads a reference trace at a given frequency and how it subtracts that
 * from a measured amplitude. The reading is tested on its own from data rows, the difference with
 * a few direct calls. NaN is the answer when either value is missing.
 */
#include "utils/measure/ReferenceDelta.h"

#include <QTest>
#include <cmath>

// Δ ref: the reference interpolated between its points, nothing outside its range.
class TestReferenceDelta : public QObject {
    Q_OBJECT

private slots:
    void amplitudeAt_data();
    void amplitudeAt();
    void delta();
};

void TestReferenceDelta::amplitudeAt_data() {
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("expected"); // NaN: empty
    // Reference: 600 -> 1, 601 -> 3, 603 -> -1, 604 -> NaN, 605 -> 2.
    QTest::newRow("on a point") << 601.0 << 3.0;
    QTest::newRow("first point") << 600.0 << 1.0;
    QTest::newRow("last point") << 605.0 << 2.0;
    QTest::newRow("between, a quarter") << 600.25 << 1.5;
    // Weights follow distance: 602.5 is three quarters of the way from 601 to 603, so 3 + 0.75 *
    // (-1 - 3) = 0.
    QTest::newRow("between, uneven spacing") << 602.5 << 0.0;
    QTest::newRow("below the range") << 599.99 << qQNaN();
    QTest::newRow("above the range") << 605.01 << qQNaN();
    // One missing neighbour is enough to leave the value empty; nothing is drawn across the gap
    // from 603 to 605.
    QTest::newRow("next to a point without amplitude") << 603.5 << qQNaN();
    QTest::newRow("a point without amplitude") << 604.0 << qQNaN();
    QTest::newRow("nan") << qQNaN() << qQNaN();
}

void TestReferenceDelta::amplitudeAt() {
    QFETCH(double, frequency);
    QFETCH(double, expected);
    const PointList ref{{600, 1, "OK"}, {601, 3, "OK"}, {603, -1, "OK"}, {604, qQNaN(), ""}, {605, 2, "OK"}};
    const double got = ReferenceDelta::amplitudeAt(ref, frequency);
    if (std::isnan(expected))
        QVERIFY2(std::isnan(got), qPrintable(QString::number(got)));
    else
        QCOMPARE(got, expected);
}

void TestReferenceDelta::delta() {
    const PointList ref{{600, 1, "OK"}, {602, 5, "OK"}};
    // Halfway between 1 and 5 the reference is 3, and 4.5 - 3 = 1.5: measured less reference, so
    // positive means above it.
    QCOMPARE(ReferenceDelta::delta(601, 4.5, ref), 1.5);
    QCOMPARE(ReferenceDelta::delta(602, 5, ref), 0.0);
    QVERIFY(std::isnan(ReferenceDelta::delta(601, qQNaN(), ref)));
    QVERIFY(std::isnan(ReferenceDelta::delta(610, 1, ref)));
    QVERIFY(std::isnan(ReferenceDelta::delta(601, 1, {})));
}

QTEST_APPLESS_MAIN(TestReferenceDelta)
#include "tst_referencedelta.moc"
