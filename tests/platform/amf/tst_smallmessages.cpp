// The small message forms a server sends after DSMessagingVersion: flag chains, ids as 16 bytes,
// unknown bits, and the DSK writer.
#include "TestHex.h"
#include "amf/Amf3Writer.h"
#include "amf/Decode.h"
#include "amf/SmallAcknowledge.h"

#include <QTest>

namespace {

// 0A 07 + class name: inline externalizable traits.
QByteArray smallHeader(const char* alias) {
    // The second 07 is the length of the class name, (3 << 1) | 1, so the alias must have exactly
    // three characters. A longer one would spill into the flag bytes that follow.
    return hex("0A 07 07") + QByteArray(alias);
}

// 0C marks a byte array and 21 is its length, (16 << 1) | 1. The 16 bytes after them are the hex
// digits of idText without the dashes.
const char* const idHex = "0C 21 D6 5D A5 C7 22 F8 0D AA BA 25 53 2A 95 A1 41 99";
const char* const idText = "D65DA5C7-22F8-0DAA-BA25-532A95A14199";

} // namespace

class TestSmallMessages : public QObject {
    Q_OBJECT

private slots:
    void decodesIntoOrdinaryMembers_data();
    void decodesIntoOrdinaryMembers();
    void writesAcknowledgeFields_data();
    void writesAcknowledgeFields();
    void decodedFormWritesBack();
};

void TestSmallMessages::decodesIntoOrdinaryMembers_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("json");

    // The flags 13 are bits 0, 1 and 4: body, clientId and messageId follow in that order. The
    // async chain 01 then carries correlationId, and 00 leaves the acknowledge chain empty.
    // $sealed keeps this wire order, while the JSON keys are sorted.
    QTest::newRow("DSK body and string ids")
        << smallHeader("DSK") + hex("13 06 05 6F 6B 06 03 63 06 03 6D 01 06 03 78 00")
        << R"({"$class":"DSK","$dynamic":false,"$externalizable":true,"$sealed":["body","clientId","messageId","correlationId"],)"
           R"("body":"ok","clientId":"c","correlationId":"x","messageId":"m"})";
    // The high bit of 80 says that another flag byte follows and sets no member itself. In the
    // second byte 01 means clientId as bytes; in the async chain 02 means the same for
    // correlationId.
    QTest::newRow("DSK ids as bytes")
        << smallHeader("DSK") + hex("80 01") + hex(idHex) + hex("02") + hex(idHex) + hex("00")
        << QStringLiteral(
               R"({"$class":"DSK","$dynamic":false,"$externalizable":true,"$sealed":["clientId","correlationId"],)"
               R"("clientId":"%1","correlationId":"%1"})")
               .arg(QLatin1String(idText));
    // 7F sets all seven member bits of the first byte. The body is present with the value null, so
    // it stays listed, unlike a member whose bit is clear.
    QTest::newRow("all base fields")
        << smallHeader("DSK") + hex("7F 01 06 03 63 06 03 64 0A 0B 01 01 06 03 6D 04 05 04 06 00 00")
        << R"({"$class":"DSK","$dynamic":false,"$externalizable":true,)"
           R"("$sealed":["body","clientId","destination","headers","messageId","timestamp","timeToLive"],)"
           R"("body":null,"clientId":"c","destination":"d","headers":{"$class":"","$dynamic":true,"$sealed":[]},)"
           R"("messageId":"m","timeToLive":6,"timestamp":5})";
    // Unknown bits carry one value each, dropped: bit 2 of the second base byte, a third base
    // byte, bit 3 of the async chain, and a set bit in the acknowledge chain.
    QTest::newRow("unknown bits skipped")
        << smallHeader("DSK") + hex("81 84 01 06 03 62 04 01 04 02 08 04 03 01 04 04")
        << R"({"$class":"DSK","$dynamic":false,"$externalizable":true,"$sealed":["body"],"body":"b"})";
    // The message ends after its base and async chains. The 04 09 behind it is a separate integer
    // 9, whose marker a decoder expecting a third chain would take for flags.
    QTest::newRow("DSA has no acknowledge chain")
        << smallHeader("DSA") + hex("01 06 03 62 01 06 03 78") + hex("04 09")
        << R"({"$class":"DSA","$dynamic":false,"$externalizable":true,"$sealed":["body","correlationId"],"body":"b","correlationId":"x"})";
    // Base and async chains are empty; 01 in the third chain announces the operation, the integer
    // 5.
    QTest::newRow("DSC operation")
        << smallHeader("DSC") + hex("00 00 01 04 05")
        << R"({"$class":"DSC","$dynamic":false,"$externalizable":true,"$sealed":["operation"],"operation":5})";
}

void TestSmallMessages::decodesIntoOrdinaryMembers() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, json);
    const auto decoded = amf::decodeAmf3(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    // The DSA and DSC rows carry a trailing value after the message, proving where it ended.
    QCOMPARE(compactJson(decoded->values.front()), json);
}

void TestSmallMessages::writesAcknowledgeFields_data() {
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<double>("timeToLive");
    QTest::addColumn<bool>("withBody");
    QTest::addColumn<QByteArray>("bytes");
    // Empty strings, a zero time to live and no body leave their bits clear, so three empty chains
    // remain.
    QTest::newRow("nothing") << QString() << QString() << 0.0 << false
                             << smallHeader("DSK") + hex("00 00 00");
    // A client id in UUID form goes out as 16 bytes, flagged in the second base byte; hence 81,
    // the body bit plus the continuation bit. The 03 after the flags is the body, true.
    QTest::newRow("body and UUID client id")
        << QString::fromLatin1(idText) << QString() << 0.0 << true
        << smallHeader("DSK") + hex("81 01 03") + hex(idHex) + hex("00 00");
    // "nil" is no UUID and stays a string. 46 is 02 + 04 + 40: clientId, destination and
    // timeToLive, the last written as the double 2.0.
    QTest::newRow("string id, destination, ttl")
        << QStringLiteral("nil") << QStringLiteral("d") << 2.0 << false
        << smallHeader("DSK") + hex("46 06 07 6E 69 6C 06 03 64 05 40 00 00 00 00 00 00 00 00 00");
}

void TestSmallMessages::writesAcknowledgeFields() {
    QFETCH(QString, clientId);
    QFETCH(QString, destination);
    QFETCH(double, timeToLive);
    QFETCH(bool, withBody);
    QFETCH(QByteArray, bytes);
    amf::SmallAcknowledge ack;
    ack.clientId = clientId;
    ack.destination = destination;
    ack.timeToLive = timeToLive;
    if (withBody)
        ack.body = [](amf::Amf3Writer& w) { w.writeBool(true); };
    QByteArray out;
    amf::Amf3Writer(out).writeSmallAcknowledge(ack);
    QCOMPARE(spacedHex(out), spacedHex(bytes));
}

void TestSmallMessages::decodedFormWritesBack() {
    // A9 is the continuation bit with timestamp, headers and body; 03 adds clientId and messageId
    // as bytes. The decoded ids read as text, yet writing must turn them back into bytes, each of
    // the three in full and not as a reference to the first.
    const QByteArray bytes = smallHeader("DSK") + hex("A9 03 04 05 0A 0B 01 01 05 42 7A 2A 1F 47 89 30 00") +
                             hex(idHex) + hex(idHex) + hex("02") + hex(idHex) + hex("00");
    const auto decoded = amf::decodeAmf3(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    const amf::Value ack = decoded->value();
    QCOMPARE(ack.member(u"messageId").toString(), QString::fromLatin1(idText));
    QCOMPARE(ack.member(u"body").toInteger(), 5);
    QByteArray out;
    amf::Amf3Writer(out).write(ack);
    QCOMPARE(spacedHex(out), spacedHex(bytes));
}

QTEST_GUILESS_MAIN(TestSmallMessages)
#include "tst_smallmessages.moc"
