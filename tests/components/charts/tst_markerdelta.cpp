/*
 * Checks the difference between two markers, first as a plain calculation on two sets of values
 * and then through an object that listens to two read-outs. Each text is B minus A with two
 * decimals, or empty when its line is off or a value is missing. The object shows texts only once
 * both markers are placed, and afterwards follows changes in the read-outs and line switches.
 */
#include "MarkerDelta.h"
#include "MeasureDisplay.h"

#include <QSignalSpy>
#include <QTest>

class TstMarkerDelta : public QObject {
    Q_OBJECT

private slots:
    void compute_data();
    void compute();
    void followsTheReadouts();
};

// In the first row 603 - 597 gives 6.00, -4 - (-10) gives 6.00 and -13 - (-12.5) gives -0.50.
void TstMarkerDelta::compute_data() {
    QTest::addColumn<double>("fA");
    QTest::addColumn<double>("aA");
    QTest::addColumn<double>("bA");
    QTest::addColumn<double>("fB");
    QTest::addColumn<double>("aB");
    QTest::addColumn<double>("bB");
    QTest::addColumn<bool>("lineAOn");
    QTest::addColumn<bool>("lineBOn");
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("lineA");
    QTest::addColumn<QString>("lineB");
    const double NaN = qQNaN();
    QTest::newRow("both lines") << 597.0 << -10.0 << -12.5 << 603.0 << -4.0 << -13.0 << true << true << "6.00"
                                << "6.00"
                                << "-0.50";
    // The sign is kept, so a marker B to the left of A gives a negative frequency difference.
    QTest::newRow("B left of A") << 603.0 << 1.0 << 2.0 << 597.25 << 0.5 << 2.0 << true << true << "-5.75"
                                 << "-0.50"
                                 << "0.00";
    // 0.125 is exact in binary, so these are true halves and rounding goes to 0.13 and -0.13.
    QTest::newRow("halves away from zero")
        << 600.0 << 0.0 << 0.0 << 600.125 << -0.125 << 0.125 << true << true << "0.13"
        << "-0.13"
        << "0.13";
    // The difference is about -0.001, which must not appear as -0.00.
    QTest::newRow("tiny negative is 0.00")
        << 600.0 << 1.0 << 1.0 << 600.0 << 0.999 << 1.0 << true << true << "0.00"
        << "0.00"
        << "0.00";
    QTest::newRow("line B off") << 597.0 << -10.0 << -12.5 << 603.0 << -4.0 << -13.0 << true << false
                                << "6.00"
                                << "6.00"
                                << "";
    QTest::newRow("line A off") << 597.0 << -10.0 << -12.5 << 603.0 << -4.0 << -13.0 << false << true
                                << "6.00"
                                << ""
                                << "-0.50";
    QTest::newRow("no amplitude at A")
        << 597.0 << NaN << -12.5 << 603.0 << -4.0 << -13.0 << true << true << "6.00"
        << ""
        << "-0.50";
    QTest::newRow("no amplitude at B")
        << 597.0 << -10.0 << -12.5 << 603.0 << -4.0 << NaN << true << true << "6.00"
        << "6.00"
        << "";
    // Cleared read-outs have NaN everywhere and must give empty texts, not the word nan.
    QTest::newRow("cleared read-outs") << NaN << NaN << NaN << NaN << NaN << NaN << true << true << ""
                                       << ""
                                       << "";
}

void TstMarkerDelta::compute() {
    QFETCH(double, fA);
    QFETCH(double, aA);
    QFETCH(double, bA);
    QFETCH(double, fB);
    QFETCH(double, aB);
    QFETCH(double, bB);
    QFETCH(bool, lineAOn);
    QFETCH(bool, lineBOn);
    QFETCH(QString, frequency);
    QFETCH(QString, lineA);
    QFETCH(QString, lineB);
    const auto t = MarkerDelta::compute({fA, aA, bA}, {fB, aB, bB}, lineAOn, lineBOn);
    QCOMPARE(t.frequency, frequency);
    QCOMPARE(t.lineA, lineA);
    QCOMPARE(t.lineB, lineB);
}

// The object recomputes when a read-out is refilled, and stays empty until both markers are placed.
void TstMarkerDelta::followsTheReadouts() {
    // Declared before the delta that points to them, so they are destroyed after it.
    MeasureDisplay a, b;
    MarkerDelta delta;
    delta.setMarkerA(&a);
    delta.setMarkerB(&b);
    delta.setLineAOn(true);
    delta.setLineBOn(true);
    a.setFrequency(600);
    a.setLineAValue(-3);
    a.setLineBValue(-4);
    b.setFrequency(612);
    b.setLineAValue(-1);
    b.setLineBValue(-8);

    // One placed marker is not enough, although both read-outs already hold values.
    delta.setPlacedA(true);
    QVERIFY(!delta.active());
    QCOMPARE(delta.frequencyText(), QString());

    QSignalSpy changed(&delta, &MarkerDelta::textsChanged);
    delta.setPlacedB(true);
    QVERIFY(delta.active());
    // One signal covers all three texts.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(delta.frequencyText(), QStringLiteral("12.00"));
    QCOMPARE(delta.lineAText(), QStringLiteral("2.00"));
    QCOMPARE(delta.lineBText(), QStringLiteral("-4.00"));

    // -2.5 - (-3) gives 0.50, without any call on the delta itself.
    b.setLineAValue(-2.5);
    QCOMPARE(delta.lineAText(), QStringLiteral("0.50"));

    delta.setLineBOn(false);
    QCOMPARE(delta.lineBText(), QString());

    // Both markers still count as placed; the texts vanish because the values are gone.
    b.clear();
    QCOMPARE(delta.frequencyText(), QString());
    QCOMPARE(delta.lineAText(), QString());
}

QTEST_MAIN(TstMarkerDelta)
#include "tst_markerdelta.moc"
