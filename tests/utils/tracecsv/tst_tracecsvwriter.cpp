/*
 * Pins down the CSV text of a trace export, byte for byte where it matters. Two tests pass a
 * filled Input to write() and compare the resulting file or parts of it; the others call the field
 * helpers directly with one value at a time. Together they fix the order of the sections, the CRLF
 * line ends, the quoting, the number format and the conversion of times to UTC. No file is
 * touched, as write() returns the bytes.
 */
#include "TraceCsvWriter.h"

#include <QTest>
#include <QTimeZone>
#include <limits>

class TstTraceCsvWriter : public QObject {
    Q_OBJECT

private slots:
    void wholeFile();
    void offLineLeavesItsFieldsEmpty();
    void textField_data();
    void textField();
    void numberField_data();
    void numberField();
    void timeIsUtc();
};

// Two lines of different lengths, line B held on an older sweep with other frequencies, a NaN
// amplitude, a hostile alert level and an address that needs quoting.
void TstTraceCsvWriter::wholeFile() {
    TraceCsvWriter::Input in;
    in.lines[0] = {QStringLiteral("10.1.2.3"),
                   TraceCsvWriter::LineState::Live,
                   {{573, -12.5, QStringLiteral("OK")},
                    {573.5, qQNaN(), QStringLiteral("N_A")},
                    {574, 0.1, QStringLiteral("=HYPERLINK(\"http://x\",\"y\")")}},
                   QDateTime(QDate(2026, 12, 24), QTime(1, 15, 29, 250), QTimeZone(3600))};
    in.lines[1] = {QStringLiteral("@evil,host"),
                   TraceCsvWriter::LineState::Held,
                   {{573.25, 3, QStringLiteral("ALERT")}},
                   QDateTime(QDate(2026, 12, 24), QTime(0, 14, 2, 5), QTimeZone::utc())};
    in.profile = SpectrumAnalysisProfile(54, 990, 6, 256);
    in.displayMode = QStringLiteral("max");
    in.amplitudeUnit = QStringLiteral("dB\u00B5V");
    // 01:15:30 at UTC+1 is 00:15:30 UTC.
    in.exportTime = QDateTime(QDate(2026, 12, 24), QTime(1, 15, 30), QTimeZone(3600));
    // Marker A over both lines' bins; marker B where line B has no point.
    in.markers = {{QStringLiteral("A"), {in.lines[0].points[2], in.lines[1].points[0]}},
                  {QStringLiteral("B"), {in.lines[0].points[1], std::nullopt}}};

    // Points are paired by position, not by frequency: row 0 sets 573 beside 573.25, and the rows
    // run on to the end of the longer line with the other's fields empty. The NaN leaves its
    // amplitude empty but keeps its alert level. Sweep times carry milliseconds, the export time
    // does not. In the unit, a character after \xB5 that is a hex digit would be read as part of
    // the escape; the V is not one.
    const QByteArray expected =
        "modemA,10.1.2.3,live\r\n"
        "modemB,\"'@evil,host\",held\r\n"
        "minimumFrequency,54\r\n"
        "maximumFrequency,990\r\n"
        "segmentFrequencySpan,6\r\n"
        "binsPerSegment,256\r\n"
        "displayMode,max\r\n"
        "amplitudeUnit,dB\xC2\xB5V\r\n"
        "sweepTimeA,2026-12-24T00:15:29.250Z\r\n"
        "sweepTimeB,2026-12-24T00:14:02.005Z\r\n"
        "exportTime,2026-12-24T00:15:30Z\r\n"
        "\r\n"
        "marker,frequencyA,amplitudeA,frequencyB,amplitudeB\r\n"
        "A,574,0.1,573.25,3\r\n"
        "B,573.5,,,\r\n"
        "\r\n"
        "index,frequencyA,amplitudeA,alertLevelA,frequencyB,amplitudeB,alertLevelB\r\n"
        "0,573,-12.5,OK,573.25,3,ALERT\r\n"
        "1,573.5,,N_A,,,\r\n"
        "2,574,0.1,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",,,\r\n";
    QCOMPARE(TraceCsvWriter::write(in), expected);
}

void TstTraceCsvWriter::offLineLeavesItsFieldsEmpty() {
    // Line A is off but still has a point, an arrival time and a marker sample, so its state alone
    // must blank them. Its address and state are still written.
    TraceCsvWriter::Input in;
    in.lines[0] = {QStringLiteral("10.0.0.1"),
                   TraceCsvWriter::LineState::Off,
                   {{600, 1, QStringLiteral("OK")}},
                   QDateTime(QDate(2026, 1, 2), QTime(3, 4, 4), QTimeZone::utc())};
    in.lines[1] = {QStringLiteral("10.0.0.2"),
                   TraceCsvWriter::LineState::Live,
                   {{600, 2, QStringLiteral("OK")}, {601, 3, QStringLiteral("WARNING")}},
                   {}};
    in.profile = SpectrumAnalysisProfile(54, 990, 6, 256);
    in.displayMode = QStringLiteral("live");
    in.exportTime = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
    in.markers = {{QStringLiteral("A"), {in.lines[0].points[0], in.lines[1].points[0]}}};
    const QByteArray csv = TraceCsvWriter::write(in);
    QVERIFY(csv.startsWith("modemA,10.0.0.1,off\r\n"));
    // Nothing of the line that is off: no sweep time, no marker values.
    QVERIFY(csv.contains("\r\nsweepTimeA,\r\n"));
    QVERIFY(csv.contains("\r\nA,,,600,2\r\n"));
    // Line B alone sets the number of rows, and line A's three fields stay as empty columns so
    // that line B's do not shift.
    QVERIFY(csv.endsWith("index,frequencyA,amplitudeA,alertLevelA,frequencyB,amplitudeB,alertLevelB\r\n"
                         "0,,,,600,2,OK\r\n"
                         "1,,,,601,3,WARNING\r\n"));

    // With both lines off the table ends at its header, without a single row.
    in.lines[1].state = TraceCsvWriter::LineState::Off;
    QVERIFY(TraceCsvWriter::write(in).endsWith("alertLevelB\r\n"));
}

// Two rules meet here. A text starting with =, +, -, @, tab or carriage return, which a
// spreadsheet may take for a formula, gets a leading apostrophe; one holding a comma, quote or
// line break is put in quotes, with inner quotes doubled. The carriage return case needs both, and
// the apostrophe goes inside the quotes.
void TstTraceCsvWriter::textField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "OK"
                           << "OK";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("equals") << "=1+2"
                            << "'=1+2";
    QTest::newRow("plus") << "+1"
                          << "'+1";
    QTest::newRow("minus") << "-1"
                           << "'-1";
    QTest::newRow("at") << "@SUM(A1)"
                        << "'@SUM(A1)";
    QTest::newRow("tab") << "\tx"
                         << "'\tx";
    QTest::newRow("carriage return") << "\rx"
                                     << "\"'\rx\"";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("quote") << "a\"b"
                           << "\"a\"\"b\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("formula later in text") << "a=b"
                                           << "a=b";
    QTest::newRow("leading blank is not a formula") << " =x"
                                                    << " =x";
}

void TstTraceCsvWriter::textField() {
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(TraceCsvWriter::textField(text), field);
}

void TstTraceCsvWriter::numberField_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("field");
    QTest::newRow("whole") << 603.0 << "603";
    // A number keeps its bare minus, unlike the text "-1" above, so that it stays a number when
    // read.
    QTest::newRow("negative") << -0.456 << "-0.456";
    // The sum is not the double nearest to 0.3, and the field needs all 17 digits to read back as
    // the same value; 0.1 in the whole file stays short.
    QTest::newRow("round trip") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("NaN") << qQNaN() << "";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "";
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "";
}

void TstTraceCsvWriter::numberField() {
    QFETCH(double, value);
    QFETCH(QString, field);
    QCOMPARE(TraceCsvWriter::numberField(value), field);
}

void TstTraceCsvWriter::timeIsUtc() {
    // 22:00 at five hours behind UTC is 03:00 the next day, so the date has to move along with the
    // hour. The 750 ms are dropped by isoTime() and kept by isoTimeWithMs(), and an invalid time
    // gives an empty text.
    const QDateTime t(QDate(2026, 12, 23), QTime(22, 0, 0, 750), QTimeZone(-5 * 3600));
    QCOMPARE(TraceCsvWriter::isoTime(t), QStringLiteral("2026-12-24T03:00:00Z"));
    QCOMPARE(TraceCsvWriter::isoTimeWithMs(t), QStringLiteral("2026-12-24T03:00:00.750Z"));
    QCOMPARE(TraceCsvWriter::isoTimeWithMs(QDateTime()), QString());
}

QTEST_GUILESS_MAIN(TstTraceCsvWriter)
#include "tst_tracecsvwriter.moc"
