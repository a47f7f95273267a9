// Replies recorded from a real Java remoting server: each must decode to what decoded.json says it
// holds, write back to its own bytes, and the points of the fetch reply must extract by name.
#include "TestHex.h"
#include "amf/Decode.h"
#include "amf/MemberLookup.h"
#include "amf/PacketWriter.h"
#include "amf/SmallAcknowledge.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

namespace {

QString fixturesDir() {
    return QStringLiteral(AMBRELIX_FIXTURES_DIR);
}

// A file that cannot be opened gives an empty array, so callers have to check for emptiness or let
// the decode or comparison that follows fail.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Where `value` differs from decoded.json's rendering of it, or an empty string. That rendering: plain
// JSON for scalars, objects with their class under "class", long arrays as {"count", "first": [...]}.
QString mismatch(const amf::Value& value, const QJsonValue& expected, const QString& path) {
    auto wrong = [&](const QString& what) { return QStringLiteral("%1: %2").arg(path, what); };
    switch (expected.type()) {
    case QJsonValue::Null:
        return value.isNull() ? QString()
                              : wrong(QStringLiteral("expected null, got %1").arg(typeName(value.type())));
    case QJsonValue::Bool:
        return value.isBool() && value.toBool() == expected.toBool() ? QString()
                                                                     : wrong(QStringLiteral("bool differs"));
    case QJsonValue::Double:
        // Compares with no tolerance, so a decoded double has to equal the recorded one exactly.
        return value.isNumber() && value.toDouble() == expected.toDouble()
                   ? QString()
                   : wrong(QStringLiteral("expected %1, got %2")
                               .arg(expected.toDouble())
                               .arg(compactJson(value)));
    case QJsonValue::String:
        return value.isString() && value.toString() == expected.toString()
                   ? QString()
                   : wrong(QStringLiteral("expected \"%1\", got %2")
                               .arg(expected.toString(), compactJson(value)));
    case QJsonValue::Array: {
        const QJsonArray items = expected.toArray();
        // The size check comes first because the loop indexes value by the positions of items.
        if (!value.isArray() || value.size() != items.size())
            return wrong(QStringLiteral("expected an array of %1").arg(items.size()));
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString m = mismatch(value.at(i), items[i], path + QStringLiteral("[%1]").arg(i));
            if (!m.isEmpty())
                return m;
        }
        return QString();
    }
    case QJsonValue::Object: {
        QJsonObject members = expected.toObject();
        // A long array is told from a real object by having a count but no class, so an object
        // with a member named count must be recorded with its class.
        if (!members.contains(QStringLiteral("class")) && members.contains(QStringLiteral("count"))) {
            const QJsonArray first = members.value(QStringLiteral("first")).toArray();
            if (!value.isArray() || value.size() != members.value(QStringLiteral("count")).toInt())
                return wrong(QStringLiteral("expected an array of %1")
                                 .arg(members.value(QStringLiteral("count")).toInt()));
            // Only the recorded leading items are compared, with the length checked above. For the
            // rest, the byte comparison in decodesToRecordedValues shows that they survive a round
            // trip.
            for (qsizetype i = 0; i < first.size(); ++i) {
                const QString m = mismatch(value.at(i), first[i], path + QStringLiteral("[%1]").arg(i));
                if (!m.isEmpty())
                    return m;
            }
            return QString();
        }
        if (!value.isObject())
            return wrong(QStringLiteral("expected an object, got %1").arg(typeName(value.type())));
        // Taking class out of members leaves exactly the member names to compare below. A
        // rendering without class stands for an empty class name, as toString gives an empty
        // string then.
        const QString className = members.take(QStringLiteral("class")).toString();
        if (value.className() != className)
            return wrong(QStringLiteral("class \"%1\" instead of \"%2\"").arg(value.className(), className));
        QSet<QString> names;
        for (qsizetype i = 0; i < value.memberCount(); ++i)
            names.insert(value.memberName(i));
        const QStringList expectedKeys = members.keys();
        // Sets make the order irrelevant, which is needed because QJsonObject returns its keys
        // sorted. Equality works both ways: an extra member fails like a missing one.
        if (names != QSet<QString>(expectedKeys.begin(), expectedKeys.end()))
            return wrong(
                QStringLiteral("members %1 instead of %2")
                    .arg(QStringList(names.begin(), names.end()).join(u','), expectedKeys.join(u',')));
        for (auto it = members.begin(); it != members.end(); ++it) {
            const QString m = mismatch(value.member(it.key()), it.value(), path + u'.' + it.key());
            if (!m.isEmpty())
                return m;
        }
        return QString();
    }
    default:
        return wrong(QStringLiteral("unexpected JSON"));
    }
}

// Writes a decoded packet back the way the server wrote it.
QByteArray reencode(const amf::Packet& packet) {
    // The version is taken from the packet, but the length fields are written in the One style, so
    // a recorded reply must use that style to come back unchanged. Each header and body is written
    // in full before the next is added.
    amf::PacketWriter writer(packet.version, amf::LengthStyle::One);
    for (const amf::PacketHeader& h : packet.headers)
        writer.addHeader(h.name, h.mustUnderstand).write(h.value);
    for (const amf::PacketBody& b : packet.bodies)
        writer.addBody(b.targetUri, b.responseUri).write(b.value);
    return writer.finish();
}

} // namespace

// Checks the recorded replies three ways: against a JSON description of their values, through
// lookups by member name, and by rebuilding one reply from plain fields. The fixture directory is
// the only input the slots have in common, and none depends on another having run.
class TestJavaServerReplies : public QObject {
    Q_OBJECT

private slots:
    void decodesToRecordedValues_data();
    void decodesToRecordedValues();
    void fetchPointsExtractByName();
    void smallAcknowledgeWritesAsTheServerDoes();
};

void TestJavaServerReplies::decodesToRecordedValues_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QJsonObject>("expected");
    const QByteArray json = readFile(fixturesDir() + QStringLiteral("/decoded.json"));
    QVERIFY2(!json.isEmpty(),
             qPrintable(QStringLiteral("cannot read decoded.json in %1").arg(fixturesDir())));
    // Unreadable JSON gives an empty object here, which the count of 10 below turns into a
    // failure.
    const QJsonObject all = QJsonDocument::fromJson(json).object();
    QCOMPARE(all.size(), 10);
    const QStringList files =
        QDir(fixturesDir()).entryList({QStringLiteral("*.amf")}, QDir::Files, QDir::Name);
    // Equal counts plus the contains check in the loop pair the files one to one, so neither a
    // file without a description nor a description without a file goes unnoticed.
    QCOMPARE(files.size(), all.size());
    for (const QString& file : files) {
        QVERIFY2(all.contains(file), qPrintable(file));
        QTest::newRow(qPrintable(file)) << file << all.value(file).toObject();
    }
}

void TestJavaServerReplies::decodesToRecordedValues() {
    QFETCH(QString, file);
    QFETCH(QJsonObject, expected);
    const QByteArray bytes = readFile(fixturesDir() + u'/' + file);
    QVERIFY(!bytes.isEmpty());

    const auto packet = amf::decodePacket(bytes);
    QVERIFY2(packet.ok(), qPrintable(packet.error().toString()));
    QCOMPARE(int(packet->version), expected.value(QStringLiteral("version")).toInt());

    const QJsonArray headers = expected.value(QStringLiteral("headers")).toArray();
    QCOMPARE(qsizetype(packet->headers.size()), headers.size());
    for (qsizetype i = 0; i < headers.size(); ++i) {
        // Each header is recorded as a pair of name and value. The mustUnderstand flag is not
        // compared here; it is covered only by the byte comparison at the end.
        const QJsonArray nameValue = headers[i].toArray();
        QCOMPARE(packet->headers[i].name, nameValue[0].toString());
        const QString m = mismatch(packet->headers[i].value, nameValue[1], packet->headers[i].name);
        QVERIFY2(m.isEmpty(), qPrintable(m));
    }
    const QJsonArray bodies = expected.value(QStringLiteral("bodies")).toArray();
    QCOMPARE(qsizetype(packet->bodies.size()), bodies.size());
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        const QJsonObject body = bodies[i].toObject();
        QCOMPARE(packet->bodies[i].targetUri, body.value(QStringLiteral("target")).toString());
        QCOMPARE(packet->bodies[i].responseUri, body.value(QStringLiteral("response")).toString());
        const QString m =
            mismatch(packet->bodies[i].value, body.value(QStringLiteral("value")), QStringLiteral("body"));
        QVERIFY2(m.isEmpty(), qPrintable(m));
    }

    // Same tables, same references, same small-form flags: the bytes come back unchanged.
    QCOMPARE(spacedHex(reencode(packet.value())), spacedHex(bytes));
}

void TestJavaServerReplies::fetchPointsExtractByName() {
    const auto packet = amf::decodePacket(readFile(fixturesDir() + QStringLiteral("/fetch-100-points.amf")));
    QVERIFY2(packet.ok(), qPrintable(packet.error().toString()));
    // unwrapped has to yield the array held by the message's body member; the checks below need a
    // plain list of 100 items.
    const amf::Value list = packet->bodies.at(0).value.member(u"body").unwrapped();
    QVERIFY(list.isArray());
    QCOMPARE(list.size(), 100);

    // Each lookup is built once and then used on all 100 points, so anything it keeps from one
    // point must also hold for the next.
    const amf::MemberLookup frequency(QStringLiteral("frequency"));
    const amf::MemberLookup amplitude(QStringLiteral("amplitude"));
    const amf::MemberLookup alertLevel(QStringLiteral("alertLevel"));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const amf::Value p = list.at(i);
        QCOMPARE(p.className(), QStringLiteral("peer.SpectrumPoint"));
        // Points after the first come by traits reference, yet every one reads the same way.
        QCOMPARE(frequency(p).toDouble(), p.member(u"frequency").toDouble());
        QCOMPARE(amplitude(p).toDouble(), p.member(u"amplitude").toDouble());
        QCOMPARE(alertLevel(p).toString(), p.member(u"alertLevel").toString());
        // Agreement alone could also come from both ways finding nothing, so this makes sure a
        // string is there.
        QVERIFY(alertLevel(p).isString());
    }
    // Fixed values from three different points tie the extraction to the recorded data, not just
    // to member().
    QCOMPARE(frequency(list.at(1)).toDouble(), 597.6);
    QCOMPARE(amplitude(list.at(2)).toDouble(), 1.3753923510560282);
    QCOMPARE(alertLevel(list.at(0)).toString(), QStringLiteral("OK"));
}

void TestJavaServerReplies::smallAcknowledgeWritesAsTheServerDoes() {
    // ping-ack-small.amf rebuilt from its fields alone, byte for byte.
    amf::PacketWriter writer(3, amf::LengthStyle::One);
    writer.addHeader(QStringLiteral("AppendToGatewayUrl"), true)
        .writeString(QStringLiteral(";jsessionid=node01sopppa56i67c8q5yfsjp6jsd8.node0"));
    amf::Amf3Writer& w = writer.addBody(QStringLiteral("/1/onResult"), QString()).switchToAmf3();
    amf::SmallAcknowledge ack;
    // The headers field is a function, so the acknowledge can hold a nested object that is written
    // only when the writer calls it.
    ack.headers = [](amf::Amf3Writer& h) {
        amf::Traits map;
        // The values below follow the order of these names, since sealed members are written
        // without their names: 1 belongs to DSMessagingVersion and the text to DSId.
        map.sealedNames = {QStringLiteral("DSMessagingVersion"), QStringLiteral("DSId")};
        h.beginObject(map);
        // Has to be a double: as an AMF3 integer, 1 would take the two bytes 04 01 instead of a
        // marker and eight bytes, and the comparison would fail.
        h.writeDouble(1);
        h.writeString(QStringLiteral("D65DA5C7-21CC-7A19-1217-A3DF11341ABB"));
        h.endObject();
    };
    ack.timestamp = 1798013483155.0;
    ack.clientId = QStringLiteral("D65DA5C7-22F8-0DAA-BA25-532A95A14199");
    ack.messageId = QStringLiteral("D65DA5EE-308C-647B-3962-2E4E450980D0");
    ack.correlationId = QStringLiteral("955E5F58-7E11-4E40-B801-44DEC976E720");
    w.writeSmallAcknowledge(ack);
    // finish comes only after the acknowledge has been written through w, which writes into the
    // body added to writer. A missing fixture reads as empty and fails the comparison.
    QCOMPARE(spacedHex(writer.finish()),
             spacedHex(readFile(fixturesDir() + QStringLiteral("/ping-ack-small.amf"))));
}

QTEST_GUILESS_MAIN(TestJavaServerReplies)
#include "tst_javaserverreplies.moc"
