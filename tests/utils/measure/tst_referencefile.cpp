/*
 * Checks that ReferenceFile turns a trace into JSON bytes and back, and that its reader turns down
 * bad input with a reason. sample() supplies the good trace: the round trip writes and reads it,
 * while many refusal rows damage its bytes or, through withMember(), a single member. Reading
 * gives an optional trace and an error text, and a refusal has to leave the trace unset. The
 * default name is checked apart from the file.
 */
#include "utils/measure/ReferenceFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cmath>

// The reference file format: what is written reads back the same; each kind of bad file is refused
// with a message naming it.
class TestReferenceFile : public QObject {
    Q_OBJECT

private slots:
    void roundTrip();
    void refused_data();
    void refused();
    void defaultName();
};

namespace {

ReferenceTrace sample() {
    ReferenceTrace t;
    t.name = QString::fromUtf8("Vor dem Besuch – Keller");
    t.modem = QStringLiteral("10.1.0.7");
    t.time = QDateTime(QDate(2026, 12, 31), QTime(0, 40, 12, 345), Qt::UTC);
    t.line = 2;
    t.displayMode = QStringLiteral("max");
    t.profile = SpectrumAnalysisProfile(573, 633, 6, 120);
    // Among the points are a missing amplitude, which has to come back as NaN, and a value with
    // sixteen significant digits, which formatting with the usual six would cut to -639.09.
    t.points = {
        {573, 1.25, "OK"}, {573.05, -0.1, "OK"}, {573.1, qQNaN(), ""}, {573.15, -639.0899297246633, "ALERT"}};
    return t;
}

// Starts from a valid file and changes one member, so that a refusal points to that member. An
// undefined value means removal, which is how a missing member is tested.
QByteArray withMember(const QString& member, const QJsonValue& value) {
    QJsonObject o = QJsonDocument::fromJson(ReferenceFile::write(sample())).object();
    if (value.isUndefined())
        o.remove(member);
    else
        o.insert(member, value);
    return QJsonDocument(o).toJson();
}

// Each item is appended as one nested element, giving the array of [frequency, amplitude] arrays
// that the points member holds.
QJsonArray pairs(std::initializer_list<QJsonArray> items) {
    QJsonArray out;
    for (const QJsonArray& item : items)
        out.append(item);
    return out;
}

} // namespace

void TestReferenceFile::roundTrip() {
    const ReferenceTrace t = sample();
    const QByteArray bytes = ReferenceFile::write(t);
    const auto read = ReferenceFile::read(bytes, QStringLiteral("a.json"));
    // The trace is dereferenced just below, so a failed read has to end the test here, showing its
    // reason.
    QVERIFY2(read.trace, qPrintable(read.error));
    QVERIFY(read.error.isEmpty());
    const ReferenceTrace& r = *read.trace;
    QCOMPARE(r.name, t.name);
    QCOMPARE(r.modem, t.modem);
    QCOMPARE(r.time, t.time);
    QCOMPARE(r.line, 2);
    QCOMPARE(r.displayMode, t.displayMode);
    QVERIFY(r.profile == t.profile);
    QCOMPARE(r.points.size(), t.points.size());
    for (std::size_t i = 0; i < t.points.size(); ++i) {
        QCOMPARE(r.points[i].frequency, t.points[i].frequency); // bit for bit
        // NaN is unequal even to itself, so a missing amplitude is tested for and not compared.
        if (std::isnan(t.points[i].amplitude))
            QVERIFY(std::isnan(r.points[i].amplitude));
        else
            QCOMPARE(r.points[i].amplitude, t.points[i].amplitude);
    }
    // Readable as it stands: the members by name, a missing amplitude as null.
    QVERIFY(bytes.contains("\"format\":\"ambrelix-reference\""));
    QVERIFY(bytes.contains("\"version\":1"));
    QVERIFY(bytes.contains("[573.1,null]"));
    // A local time is stored as UTC and reads back as the same moment.
    ReferenceTrace local = t;
    // The offset is 7200 seconds, so 14:00 here is 12:00 UTC. QDateTime compares by the moment, so
    // reading it back in UTC still gives an equal time.
    local.time = QDateTime(QDate(2026, 6, 1), QTime(14, 0), Qt::OffsetFromUTC, 7200);
    QCOMPARE(ReferenceFile::read(ReferenceFile::write(local), "b").trace->time, local.time);
}

void TestReferenceFile::refused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    const QByteArray good = ReferenceFile::write(sample());
    QTest::newRow("cut short") << good.left(good.size() - 7) << "it is cut short";
    // Four characters of "573.05" are kept, so the bytes end in "573.", in the middle of a number.
    QTest::newRow("cut in a number") << good.left(good.indexOf("573.05") + 4) << "it is cut short";
    QTest::newRow("empty") << QByteArray() << "it is cut short";
    QByteArray big = good;
    // Spaces after a JSON document are allowed, so size is the only thing wrong. The padding alone
    // equals the maximum, and the file's own bytes take it over.
    big.append(QByteArray(ReferenceFile::kMaxBytes, ' '));
    QTest::newRow("larger than 8 MiB") << big << "it is larger than 8 MiB";
    QTest::newRow("not json") << QByteArray("hello") << "it is not a reference file";
    QTest::newRow("an array") << QByteArray("[1, 2]") << "it is not a reference file";
    QTest::newRow("another format") << withMember("format", "settings") << "it is not a reference file";
    QTest::newRow("another version") << withMember("version", 2)
                                     << "it is of version 2; this application reads version 1";
    QTest::newRow("version not a number") << withMember("version", "1") << "its version is not a number";
    QTest::newRow("name a number") << withMember("name", 5)
                                   << QString::fromUtf8("its “name” is of the wrong type");
    // A member that is absent gets the same message as one of the wrong type.
    QTest::newRow("modem missing") << withMember("modem", QJsonValue::Undefined)
                                   << QString::fromUtf8("its “modem” is of the wrong type");
    QTest::newRow("time no time") << withMember("time", "yesterday")
                                  << QString::fromUtf8("its “time” is of the wrong type");
    // The check covers the value too: 3 is a number like the 2 in sample(), yet it is refused with
    // the wrong-type message.
    QTest::newRow("line 3") << withMember("line", 3) << QString::fromUtf8("its “line” is of the wrong type");
    QTest::newRow("profile a text") << withMember("profile", "573-633")
                                    << QString::fromUtf8("its “profile” is of the wrong type");
    // The other three members are whole numbers; 573.5 is refused because of its fraction.
    QTest::newRow("profile fraction") << withMember("profile", QJsonObject{{"minimumFrequency", 573.5},
                                                                           {"maximumFrequency", 633},
                                                                           {"segmentFrequencySpan", 6},
                                                                           {"binsPerSegment", 120}})
                                      << QString::fromUtf8("its “profile” is of the wrong type");
    QTest::newRow("points an object")
        << withMember("points", QJsonObject{}) << QString::fromUtf8("its “points” is of the wrong type");
    QTest::newRow("point amplitude a text") << withMember("points", pairs({{573, "1.0"}}))
                                            << QString::fromUtf8("its “points” is of the wrong type");
    QTest::newRow("point of three") << withMember("points", pairs({{573, 1, 2}}))
                                    << QString::fromUtf8("its “points” is of the wrong type");
    // Null is accepted for an amplitude, where it means missing, but not for the frequency, which
    // places the point in the sweep.
    QTest::newRow("frequency null") << withMember("points", pairs({{QJsonValue(), 1}}))
                                    << QString::fromUtf8("its “points” is of the wrong type");
    // Both pairs are well formed; only their order, 574 before 573, is wrong.
    QTest::newRow("points descending") << withMember("points", pairs({{574, 1}, {573, 1}}))
                                       << QString::fromUtf8("its “points” is of the wrong type");
}

void TestReferenceFile::refused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    const auto read = ReferenceFile::read(bytes, QStringLiteral("reference-7.json"));
    QVERIFY(!read.trace);
    QCOMPARE(read.error,
             QString::fromUtf8("The reference file “reference-7.json” was not loaded: %1.").arg(why));
}

void TestReferenceFile::defaultName() {
    const QDateTime at(QDate(2026, 12, 31), QTime(0, 40, 59));
    // Seconds are cut, not rounded: 00:40:59 gives 00:40. With an empty modem no space is left in
    // front of the date.
    QCOMPARE(ReferenceFile::defaultName("10.1.0.7", at), QStringLiteral("10.1.0.7 2026-12-31 00:40"));
    QCOMPARE(ReferenceFile::defaultName("", at), QStringLiteral("2026-12-31 00:40"));
}

QTEST_APPLESS_MAIN(TestReferenceFile)
#include "tst_referencefile.moc"
