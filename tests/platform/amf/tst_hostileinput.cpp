// Outside bytes are hostile: every malformed input is a decode error with an offset, never a crash,
// and nothing trusts a declared length or count beyond the bytes that are there.
#include "TestHex.h"
#include "amf/Amf3Writer.h"
#include "amf/Decode.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

enum Mode { Amf3, Amf0, Packet };

// Gives callers one error type for three result types. Input that decodes yields a
// default-constructed error, so a test expecting a message fails on it instead of asking a
// successful result for its error.
amf::DecodeError decodeError(Mode mode, const QByteArray& bytes) {
    switch (mode) {
    case Amf3: {
        const auto r = amf::decodeAmf3(bytes);
        return r.ok() ? amf::DecodeError{} : r.error();
    }
    case Amf0: {
        const auto r = amf::decodeAmf0(bytes);
        return r.ok() ? amf::DecodeError{} : r.error();
    }
    case Packet: {
        const auto r = amf::decodePacket(bytes);
        return r.ok() ? amf::DecodeError{} : r.error();
    }
    }
    return {};
}

QByteArray repeated(const char* unit, int times) {
    QByteArray out;
    const QByteArray bytes = hex(unit);
    for (int i = 0; i < times; ++i)
        out += bytes;
    return out;
}

// {a: {a: ... {a: null}}} with `depth` objects, traits and key by reference after the first.
QByteArray nestedObjects(int depth) {
    // 0B announces inline traits that are dynamic with no sealed members, 01 is the empty class
    // name and 03 61 the key a. Each further object is 0A 01 00: traits reference 0, key reference
    // 0. A null then fills the innermost object and one empty key closes each level, so depth 2
    // gives 0A 0B 01 03 61, 0A 01 00, 01, 01 01.
    return hex("0A 0B 01 03 61") + repeated("0A 01 00", depth - 1) + hex("01") + repeated("01", depth);
}

} // namespace

// Feeds the decoders broken, deeply nested and heavily shared input, and checks that they and the
// renderers stop in time. Apart from the fixture replies, the input is assembled as raw bytes, so
// counts and references can be set freely.
class TestHostileInput : public QObject {
    Q_OBJECT

private slots:
    void malformedInputFails_data();
    void malformedInputFails();
    void nestingLimits();
    void everyTruncationOfARealReplyFails_data();
    void everyTruncationOfARealReplyFails();
    void sharedSubtreesRenderWithinABudget();
    void referenceChainsStayBounded();
};

void TestHostileInput::malformedInputFails_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("offset");

    QTest::newRow("truncated integer") << int(Amf3) << hex("04 80") << "unexpected end" << 2;
    // The eight bytes of a double are taken as one read, so the offset stays at their start; the
    // integer above is read byte by byte and fails at the end of the input.
    QTest::newRow("truncated double") << int(Amf3) << hex("05 00 00") << "unexpected end" << 1;
    QTest::newRow("string longer than input")
        << int(Amf3) << hex("06 FF FF FF FF 61") << "string of 268435455 bytes" << 5;
    QTest::newRow("string reference beyond table") << int(Amf3) << hex("06 02") << "string reference 1" << 2;
    QTest::newRow("object reference beyond table") << int(Amf3) << hex("0A 02") << "object reference 1" << 2;
    QTest::newRow("traits reference beyond table") << int(Amf3) << hex("0A 05") << "traits reference 1" << 2;
    QTest::newRow("date reference beyond table") << int(Amf3) << hex("08 00") << "object reference 0" << 2;
    QTest::newRow("array count beyond input")
        << int(Amf3) << hex("09 FF FF FF FF 01 01") << "array of 268435455 items" << 5;
    // Three inner items would match the 3 bytes left if they stood alone, but the inner empty key
    // and two more outer items must fit there too. The inner count is refused at offset 5, before
    // its items are read.
    QTest::newRow("nested counts promise more than the input")
        << int(Amf3) << hex("09 07 01 09 07 01 04 01") << "array of 3 items with 3 bytes left" << 5;
    // 7B is 0111 1011: the low four bits are flags and the rest is the sealed count, 7B >> 4 = 7.
    QTest::newRow("sealed count beyond input") << int(Amf3) << hex("0A 7B 01") << "traits of 7 members" << 3;
    QTest::newRow("object members truncated")
        << int(Amf3) << hex("0A 23 01 03 61 03 62 04 01") << "unexpected end" << 9;
    QTest::newRow("dynamic members without end")
        << int(Amf3) << hex("0A 0B 01 03 61 04 01") << "unexpected end" << 7;
    QTest::newRow("byte array longer than input")
        << int(Amf3) << hex("0C 09 00") << "byte array of 4 bytes" << 2;
    QTest::newRow("xml longer than input") << int(Amf3) << hex("0B 09 3C") << "XML of 4 bytes" << 2;
    QTest::newRow("int vector longer than input")
        << int(Amf3) << hex("0D 09 00 00 00 00 01") << "vector of 4 items" << 3;
    QTest::newRow("double vector count")
        << int(Amf3) << hex("0F FF FF FF FF 00") << "vector of 268435455 items" << 6;
    QTest::newRow("object vector count") << int(Amf3) << hex("10 07 00 01 01") << "vector of 3 items" << 4;
    // Each entry needs a key and a value, so the count of 268435455 is checked as twice that many
    // items.
    QTest::newRow("dictionary count")
        << int(Amf3) << hex("11 FF FF FF FF 00 01") << "dictionary of 536870910 items" << 6;
    QTest::newRow("unknown marker") << int(Amf3) << hex("12") << "unknown AMF3 marker 0x12" << 0;
    QTest::newRow("unknown externalizable class")
        << int(Amf3) << hex("0A 07 07 46 6F 6F 01") << R"(unknown externalizable class "Foo")" << 6;
    // 80 sets the high bit of the flag byte, which announces another flag byte that is not there.
    // In the next row, 01 flags one field whose value is missing.
    QTest::newRow("small message truncated flags")
        << int(Amf3) << hex("0A 07 07 44 53 4B 80") << "unexpected end" << 7;
    QTest::newRow("small message truncated value")
        << int(Amf3) << hex("0A 07 07 44 53 4B 01") << "unexpected end" << 7;
    QTest::newRow("array collection without its array")
        << int(Amf3)
        << hex("0A 07 43 66 6C 65 78 2E 6D 65 73 73 61 67 69 6E 67 2E 69 6F 2E 41 72 72 61 79 43 6F 6C 6C 65 "
               "63 74 69 6F 6E")
        << "externalizable object of 1 items with 0 bytes left" << 36;

    QTest::newRow("AMF0 reference beyond table") << int(Amf0) << hex("07 00 05") << "object reference 5" << 3;
    QTest::newRow("AMF0 string longer than input")
        << int(Amf0) << hex("02 FF FF 61") << "string of 65535 bytes" << 3;
    QTest::newRow("AMF0 long string longer than input")
        << int(Amf0) << hex("0C 7F FF FF FF 61") << "string of 2147483647 bytes" << 5;
    QTest::newRow("AMF0 strict array count")
        << int(Amf0) << hex("0A FF FF FF FF 05") << "array of 4294967295 items" << 5;
    QTest::newRow("AMF0 object without end marker")
        << int(Amf0) << hex("03 00 00 05") << "object end marker" << 3;
    QTest::newRow("AMF0 movie clip") << int(Amf0) << hex("04") << "unsupported AMF0 marker 0x04" << 0;
    QTest::newRow("AMF0 record set") << int(Amf0) << hex("0E") << "unsupported AMF0 marker 0x0e" << 0;

    QTest::newRow("packet version") << int(Packet) << hex("00 02 00 00 00 00")
                                    << "unsupported packet version 2" << 2;
    QTest::newRow("header count beyond input") << int(Packet) << hex("00 03 00 05") << "unexpected end" << 4;
    QTest::newRow("body value missing")
        << int(Packet) << hex("00 03 00 00 00 01 00 01 61 00 00 FF FF FF FF") << "unexpected end" << 15;
    // The first header puts x in its string table, and the second asks for entry 0 of a table that
    // starts empty again.
    QTest::newRow("AMF3 string reference in a header value, table reset")
        << int(Packet)
        << hex("00 03 00 02 00 01 61 00 FF FF FF FF 11 06 03 78 00 01 62 00 FF FF FF FF 11 06 00 00 00")
        << "string reference 0" << 27;
}

void TestHostileInput::malformedInputFails() {
    QFETCH(int, mode);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(int, offset);
    const amf::DecodeError error = decodeError(Mode(mode), bytes);
    QVERIFY2(error.message.contains(message), qPrintable(QStringLiteral("got \"%1\"").arg(error.message)));
    QCOMPARE(error.offset, qint64(offset));
}

void TestHostileInput::nestingLimits() {
    // Collections: 15 deep is fine, 16 is refused, in AMF3 and AMF0 alike.
    QVERIFY(amf::decodeAmf3(repeated("09 03 01", 15) + hex("01")).ok());
    // Each 09 03 01 opens an array of one item, which is the next array, and the final null fills
    // the innermost.
    QVERIFY(decodeError(Amf3, repeated("09 03 01", 16) + hex("01"))
                .message.contains(QStringLiteral("collections nested")));
    QVERIFY(amf::decodeAmf0(repeated("0A 00 00 00 01", 15) + hex("05")).ok());
    QVERIFY(decodeError(Amf0, repeated("0A 00 00 00 01", 16) + hex("05"))
                .message.contains(QStringLiteral("collections nested")));
    // Objects: 512 deep is fine, 513 is refused, however deep the bytes go.
    QVERIFY(amf::decodeAmf3(nestedObjects(512)).ok());
    QVERIFY(decodeError(Amf3, nestedObjects(513))
                .message.contains(QStringLiteral("objects nested deeper than 512")));
    // The limit has to stop the descent at level 513, not after all 100000 levels have been
    // entered.
    QVERIFY(decodeError(Amf3, nestedObjects(100000)).message.contains(QStringLiteral("objects nested")));
    // These objects are never closed, so the depth error has to come at the 513th marker, before
    // the input runs out.
    QVERIFY(
        decodeError(Amf0, repeated("03 00 01 61", 513)).message.contains(QStringLiteral("objects nested")));
    // Limits are the caller's to set.
    amf::Limits tight;
    tight.maxCollectionDepth = 2;
    QVERIFY(!amf::decodeAmf3(repeated("09 03 01", 3) + hex("01"), tight).ok());
}

void TestHostileInput::everyTruncationOfARealReplyFails_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QDir dir(QStringLiteral(AMBRELIX_FIXTURES_DIR));
    const QStringList files = dir.entryList({QStringLiteral("*.amf")}, QDir::Files, QDir::Name);
    QVERIFY2(!files.isEmpty(), qPrintable(dir.path()));
    for (const QString& file : files) {
        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTest::newRow(qPrintable(file)) << f.readAll();
    }
}

void TestHostileInput::everyTruncationOfARealReplyFails() {
    QFETCH(QByteArray, bytes);
    // The whole reply must decode first, or failing prefixes would prove nothing about truncation.
    QVERIFY(amf::decodePacket(bytes).ok());
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        // The view shares the buffer without copying, so the bytes after n are still in memory;
        // the decoder must go by the view's size, and the error offset may not pass it.
        const auto r = amf::decodePacket(QByteArrayView(bytes.constData(), n));
        QVERIFY2(!r.ok(), qPrintable(QStringLiteral("a prefix of %1 bytes decoded").arg(n)));
        QVERIFY(r.error().offset <= n);
    }
}

void TestHostileInput::sharedSubtreesRenderWithinABudget() {
    // Forty objects, each holding the next one twice (once inline, once by reference): 2^40 paths.
    const int depth = 40;
    // Object 39, the innermost, gets a null for a and for b. Its key b goes inline and becomes
    // string 1, after a as string 0.
    QByteArray bytes = hex("0A 0B 01 03 61") + repeated("0A 01 00", depth - 1) + hex("01 03 62 01 01");
    // Closes the objects from the inside out. For i = 38 this appends 02 0A 4E 01: key reference
    // 1, object reference 39 (39 << 1 = 4E), and the empty key. That is the largest reference, so
    // one byte is enough for each.
    for (int i = depth - 2; i >= 0; --i)
        bytes += hex("02 0A") + QByteArray(1, char((i + 1) << 1)) + hex("01");
    const auto decoded = amf::decodeAmf3(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    const amf::Value root = decoded->value();
    QVERIFY(root.member(u"a").isSameObject(root.member(u"b")));
    QVERIFY(compactJson(root).contains(QStringLiteral("truncated")));
    QVERIFY(root.toVariant().isValid());
}

void TestHostileInput::referenceChainsStayBounded() {
    // [O0, O1, ...] where each O(i) = {next: O(i-1)}: shallow on the wire, one long path in the graph.
    auto u29 = [](quint32 v) {
        QByteArray b;
        // Seven bits go in each byte, high part first, with the top bit set on each byte but the
        // last. The array header below, 10001, becomes CE 11.
        if (v < 0x80) {
            b += char(v);
        } else if (v < 0x4000) {
            b += char(0x80 | (v >> 7));
            b += char(v & 0x7F);
        } else {
            b += char(0x80 | (v >> 14));
            b += char(0x80 | ((v >> 7) & 0x7F));
            b += char(v & 0x7F);
        }
        return b;
    };
    const int count = 5000;
    QByteArray bytes = hex("09") + u29((count << 1) | 1) + hex("01") + hex("0A 0B 01 09 6E 65 78 74 01 01");
    // The array itself takes object reference 0, so object i is reference i + 1 and its
    // predecessor is reference i. For i = 1 the bytes are 0A 01 00 0A 02 01.
    for (int i = 1; i < count; ++i)
        bytes += hex("0A 01 00 0A") + u29(quint32(i) << 1) + hex("01");
    const auto decoded = amf::decodeAmf3(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    const amf::Value last = decoded->value().at(count - 1);
    QVERIFY(last.member(u"next").member(u"next").isSameObject(decoded->value().at(count - 3)));

    QVERIFY(compactJson(last).contains(QStringLiteral("truncated")));
    QVERIFY(last.toVariant().isValid());
    // Written alone, the chain goes inline; the writer stops where no reader would follow.
    QByteArray out;
    amf::Amf3Writer(out).write(last);
    QVERIFY(decodeError(Amf3, out).message.contains(QStringLiteral("objects nested")));
    amf::Limits generous;
    generous.maxObjectDepth = 1000;
    // Together with the refusal above, this brackets the writer's cut: deeper than 512 objects, at
    // most 1000, and what it wrote is still complete AMF3.
    QVERIFY(amf::decodeAmf3(out, generous).ok());
    // Written as a whole, every object after the first refers back: the original bytes.
    QByteArray whole;
    amf::Amf3Writer(whole).write(decoded->value());
    QCOMPARE(whole, bytes);
}

QTEST_GUILESS_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
