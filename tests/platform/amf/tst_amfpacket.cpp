// The AMF0 packet envelope and AMF0 values: versions, headers, bodies, the length field styles, and
// the reference scopes (reset per header and body, shared across AMF3 switches inside one).
#include "TestHex.h"
#include "amf/Decode.h"
#include "amf/PacketWriter.h"

#include <QTest>

// Pins the packet format from both sides: PacketWriter output is compared byte for byte, and
// hand-written bytes go through decodePacket or decodeAmf0. Each slot builds its own writer and
// input, so no state passes between them, and a slot with a _data twin runs once per row.
class TestAmfPacket : public QObject {
    Q_OBJECT

private slots:
    void clientRequestBytes();
    void serverLengthStyles_data();
    void serverLengthStyles();
    void acceptsVersionsZeroAndThree_data();
    void acceptsVersionsZeroAndThree();
    void tablesResetForEachBody();
    void tablesSharedAcrossSwitchesInOneBody();
    void amf0Values_data();
    void amf0Values();
    void amf0ReferencesWriteBack();
};

void TestAmfPacket::clientRequestBytes() {
    amf::PacketWriter packet;
    amf::Amf0Writer& body = packet.addBody(QStringLiteral("null"), QStringLiteral("/1"));
    // The strict array promises one item, so exactly one value must follow. The expected bytes
    // read version 3, no headers, one body, the two URIs with 16-bit lengths, an unknown length of
    // FF FF FF FF, then 0A with count 1. In the AMF3 part, 05 is the string length 2 with the
    // inline bit set: (2 << 1) | 1.
    body.beginStrictArray(1);
    body.switchToAmf3().writeString(QStringLiteral("hi"));
    QCOMPARE(spacedHex(packet.finish()), spacedHex(hex("00 03 00 00 00 01"
                                                       "00 04 6E 75 6C 6C 00 02 2F 31 FF FF FF FF"
                                                       "0A 00 00 00 01 11 06 05 68 69")));
}

void TestAmfPacket::serverLengthStyles_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QByteArray>("headerLength");
    QTest::addColumn<QByteArray>("bodyLength");
    QTest::newRow("minus one") << int(amf::LengthStyle::Unknown) << hex("FF FF FF FF") << hex("FF FF FF FF");
    QTest::newRow("one") << int(amf::LengthStyle::One) << hex("00 00 00 01") << hex("00 00 00 01");
    // The length counts the value with its marker: the header's null is the single byte 05, giving
    // 1, and the body's 11 01 includes the switch marker, giving 2.
    QTest::newRow("byte length") << int(amf::LengthStyle::ByteLength) << hex("00 00 00 01")
                                 << hex("00 00 00 02");
}

void TestAmfPacket::serverLengthStyles() {
    QFETCH(int, style);
    QFETCH(QByteArray, headerLength);
    QFETCH(QByteArray, bodyLength);
    amf::PacketWriter packet(3, amf::LengthStyle(style));
    packet.addHeader(QStringLiteral("h"), true).writeNull();
    packet.addBody(QStringLiteral("/1/onResult"), QString()).switchToAmf3().writeNull();
    const QByteArray bytes = packet.finish();
    QCOMPARE(spacedHex(bytes),
             spacedHex(hex("00 03 00 01 00 01 68 01") + headerLength + hex("05 00 01 00 0B") +
                       QByteArray("/1/onResult") + hex("00 00") + bodyLength + hex("11 01")));
    // All three styles must decode alike, so a length of 1 in front of a two-byte body is no error
    // to the decoder.
    const auto decoded = amf::decodePacket(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    QCOMPARE(decoded->headers.at(0).name, QStringLiteral("h"));
    QVERIFY(decoded->headers.at(0).mustUnderstand);
    QVERIFY(decoded->header(u"h").isNull());
    // A header that is absent reads as undefined, which keeps it apart from one that is present
    // with a null value.
    QVERIFY(decoded->header(u"other").isUndefined());
    QCOMPARE(decoded->bodies.at(0).targetUri, QStringLiteral("/1/onResult"));
    QCOMPARE(decoded->bodies.at(0).responseUri, QString());
}

void TestAmfPacket::acceptsVersionsZeroAndThree_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::newRow("0") << hex("00 00 00 00 00 00") << true;
    QTest::newRow("3") << hex("00 03 00 00 00 00") << true;
    QTest::newRow("1") << hex("00 01 00 00 00 00") << false;
    // A version 3 with its two bytes swapped must not pass, which fixes the big-endian reading.
    QTest::newRow("0x0300") << hex("03 00 00 00 00 00") << false;
}

void TestAmfPacket::acceptsVersionsZeroAndThree() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QCOMPARE(amf::decodePacket(bytes).ok(), ok);
}

void TestAmfPacket::tablesResetForEachBody() {
    // The second body's string reference 0 points into a table that the body boundary emptied.
    const QByteArray two = hex("00 03 00 00 00 02"
                               "00 01 61 00 00 FF FF FF FF 11 06 03 78"
                               "00 01 62 00 00 FF FF FF FF 11 06 00");
    const auto decoded = amf::decodePacket(two);
    QVERIFY(!decoded.ok());
    QVERIFY2(decoded.error().message.contains(QStringLiteral("string reference")),
             qPrintable(decoded.error().message));
    // The offset lies just past the reference that failed, which here is the end of the packet.
    QCOMPARE(decoded.error().offset, two.size());

    // The writer side: each body has tables of its own, so the same string goes inline twice.
    amf::PacketWriter packet;
    packet.addBody(QStringLiteral("a"), QString()).switchToAmf3().writeString(QStringLiteral("x"));
    packet.addBody(QStringLiteral("b"), QString()).switchToAmf3().writeString(QStringLiteral("x"));
    // Had the writer carried its string table over, the second body would hold 06 00 and fail to
    // decode just as the packet above does.
    const auto back = amf::decodePacket(packet.finish());
    QVERIFY2(back.ok(), qPrintable(back.error().toString()));
    QCOMPARE(back->bodies.at(1).value.toString(), QStringLiteral("x"));
}

void TestAmfPacket::tablesSharedAcrossSwitchesInOneBody() {
    amf::PacketWriter packet;
    amf::Amf0Writer& body = packet.addBody(QStringLiteral("null"), QStringLiteral("/1"));
    body.beginStrictArray(2);
    body.switchToAmf3().writeString(QStringLiteral("shared"));
    // Each call writes its own 11 marker but keeps the string table of this body, so the second
    // string becomes reference 0 (06 00). The first goes inline with 0D, which is (6 << 1) | 1.
    body.switchToAmf3().writeString(QStringLiteral("shared"));
    const QByteArray bytes = packet.finish();
    QVERIFY(bytes.endsWith(hex("11 06 0D 73 68 61 72 65 64 11 06 00")));
    const auto decoded = amf::decodePacket(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    QCOMPARE(decoded->bodies.at(0).value.at(1).toString(), QStringLiteral("shared"));
}

void TestAmfPacket::amf0Values_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("json");
    QTest::newRow("number") << hex("00 40 0C 00 00 00 00 00 00") << "3.5";
    QTest::newRow("boolean") << hex("01 01") << "true";
    QTest::newRow("string") << hex("02 00 02 68 69") << R"("hi")";
    QTest::newRow("null") << hex("05") << "null";
    QTest::newRow("undefined") << hex("06") << R"({"$type":"undefined"})";
    QTest::newRow("date") << hex("0B 42 77 26 2E 0D 00 00 00 00 00")
                          << R"({"$type":"date","iso":"2020-05-30T00:00:00.000Z","ms":1590796800000})";
    QTest::newRow("object") << hex("03 00 01 61 05 00 00 09")
                            << R"({"$class":"","$dynamic":true,"$sealed":[],"a":null})";
    QTest::newRow("typed object") << hex("10 00 03 61 2E 42 00 01 78 01 00 00 00 09")
                                  << R"({"$class":"a.B","$dynamic":true,"$sealed":[],"x":false})";
    // Key "0" stays an associative entry even though it looks like an index, so the dense part is
    // empty.
    QTest::newRow("ECMA array") << hex("08 00 00 00 01 00 01 30 02 00 01 61 00 00 09")
                                << R"({"$type":"array","associative":{"0":"a"},"dense":[]})";
    QTest::newRow("strict array") << hex("0A 00 00 00 02 00 3F F0 00 00 00 00 00 00 05") << "[1,null]";
    QTest::newRow("xml") << hex("0F 00 00 00 03 3C 61 2F") << R"({"$type":"xml-document","text":"<a/"})";
    QTest::newRow("switch to AMF3") << hex("11 04 05") << "5";
}

void TestAmfPacket::amf0Values() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, json);
    const auto decoded = amf::decodeAmf0(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    QCOMPARE(compactJson(decoded->value()), json);
    QByteArray out;
    amf::Amf0Writer(out).write(decoded->value());
    if (!bytes.startsWith(char(0x11))) // AMF3 scalars come back in their AMF0 form
        QCOMPARE(spacedHex(out), spacedHex(bytes));
}

void TestAmfPacket::amf0ReferencesWriteBack() {
    // {"0": {a: 1}, "1": <reference to the inner object>}
    const QByteArray bytes =
        hex("03 00 01 30 03 00 01 61 00 3F F0 00 00 00 00 00 00 00 00 09 00 01 31 07 00 01 00 00 09");
    const auto decoded = amf::decodeAmf0(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    // Checks identity, not equal content. Objects are numbered as they begin: the outer one is 0
    // and the inner one 1, so 07 00 01 under key "1" names the inner object.
    QVERIFY(decoded->value().member(u"0").isSameObject(decoded->value().member(u"1")));
    QByteArray out;
    amf::Amf0Writer(out).write(decoded->value());
    // The writer must notice the second visit to the same object and emit the reference again; a
    // second inline copy would hold equal content but change the bytes.
    QCOMPARE(spacedHex(out), spacedHex(bytes));
}

// The moc include that follows is required because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestAmfPacket)
#include "tst_amfpacket.moc"
