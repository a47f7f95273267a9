// AMF3 values: every marker decodes to the right kind, and writes back to the same bytes; the writer's
// own calls produce what a Java server or a Flex-style client writes.
#include "TestHex.h"
#include "amf/Amf3Writer.h"
#include "amf/Decode.h"
#include "amf/TypedObject.h"

#include <QTest>
#include <QTimeZone>
#include <cmath>
#include <limits>

// Checks the AMF3 reader and writer against fixed byte tables. Values are decoded and written
// back, and separate writer calls are compared with the bytes they should give. Each Amf3Writer
// appends to the QByteArray handed to it, and a new one is made for each expected table, since
// those tables start with strings and traits written out in full.
class TestAmf3Values : public QObject {
    Q_OBJECT

private slots:
    void decodesAndWritesBack_data();
    void decodesAndWritesBack();
    void integersFollowThe29BitRule_data();
    void integersFollowThe29BitRule();
    void numbersSwitchToDoubles_data();
    void numbersSwitchToDoubles();
    void nanKeepsItsBits();
    void charactersOutsideTheBmp();
    void writerReferencesRepeatedStringsAndTraits();
    void variantsWriteAsAClientSendsThem_data();
    void variantsWriteAsAClientSendsThem();
    void cyclicObjectWritesBackAsReference();
    void valueAccessors();
};

void TestAmf3Values::decodesAndWritesBack_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("json");

    // The first byte of each table is the type marker. Undefined and null are separate kinds and
    // have to stay apart, so undefined gets a tagged object in the JSON.
    QTest::newRow("undefined") << hex("00") << R"({"$type":"undefined"})";
    QTest::newRow("null") << hex("01") << "null";
    QTest::newRow("false") << hex("02") << "false";
    QTest::newRow("true") << hex("03") << "true";
    QTest::newRow("integer 0") << hex("04 00") << "0";
    // Integers take 7 bits per byte, with the high bit saying that more follow: 81 00 is 1 * 128 +
    // 0.
    QTest::newRow("integer 128") << hex("04 81 00") << "128";
    // A fourth byte gives all of its 8 bits, so the bytes are shifted by 22, 15, 8 and 0: 80 C0 80
    // 00 is 0x40 shifted by 15, or 2097152.
    QTest::newRow("integer 2^21") << hex("04 80 C0 80 00") << "2097152";
    QTest::newRow("integer max") << hex("04 BF FF FF FF") << "268435455";
    // The 29 bits are two's complement: with all of them set the raw value is 2^29 - 1, and taking
    // off 2^29 gives -1.
    QTest::newRow("integer -1") << hex("04 FF FF FF FF") << "-1";
    QTest::newRow("integer min") << hex("04 C0 80 80 00") << "-268435456";
    QTest::newRow("double 3.5") << hex("05 40 0C 00 00 00 00 00 00") << "3.5";
    // Reads as 1 in JSON but must stay a double inside the value, or it would be written back as
    // an integer, 04 01.
    QTest::newRow("double integral") << hex("05 3F F0 00 00 00 00 00 00") << "1";
    QTest::newRow("double infinity") << hex("05 7F F0 00 00 00 00 00 00")
                                     << R"({"$type":"double","value":"Infinity"})";
    QTest::newRow("empty string") << hex("06 01") << R"("")";
    // The low bit of a length header marks inline data and the rest is the length: 07 is 3 bytes.
    // With the low bit clear the rest is a table index, so 00 means string 0.
    QTest::newRow("string") << hex("06 07 66 6F 6F") << R"("foo")";
    QTest::newRow("string reference") << hex("09 05 01 06 07 66 6F 6F 06 00") << R"(["foo","foo"])";
    // The empty string does not enter the string table. "a" therefore has index 0, and the closing
    // 06 00 means "a".
    QTest::newRow("empty string never referenced")
        << hex("09 07 01 06 01 06 03 61 06 00") << R"(["","a","a"])";
    QTest::newRow("date") << hex("08 01 42 77 26 2E 0D 00 00 00")
                          << R"({"$type":"date","iso":"2020-05-30T00:00:00.000Z","ms":1590796800000})";
    // Dates share one reference table with arrays and objects. The outer array is entry 0 and the
    // date entry 1, so the reference is 1 shifted left by one, or 02.
    QTest::newRow("date reference")
        << hex("09 05 01 08 01 00 00 00 00 00 00 00 00 08 02")
        << R"([{"$type":"date","iso":"1970-01-01T00:00:00.000Z","ms":0},{"$type":"date","iso":"1970-01-01T00:00:00.000Z","ms":0}])";
    // The text is deliberately not well-formed: XML is carried as plain text and not parsed.
    QTest::newRow("xml document") << hex("07 07 3C 61 2F") << R"({"$type":"xml-document","text":"<a/"})";
    QTest::newRow("xml") << hex("0B 09 3C 61 2F 3E") << R"({"$type":"xml","text":"<a/>"})";
    QTest::newRow("xml reference") << hex("09 05 01 0B 09 3C 61 2F 3E 0B 02")
                                   << R"([{"$type":"xml","text":"<a/>"},{"$type":"xml","text":"<a/>"}])";
    QTest::newRow("byte array") << hex("0C 07 00 01 FF") << R"({"$type":"byte-array","hex":"0001ff"})";
    QTest::newRow("empty array") << hex("09 01 01") << "[]";
    QTest::newRow("dense array") << hex("09 07 01 04 01 04 02 04 03") << "[1,2,3]";
    // The header 03 counts one dense item. Key and value pairs come first, an empty key (01) ends
    // them, and the dense item follows.
    QTest::newRow("associative and dense")
        << hex("09 03 03 6B 06 03 76 01 04 07") << R"({"$type":"array","associative":{"k":"v"},"dense":[7]})";
    QTest::newRow("array reference") << hex("09 05 01 09 01 01 09 02") << "[[],[]]";
    // The header 0B is binary 1011: inline object, inline traits, not externalizable, dynamic,
    // with no sealed names. The dynamic members run until an empty name, the closing 01.
    QTest::newRow("anonymous dynamic object (Flex client)")
        << hex("0A 0B 01 03 61 04 01 03 62 06 03 78 01")
        << R"({"$class":"","$dynamic":true,"$sealed":[],"a":1,"b":"x"})";
    // The sealed count sits above the four flag bits: 23 hex is 35, and 35 >> 4 gives 2 names. The
    // names come first, then the values in the same order, with no end mark.
    QTest::newRow("anonymous sealed object (Java map)")
        << hex("0A 23 01 03 61 03 62 04 01 04 02")
        << R"({"$class":"","$dynamic":false,"$sealed":["a","b"],"a":1,"b":2})";
    QTest::newRow("typed sealed object") << hex("0A 13 07 63 2E 50 03 78 05 40 00 00 00 00 00 00 00")
                                         << R"({"$class":"c.P","$dynamic":false,"$sealed":["x"],"x":2})";
    QTest::newRow("typed sealed and dynamic")
        << hex("0A 1B 07 63 2E 50 03 78 04 01 03 79 04 02 01")
        << R"({"$class":"c.P","$dynamic":true,"$sealed":["x"],"x":1,"y":2})";
    // The second object's header 01 means inline object with traits by reference, index 0, so its
    // class and member names are not repeated.
    QTest::newRow("traits reference")
        << hex("09 05 01 0A 13 07 63 2E 50 03 78 04 01 0A 01 04 02")
        << R"([{"$class":"c.P","$dynamic":false,"$sealed":["x"],"x":1},{"$class":"c.P","$dynamic":false,"$sealed":["x"],"x":2}])";
    QTest::newRow("object reference")
        << hex("09 05 01 0A 0B 01 01 0A 02")
        << R"([{"$class":"","$dynamic":true,"$sealed":[]},{"$class":"","$dynamic":true,"$sealed":[]}])";
    // The header 07 marks an externalizable class, whose body has a layout known to the class
    // alone. The reader has to recognise the name; here the body is one value, shown as "source".
    QTest::newRow("array collection")
        << hex("0A 07 43 66 6C 65 78 2E 6D 65 73 73 61 67 69 6E 67 2E 69 6F 2E 41 72 72 61 79 43 6F 6C 6C 65 "
               "63 74 69 6F 6E 09 03 01 04 05")
        << R"({"$class":"flex.messaging.io.ArrayCollection","$dynamic":false,"$externalizable":true,"$sealed":["source"],"source":[5]})";
    QTest::newRow("object proxy")
        << hex("0A 07 3B 66 6C 65 78 2E 6D 65 73 73 61 67 69 6E 67 2E 69 6F 2E 4F 62 6A 65 63 74 50 72 6F 78 "
               "79 0A 0B 01 03 61 03 01")
        << R"({"$class":"flex.messaging.io.ObjectProxy","$dynamic":false,"$externalizable":true,"$sealed":["object"],"object":{"$class":"","$dynamic":true,"$sealed":[],"a":true}})";
    // Vector items are plain 32-bit big-endian numbers without markers, so FF FF FF FE is -2. In
    // the unsigned vector below, FF FF FF FF is 4294967295.
    QTest::newRow("vector int") << hex("0D 05 00 00 00 00 01 FF FF FF FE")
                                << R"({"$type":"vector-int","fixed":false,"items":[1,-2]})";
    QTest::newRow("vector uint") << hex("0E 03 01 FF FF FF FF")
                                 << R"({"$type":"vector-uint","fixed":true,"items":[4294967295]})";
    QTest::newRow("vector double") << hex("0F 03 00 3F F8 00 00 00 00 00 00")
                                   << R"({"$type":"vector-double","fixed":false,"items":[1.5]})";
    // The type name stands between the fixed flag and the items, and each item carries its own
    // marker, so null can stand beside a string.
    QTest::newRow("vector object")
        << hex("10 05 00 07 63 2E 50 01 06 03 61")
        << R"({"$type":"vector-object","fixed":false,"items":[null,"a"],"typeName":"c.P"})";
    // Dictionary keys may be values of other kinds than strings, such as the integer 1 here, so
    // the JSON lists pairs and not named members.
    QTest::newRow("dictionary") << hex("11 05 01 04 01 06 03 61 06 03 62 03")
                                << R"({"$type":"dictionary","entries":[[1,"a"],["b",true]],"weakKeys":true})";
}

void TestAmf3Values::decodesAndWritesBack() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, json);
    const auto decoded = amf::decodeAmf3(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    // Exactly one value has to come out of the bytes; a wrongly read length could leave bytes
    // behind that count as another.
    QCOMPARE(decoded->values.size(), std::size_t(1));
    QCOMPARE(compactJson(decoded->value()), json);

    // Writing the decoded value back must give the same bytes, references included. Both sides are
    // compared as spaced hex, so a failure shows the differing bytes readably.
    QByteArray out;
    amf::Amf3Writer writer(out);
    writer.write(decoded->value());
    QCOMPARE(spacedHex(out), spacedHex(bytes));
}

// The rows sit on both sides of the points where the length changes: 127/128, 16383/16384 and
// 2097151/2097152. Negative numbers take the full four bytes: -5 is stored as 2^29 - 5. Outside
// -2^28 .. 2^28-1 the writer falls back to a double.
void TestAmf3Values::integersFollowThe29BitRule_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("0") << qint64(0) << hex("04 00");
    QTest::newRow("127") << qint64(127) << hex("04 7F");
    QTest::newRow("128") << qint64(128) << hex("04 81 00");
    QTest::newRow("16383") << qint64(16383) << hex("04 FF 7F");
    QTest::newRow("16384") << qint64(16384) << hex("04 81 80 00");
    QTest::newRow("2097151") << qint64(2097151) << hex("04 FF FF 7F");
    QTest::newRow("2097152") << qint64(2097152) << hex("04 80 C0 80 00");
    QTest::newRow("2^28-1") << qint64(268435455) << hex("04 BF FF FF FF");
    QTest::newRow("-5") << qint64(-5) << hex("04 FF FF FF FB");
    QTest::newRow("-2^28") << qint64(-268435456) << hex("04 C0 80 80 00");
    QTest::newRow("2^28") << qint64(268435456) << hex("05 41 B0 00 00 00 00 00 00");
    QTest::newRow("-2^28-1") << qint64(-268435457) << hex("05 C1 B0 00 00 01 00 00 00");
}

void TestAmf3Values::integersFollowThe29BitRule() {
    QFETCH(qint64, value);
    QFETCH(QByteArray, bytes);
    QByteArray out;
    amf::Amf3Writer(out).writeInteger(value);
    QCOMPARE(spacedHex(out), spacedHex(bytes));
    const auto decoded = amf::decodeAmf3(bytes);
    QVERIFY(decoded.ok());
    // Holds for the rows stored as doubles too: toInteger() accepts a double that has an integral
    // value.
    QCOMPARE(decoded->value().toInteger(), value);
}

void TestAmf3Values::numbersSwitchToDoubles_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("asNumber");
    QTest::newRow("integral") << 42.0 << hex("04 2A");
    QTest::newRow("fraction") << 0.5 << hex("05 3F E0 00 00 00 00 00 00");
    // Equal to 0 in a comparison, but an integer would lose the sign, so it has to stay a double.
    QTest::newRow("negative zero") << -0.0 << hex("05 80 00 00 00 00 00 00 00");
    QTest::newRow("2^28") << 268435456.0 << hex("05 41 B0 00 00 00 00 00 00");
    // The integer range is not symmetric: -2^28 still fits, while 2^28 in the row above does not.
    QTest::newRow("-2^28") << -268435456.0 << hex("04 C0 80 80 00");
}

void TestAmf3Values::numbersSwitchToDoubles() {
    QFETCH(double, value);
    QFETCH(QByteArray, asNumber);
    QByteArray number;
    amf::Amf3Writer(number).writeNumber(value);
    QCOMPARE(spacedHex(number), spacedHex(asNumber));
    // A Java Double is always a double, whatever its value.
    QByteArray dbl;
    amf::Amf3Writer(dbl).writeDouble(value);
    QCOMPARE(dbl.at(0), char(0x05));
    // One marker byte and eight bytes of value, even for 42.0, which writeNumber() shortens to two
    // bytes.
    QCOMPARE(dbl.size(), 9);
}

void TestAmf3Values::nanKeepsItsBits() {
    QByteArray out;
    amf::Amf3Writer(out).writeDouble(std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(spacedHex(out), spacedHex(hex("05 7F F8 00 00 00 00 00 00")));

    // A NaN with another bit pattern than the one written above. NaN is not equal to itself, so
    // isnan() checks the kind, and the bytes written back show that the lowest bit was not lost.
    const QByteArray payload = hex("05 7F F0 00 00 00 00 00 01");
    const auto decoded = amf::decodeAmf3(payload);
    QVERIFY(decoded.ok());
    QVERIFY(std::isnan(decoded->value().toDouble()));
    QByteArray back;
    amf::Amf3Writer(back).write(decoded->value());
    QCOMPARE(spacedHex(back), spacedHex(payload));
}

void TestAmf3Values::charactersOutsideTheBmp() {
    // The second character takes two UTF-16 units in the QString but four bytes in UTF-8. The
    // length header counts bytes: 1 + 4 = 5, written as 0B.
    const QString grinning = QString::fromUcs4(U"x\U0001F600");
    QByteArray out;
    amf::Amf3Writer(out).writeString(grinning);
    // Written as proper 4-byte UTF-8.
    QCOMPARE(spacedHex(out), spacedHex(hex("06 0B 78 F0 9F 98 80")));

    const auto proper = amf::decodeAmf3(out);
    QVERIFY(proper.ok());
    QCOMPARE(proper->value().toString(), grinning);
    // Some servers write each surrogate as a 3-byte sequence; it reads as the same character.
    const auto surrogates = amf::decodeAmf3(hex("06 0F 78 ED A0 BD ED B8 80"));
    // Here the header 0F announces 7 bytes: one for x and three for each surrogate, D83D and DE00,
    // which have to be joined into a single character.
    QVERIFY(surrogates.ok());
    QCOMPARE(surrogates->value().toString(), grinning);
    // Malformed bytes become replacement characters, never a failure.
    const auto broken = amf::decodeAmf3(hex("06 07 61 FF 62"));
    QVERIFY(broken.ok());
    // The one bad byte FF becomes one U+FFFD, and the letters on both sides of it are kept.
    QCOMPARE(broken->value().toString(), QString::fromUtf16(u"a\uFFFDb"));
}

void TestAmf3Values::writerReferencesRepeatedStringsAndTraits() {
    QByteArray out;
    amf::Amf3Writer w(out);
    amf::Traits point;
    point.className = QStringLiteral("p.P");
    point.sealedNames = {QStringLiteral("x"), QStringLiteral("level")};
    amf::Traits other;
    other.className = QStringLiteral("p.Q");
    w.beginArray(4);
    for (int i = 0; i < 2; ++i) {
        // Values are written without names, so their order has to follow sealedNames: x first,
        // then level.
        w.beginObject(point);
        w.writeInteger(i);
        w.writeString(QStringLiteral("OK"));
        w.endObject();
    }
    // Brings a second traits definition in between. The next p.P object must still refer to index
    // 0, not to the traits written last.
    w.beginObject(other);
    w.endObject();
    w.beginObject(point);
    w.writeInteger(9);
    // A null QString is written as the empty string, 06 01, and not as null.
    w.writeString(QString());
    w.endObject();
    // The first object writes its traits in full and fills the string table with p.P, x, level and
    // OK, as indexes 0 to 3. In the second, 0A 01 refers to traits 0 and 06 06 to string 3. The
    // objects are sealed, so endObject() adds no end mark.
    QCOMPARE(spacedHex(out), spacedHex(hex("09 09 01"
                                           "0A 23 07 70 2E 50 03 78 0B 6C 65 76 65 6C 04 00 06 05 4F 4B"
                                           "0A 01 04 01 06 06"
                                           "0A 03 07 70 2E 51"
                                           "0A 01 04 09 06 01")));
    const auto decoded = amf::decodeAmf3(out);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    // The last object carries no names of its own, so finding x by name shows that its traits
    // reference leads back to p.P.
    QCOMPARE(decoded->value().at(3).member(u"x").toInteger(), 9);
}

void TestAmf3Values::variantsWriteAsAClientSendsThem_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("bytes");
    // An invalid QVariant becomes undefined, while one holding nullptr becomes null.
    QTest::newRow("invalid") << QVariant() << hex("00");
    QTest::newRow("nullptr") << QVariant::fromValue(nullptr) << hex("01");
    QTest::newRow("bool") << QVariant(true) << hex("03");
    QTest::newRow("int") << QVariant(57) << hex("04 39");
    // 2^40 does not fit the 29-bit integer, so it goes out as a double. The integral 6.0 below
    // takes the opposite way and becomes an integer, as with writeNumber().
    QTest::newRow("large longlong") << QVariant(qint64(1) << 40) << hex("05 42 70 00 00 00 00 00 00");
    QTest::newRow("integral double") << QVariant(6.0) << hex("04 06");
    QTest::newRow("double") << QVariant(597.5) << hex("05 40 82 AC 00 00 00 00 00");
    QTest::newRow("string") << QVariant(QStringLiteral("10.20.30.40"))
                            << hex("06 17 31 30 2E 32 30 2E 33 30 2E 34 30");
    QTest::newRow("date") << QVariant(QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc()))
                          << hex("08 01 00 00 00 00 00 00 00 00");
    QTest::newRow("bytes") << QVariant(QByteArray("ab")) << hex("0C 05 61 62");
    QTest::newRow("list") << QVariant(QVariantList{1, QStringLiteral("a"), QStringLiteral("a")})
                          << hex("09 07 01 04 01 06 03 61 06 00");
    // QVariantMap keeps its keys sorted, so "bins" is written before "start" although it is given
    // second. 597 is 4 * 128 + 85, hence 84 55.
    QTest::newRow("map as anonymous dynamic object")
        << QVariant(QVariantMap{{QStringLiteral("start"), 597}, {QStringLiteral("bins"), 10}})
        << hex("0A 0B 01 09 62 69 6E 73 04 0A 0B 73 74 61 72 74 04 84 55 01");
    // Unlike a map, a TypedObject is written with a class name and sealed members: the header 13
    // holds one sealed name and no dynamic flag, so no empty name closes it.
    QTest::newRow("typed object") << QVariant::fromValue(
                                         amf::TypedObject{QStringLiteral("c.P"), {{QStringLiteral("x"), 1}}})
                                  << hex("0A 13 07 63 2E 50 03 78 04 01");
}

void TestAmf3Values::variantsWriteAsAClientSendsThem() {
    QFETCH(QVariant, value);
    QFETCH(QByteArray, bytes);
    QByteArray out;
    amf::Amf3Writer(out).writeVariant(value);
    QCOMPARE(spacedHex(out), spacedHex(bytes));
}

void TestAmf3Values::cyclicObjectWritesBackAsReference() {
    // {a: <itself>}: the object enters the table before its members are read.
    const QByteArray bytes = hex("0A 0B 01 03 61 0A 00 01");
    const auto decoded = amf::decodeAmf3(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    const amf::Value root = decoded->value();
    // Compares identity, not content: the member must be the very object that holds it. The JSON
    // text marks the place as a cycle and does not descend for ever.
    QVERIFY(root.member(u"a").isSameObject(root));
    QCOMPARE(compactJson(root),
             QStringLiteral(R"({"$class":"","$dynamic":true,"$sealed":[],"a":{"$type":"cycle"}})"));
    // A QVariantMap can't contain itself, so the repeated object comes out as an invalid QVariant.
    QVERIFY(!root.toVariant().toMap().value(QStringLiteral("a")).isValid());
    QByteArray out;
    amf::Amf3Writer(out).write(root);
    QCOMPARE(spacedHex(out), spacedHex(bytes));
}

void TestAmf3Values::valueAccessors() {
    // A c.P object with one sealed member, x = 2.5, followed by one dynamic member, y = "a".
    // Indexed access counts the sealed member first, then the dynamic one.
    const auto decoded =
        amf::decodeAmf3(hex("0A 1B 07 63 2E 50 03 78 05 40 04 00 00 00 00 00 00 03 79 06 03 61 01"));
    QVERIFY(decoded.ok());
    const amf::Value v = decoded->value();
    QCOMPARE(v.memberCount(), 2);
    QCOMPARE(v.memberName(0), QStringLiteral("x"));
    QCOMPARE(v.memberKey(1).toString(), QStringLiteral("y"));
    QCOMPARE(v.memberValue(0).toDouble(), 2.5);
    // The argument is the fallback for a value that does not fit: 2.5 is not cut to 2, it gives
    // -1.
    QCOMPARE(v.member(u"x").toInteger(-1), -1); // not integral
    // A missing member reads as undefined; hasMember() says outright whether the name is there.
    QVERIFY(v.member(u"missing").isUndefined());
    QVERIFY(!v.hasMember(u"missing"));
    QVERIFY(v.hasMember("y"));
    QCOMPARE(v.member(u"y").toDouble(7), 7.0); // a string is no number
    QVERIFY(v.at(0).isUndefined());            // objects have no dense part
    // The class name has no place of its own in a QVariantMap, so it travels as the extra entry
    // "__class__" beside the members.
    const QVariantMap map = v.toVariant().toMap();
    QCOMPARE(map.value(QStringLiteral("__class__")).toString(), QStringLiteral("c.P"));
    QCOMPARE(map.value(QStringLiteral("y")).toString(), QStringLiteral("a"));
}

QTEST_GUILESS_MAIN(TestAmf3Values)
#include "tst_amf3values.moc"
