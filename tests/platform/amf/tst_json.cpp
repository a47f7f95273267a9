// The linear JSON rendering: shared values once, then {"$ref": N}; same content as the expanded
// rendering wherever nothing is shared; output bounded however the input is built.
#include "TestHex.h"
#include "amf/Decode.h"
#include "amf/Json.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

QByteArray compactLinear(const QByteArray& amf3, qint64 maxBytes = amf::JsonWriter::DefaultMaxBytes) {
    const auto decoded = amf::decodeAmf3(amf3);
    if (!decoded.ok())
        return "decode error: " + decoded.error().toString().toUtf8();
    return amf::JsonWriter::compact(decoded->value(), maxBytes);
}

// Forty objects, each holding the next one twice (once inline, once by reference): 2^40 paths.
QByteArray sharedChain(int depth) {
    QByteArray bytes = hex("0A 0B 01 03 61") + hex("0A 01 00").repeated(depth - 1) + hex("01 03 62 01 01");
    for (int i = depth - 2; i >= 0; --i)
        bytes += hex("02 0A") + QByteArray(1, char((i + 1) << 1)) + hex("01");
    return bytes;
}

} // namespace

class TestJson : public QObject {
    Q_OBJECT

private slots:
    void sharedValuesRenderOnce_data();
    void sharedValuesRenderOnce();
    void outputStaysLinearInTheInput();
    void repeatedStringsStopAtTheByteBudget();
    void treesRenderAsTheExpandedForm();
    void packetAndIndentation();
};

void TestJson::sharedValuesRenderOnce_data() {
    QTest::addColumn<QByteArray>("amf3");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("cycle") << hex("0A 0B 01 03 61 0A 00 01")
                           << QByteArray(R"({"$class":"","$sealed":[],"$dynamic":true,"a":{"$ref":0}})");
    // [o, o, [] , []-ref]: the second array (number 2) is referred to as 2.
    QTest::newRow("array items") << hex("09 09 01 0A 0B 01 03 61 04 01 01 0A 02 09 01 01 09 04")
                                 << QByteArray(R"([{"$class":"","$sealed":[],"$dynamic":true,"a":1},)"
                                               R"({"$ref":1},[],{"$ref":2}])");
    // A date shared by reference is one of the numbered values too.
    QTest::newRow("date") << hex("09 05 01 08 01 00 00 00 00 00 00 00 00 08 02")
                          << QByteArray(R"([{"$type":"date","iso":"1970-01-01T00:00:00.000Z","ms":0},{"$ref":1}])");
    QTest::newRow("escaped text") << hex("06 0D 61 22 5C 0A 01 62")
                                  << QByteArray(R"("a\"\\\n\u0001b")");
}

void TestJson::sharedValuesRenderOnce() {
    QFETCH(QByteArray, amf3);
    QFETCH(QByteArray, json);
    QCOMPARE(compactLinear(amf3), json);
}

void TestJson::outputStaysLinearInTheInput() {
    for (const int depth : {10, 20, 40}) {
        const QByteArray bytes = sharedChain(depth);
        const QByteArray json = compactLinear(bytes);
        QVERIFY2(json.size() < 60 * bytes.size(), json.left(200).constData());
        QCOMPARE(json.count("\"$ref\""), depth - 1);
        QVERIFY(!json.contains("truncated"));
    }
}

void TestJson::repeatedStringsStopAtTheByteBudget() {
    // One 1000-character string and 2000 references to it: 2 MB of text from 5 KB of input.
    QByteArray bytes = hex("09") + hex("9F 21") + hex("01") + hex("06 8F 51") + QByteArray(1000, 'x');
    bytes += hex("06 00").repeated(2000 - 1);
    const auto decoded = amf::decodeAmf3(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    QCOMPARE(decoded->value().size(), 2000);
    const QByteArray json = amf::JsonWriter::compact(decoded->value(), 100000);
    // The budget, the string that crossed it, then a short marker per further item.
    QVERIFY2(json.size() < 100000 + 1002 + 25 * 2000, QByteArray::number(json.size()).constData());
    QVERIFY(json.contains(R"({"$type":"truncated"})"));
    QVERIFY(QJsonDocument::fromJson(json).isArray());
}

void TestJson::treesRenderAsTheExpandedForm() {
    // The recorded Java server replies share traits and strings but no objects: both renderings agree.
    const QDir dir(QStringLiteral(AMBRELIX_FIXTURES_DIR));
    const QStringList files = dir.entryList({QStringLiteral("*.amf")}, QDir::Files);
    QVERIFY(files.size() >= 10);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto packet = amf::decodePacket(file.readAll());
        QVERIFY2(packet.ok(), qPrintable(name));
        QByteArray text;
        QBuffer out(&text);
        out.open(QIODevice::WriteOnly);
        amf::JsonWriter writer(&out, false);
        writer.write(packet.value());
        QVERIFY(writer.finish());
        QJsonParseError error;
        const QJsonDocument linear = QJsonDocument::fromJson(text, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(name + error.errorString()));
        QCOMPARE(linear.object(), amf::toJson(packet.value()));
    }
}

void TestJson::packetAndIndentation() {
    // An empty packet, indented as QJsonDocument indents.
    const auto packet = amf::decodePacket(hex("00 03 00 00 00 00"));
    QVERIFY(packet.ok());
    QByteArray text;
    QBuffer out(&text);
    out.open(QIODevice::WriteOnly);
    amf::JsonWriter writer(&out);
    writer.write(packet.value());
    QVERIFY(writer.finish());
    QCOMPARE(text, QJsonDocument(amf::toJson(packet.value())).toJson(QJsonDocument::Indented));
}

QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
