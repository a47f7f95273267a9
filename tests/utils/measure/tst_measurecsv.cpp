/*
 * Checks the rows MeasureCsv::write() gives for channel levels, tilts, verdict and reference, each
 * compared by its place in the output. The input holds pointers to the sweeps and the reference,
 * so these locals must live until write() returns. Tests that expect rows split the result at line
 * feeds; as rows end in CR LF, a carriage return stays on each piece and a blank row reads as one
 * alone.
 */
#include "Sweeps.h"
#include "utils/measure/MeasureCsv.h"

#include <QTest>

// The field measurements' rows in the CSV export.
class TestMeasureCsv : public QObject {
    Q_OBJECT

private slots:
    void nothingWithoutChannelViewReferenceOrLimits() {
        const PointList s = sweep(573, 633, 0.5, [](double) { return 1.0; });
        MeasureCsv::Input in;
        // A null pointer stands for a line that is off.
        in.lines = {&s, nullptr};
        in.minX = 573;
        in.maxX = 633;
        QVERIFY(MeasureCsv::write(in).isEmpty());
    }

    // The channel view on by itself: the Channels table and the tilts, no Δ ref, no verdict.
    void channelViewAlone() {
        const PointList a = sweep(570, 636, 0.5, [](double f) { return f < 600 ? 1.0 : 3.0; });
        const PointList b = sweep(570, 636, 0.5, [](double) { return -1.0; });
        MeasureCsv::Input in;
        in.lines = {&a, &b};
        in.minX = 573;
        in.maxX = 633;
        in.amplitudeUnit = QStringLiteral("dBmV");
        in.channelView = true;
        const QList<QByteArray> rows = MeasureCsv::write(in).split('\n');
        QCOMPARE(rows[0], QByteArray("\r"));
        QCOMPARE(rows[1], QByteArray("channel low (MHz),channel high (MHz),line 1 level,line 2 level\r"));
        QCOMPARE(rows[2], QByteArray("570,576,1.0,-1.0\r"));
        QCOMPARE(rows[7], QByteArray("600,606,3.0,-1.0\r"));
        // Tilt is the last whole channel in view less the first: 3.0 - 1.0 = +2.0.
        QCOMPARE(rows[13], QString::fromUtf8("Tilt 1: +2.0 dB (576–582 → 624–630 MHz)\r").toUtf8());
        QCOMPARE(rows[14], QString::fromUtf8("Tilt 2: +0.0 dB (576–582 → 624–630 MHz)\r").toUtf8());
        // A blank row, a header, eleven channels in rows 2 to 12 and two tilts make 15; the final
        // line end leaves an empty sixteenth piece.
        QCOMPARE(rows.size(), 16); // the last row's end
        QCOMPARE(rows[15], QByteArray());
    }

    void limitsAndReference() {
        // Line 1 flat at 1.0 from 570 to 636; line 2 off; the reference 0.5 lower.
        const PointList s = sweep(570, 636, 0.5, [](double) { return 1.0; });
        ReferenceTrace ref;
        ref.name = QStringLiteral("=before");
        ref.modem = QStringLiteral("10.1.0.7");
        ref.time = QDateTime(QDate(2026, 12, 31), QTime(0, 40), Qt::UTC);
        ref.points = sweep(570, 636, 0.5, [](double) { return 0.5; });
        MeasureCsv::Input in;
        in.lines = {&s, nullptr};
        in.minX = 573;
        in.maxX = 633;
        // channelView stays unset: a limit and a reference bring out the channel table without it.
        in.limits.lower = 2.0;
        in.amplitudeUnit = QStringLiteral("dBmV");
        in.reference = &ref;
        const QList<QByteArray> rows = MeasureCsv::write(in).split('\n');
        QCOMPARE(rows[0], QByteArray("\r"));
        QCOMPARE(rows[1], QByteArray("channel low (MHz),channel high (MHz),line 1 level,line 2 level,line 1 "
                                     "\xce\x94 ref,line 2 \xce\x94 ref\r"));
        // A line that is off keeps its columns as empty fields, so the columns after it do not
        // shift. The difference is 1.0 - 0.5 = +0.5.
        QCOMPARE(rows[2], QByteArray("570,576,1.0,,+0.5,\r"));
        QCOMPARE(rows[12], QByteArray("630,636,1.0,,+0.5,\r"));
        QCOMPARE(rows[13], QString::fromUtf8("Tilt 1: +0.0 dB (576–582 → 624–630 MHz)\r").toUtf8());
        QCOMPARE(rows[14], QByteArray("verdict,Line 1: 11 channels below 2.0 dBmV\r"));
        // A name from outside that a spreadsheet would run as a formula is defused.
        QCOMPARE(rows[15], QByteArray("reference,'=before\r"));
        QCOMPARE(rows[17], QByteArray("reference time,2026-12-31T00:40:00Z\r"));
        QCOMPARE(rows[19], QByteArray("570,0.5\r"));
    }
};

QTEST_APPLESS_MAIN(TestMeasureCsv)
#include "tst_measurecsv.moc"
