// Where gestures take the scale settings: always to a value the controls offer, held at each list's
// ends.
#include "SettingValueLists.h"
#include "utils/navigation/ScaleSteps.h"

#include <QTest>

// Table-driven checks of the ScaleSteps functions against the lists the settings provide, so a
// change to an offered list can move the expected numbers. Each gesture has a _data slot, and the
// slot of the same name fetches its columns by name and type; a number in a row must therefore
// have its column's type, such as 6.0 for a double.
class TestScaleSteps : public QObject {
    Q_OBJECT

private slots:
    void pinch_data();
    void pinch();
    void wheel_data();
    void wheel();
    void hCenterDrag_data();
    void hCenterDrag();
    void vCenterDrag_data();
    void vCenterDrag();
    void everyResultIsOffered();
};

namespace {
// Reads the values by field name from the settings' own lists, so the nearest entry and the ends
// in the tables below depend on them.
QList<double> list(const QString& field) {
    return ScaleSteps::valuesOf(SettingValueLists::forField(field));
}
} // namespace

// The expected unit is the start divided by the scale, taken to an offered value: 24 / 8 = 3.
void TestScaleSteps::pinch_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("unit");
    QTest::newRow("h: fingers apart twice as far, half the unit") << "hUnit" << 6.0 << 2.0 << 3.0;
    QTest::newRow("h: fingers closer, twice the unit") << "hUnit" << 6.0 << 0.5 << 12.0;
    // 6 / 1.15 is about 5.2, still nearer to 6 than to 3.
    QTest::newRow("h: a small tremble keeps the unit") << "hUnit" << 6.0 << 1.15 << 6.0;
    QTest::newRow("h: a wide spread walks several entries") << "hUnit" << 24.0 << 8.0 << 3.0;
    QTest::newRow("h: past the small end stays at 1") << "hUnit" << 2.0 << 10.0 << 1.0;
    QTest::newRow("h: at the small end") << "hUnit" << 1.0 << 3.0 << 1.0;
    QTest::newRow("h: past the large end stays at 24") << "hUnit" << 12.0 << 0.1 << 24.0;
    // Zero can't be divided by and NaN has no nearest entry; both must give back the starting
    // unit.
    QTest::newRow("h: no distance yet") << "hUnit" << 6.0 << 0.0 << 6.0;
    QTest::newRow("h: NaN scale") << "hUnit" << 6.0 << qQNaN() << 6.0;
    // 0.5 / 1.25 = 0.4 lies between 0.3 and 0.5, and the larger is expected. In the next row 0.25
    // likewise goes up to 0.3.
    QTest::newRow("v: 0.4 is not offered, 0.5 stays") << "vUnit" << 0.5 << 1.25 << 0.5;
    QTest::newRow("v: half of 0.5 is nearest 0.3") << "vUnit" << 0.5 << 2.0 << 0.3;
    QTest::newRow("v: to the small end") << "vUnit" << 0.3 << 5.0 << 0.1;
    QTest::newRow("v: past the large end stays at 2") << "vUnit" << 1.0 << 0.2 << 2.0;
    QTest::newRow("v: from 1 to 1.1, the next entry") << "vUnit" << 1.0 << 0.91 << 1.1;
}

void TestScaleSteps::pinch() {
    QFETCH(QString, field);
    QFETCH(double, start);
    QFETCH(double, scale);
    QFETCH(double, unit);
    QCOMPARE(ScaleSteps::unitForPinch(list(field), start, scale), unit);
}

// A notch is one list entry, not a factor: positive notches walk to smaller units, negative ones
// to larger.
void TestScaleSteps::wheel_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("notches");
    QTest::addColumn<double>("unit");
    QTest::newRow("h: one notch away zooms in") << "hUnit" << 6.0 << 1 << 3.0;
    QTest::newRow("h: two notches back zoom out") << "hUnit" << 6.0 << -2 << 12.0;
    QTest::newRow("h: at the small end") << "hUnit" << 1.0 << 1 << 1.0;
    QTest::newRow("h: past the large end") << "hUnit" << 21.0 << -5 << 24.0;
    // 4 is nearest to 3, and one entry up from 3 is 6.
    QTest::newRow("h: a value off the list steps from its nearest") << "hUnit" << 4.0 << -1 << 6.0;
    QTest::newRow("v: skips the missing 0.4") << "vUnit" << 0.5 << 1 << 0.3;
    QTest::newRow("v: skips the missing 0.9") << "vUnit" << 0.8 << -1 << 1.0;
    QTest::newRow("v: past the small end") << "vUnit" << 0.2 << 4 << 0.1;
}

void TestScaleSteps::wheel() {
    QFETCH(QString, field);
    QFETCH(double, start);
    QFETCH(int, notches);
    QFETCH(double, unit);
    QCOMPARE(ScaleSteps::unitForWheel(list(field), start, notches), unit);
}

// Ten divisions span the width, so the centre moves against the drag by dx * hUnit * 10 / width:
// 60 pixels at unit 6 are 6 MHz, and 603 - 6 = 597.
void TestScaleSteps::hCenterDrag_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("hUnit");
    QTest::addColumn<double>("center");
    // A plot 600 wide: with unit 6 a pixel is 0.1 MHz.
    QTest::newRow("one division right shows lower frequencies") << 603.0 << 60.0 << 6.0 << 597.0;
    QTest::newRow("one division left") << 603.0 << -60.0 << 6.0 << 609.0;
    QTest::newRow("2 MHz snaps back to the grid") << 603.0 << 20.0 << 6.0 << 603.0;
    // 603 - 3.1 = 599.9 is 2.9 from 597 but 3.1 from 603, just past the half way point.
    QTest::newRow("3.1 MHz snaps to the next channel") << 603.0 << 31.0 << 6.0 << 597.0;
    QTest::newRow("the whole width at unit 24") << 603.0 << 600.0 << 24.0 << 363.0;
    // The raw centre would be 63 - 60 = 3, and in the next row 987 + 60 = 1047; both are held at
    // the list's end.
    QTest::newRow("past the low end stays at 57") << 63.0 << 600.0 << 6.0 << 57.0;
    QTest::newRow("past the high end stays at 993") << 987.0 << -600.0 << 6.0 << 993.0;
}

void TestScaleSteps::hCenterDrag() {
    QFETCH(double, start);
    QFETCH(double, dx);
    QFETCH(double, hUnit);
    QFETCH(double, center);
    QCOMPARE(ScaleSteps::hCenterForDrag(list("centerFrequency"), start, dx, 600, hUnit), center);
}

// The sign is opposite to the horizontal drag: a positive dy raises the centre, by dy * vUnit * 10
// / height.
void TestScaleSteps::vCenterDrag_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("dy");
    QTest::addColumn<double>("vUnit");
    QTest::addColumn<double>("center");
    // A plot 400 high: with unit 1 a division is 40 pixels.
    QTest::newRow("down one division shows higher amplitudes") << 2.0 << 40.0 << 1.0 << 3.0;
    QTest::newRow("up two divisions") << 2.0 << -80.0 << 1.0 << 0.0;
    QTest::newRow("half way between two entries keeps the lower") << 2.0 << 20.0 << 1.0 << 2.0;
    // 100 pixels are 2.5 divisions, and 7.5 is exactly between 5 and 10, so the tie keeps 5. The
    // 104 pixels of the next row give 7.6, which goes to 10.
    QTest::newRow("beyond 5 the list steps by 5") << 5.0 << 100.0 << 1.0 << 5.0;
    QTest::newRow("past half of that step") << 5.0 << 104.0 << 1.0 << 10.0;
    QTest::newRow("past the top stays at 30") << 25.0 << 4000.0 << 2.0 << 30.0;
    QTest::newRow("past the bottom stays at -10") << -5.0 << -4000.0 << 2.0 << -10.0;
}

void TestScaleSteps::vCenterDrag() {
    QFETCH(double, start);
    QFETCH(double, dy);
    QFETCH(double, vUnit);
    QFETCH(double, center);
    QCOMPARE(ScaleSteps::vCenterForDrag(list("vCenter"), start, dy, 400, vUnit), center);
}

// contains() compares doubles exactly, while QCOMPARE allows a small relative difference, so a
// result must equal a list entry to the last bit.
void TestScaleSteps::everyResultIsOffered() {
    // Any finger path lands on an offered value: sweep the inputs over and past the ranges.
    const QList<double> hUnits = list("hUnit"), vUnits = list("vUnit");
    const QList<double> hCentres = list("centerFrequency"), vCentres = list("vCenter");
    // Growing by a factor covers both directions evenly: from 6 the raw unit runs from 120 down to
    // about 0.3.
    for (double scale = 0.05; scale < 20; scale *= 1.07) {
        QVERIFY(hUnits.contains(ScaleSteps::unitForPinch(hUnits, 6, scale)));
        QVERIFY(vUnits.contains(ScaleSteps::unitForPinch(vUnits, 0.5, scale)));
    }
    // The odd sizes 611 and 389 put raw centres between entries. 3000 pixels are about 1178 MHz or
    // 154 in amplitude, beyond both ends of either list.
    for (double d = -3000; d <= 3000; d += 7.3) {
        QVERIFY(hCentres.contains(ScaleSteps::hCenterForDrag(hCentres, 603, d, 611, 24)));
        QVERIFY(vCentres.contains(ScaleSteps::vCenterForDrag(vCentres, 2, d, 389, 2)));
    }
}

QTEST_APPLESS_MAIN(TestScaleSteps)
#include "tst_scalesteps.moc"
