// MemberLookup and MemberSet read members from lists of objects of every shape a server or client
// writes, including lists that mix shapes and documents.
#include "TestHex.h"
#include "amf/Amf3Writer.h"
#include "amf/Decode.h"
#include "amf/MemberLookup.h"
#include "amf/MemberSet.h"

#include <QTest>

namespace {

// Three points in the given member order; `shape` says how each object is written.
enum class Shape { TypedSealed, AnonymousSealed, AnonymousDynamic, TypedSealedAndDynamic };

// Wraps a dense array of three objects in a collection. Item i carries frequency 100 + i,
// amplitude -i * 0.5 and a level that is ALERT just for i = 2, so the last item reads 102, -1 and
// ALERT. Numbers that differ per item reveal a value read from the wrong object. `order` must hold
// the three point members, because a name other than frequency or amplitude gets the level string.
QByteArray pointList(Shape shape, const QStringList& order) {
    QByteArray out;
    amf::Amf3Writer w(out);
    w.beginArrayCollection();
    w.beginArray(3);
    for (int i = 0; i < 3; ++i) {
        amf::Traits t;
        t.className = (shape == Shape::TypedSealed || shape == Shape::TypedSealedAndDynamic)
                          ? QStringLiteral("x.Point")
                          : QString();
        t.dynamic = shape == Shape::AnonymousDynamic || shape == Shape::TypedSealedAndDynamic;
        // The shape depends on which names go into the traits: all for the sealed forms, none for
        // the dynamic one, the first alone for the mixed one. With the order amplitude,
        // alertLevel, frequency the mixed shape seals amplitude and leaves the other two dynamic.
        // It has to be the first name, since AMF3 puts sealed values ahead of dynamic members and
        // the loop below writes in `order`.
        const QStringList sealed = shape == Shape::AnonymousDynamic        ? QStringList()
                                   : shape == Shape::TypedSealedAndDynamic ? order.mid(0, 1)
                                                                           : order;
        t.sealedNames = sealed;
        w.beginObject(t);
        for (const QString& name : order) {
            // The traits already name a sealed member, so its bare value follows in traits order;
            // a dynamic member is a name and a value. A name written for a sealed member would be
            // read as part of the values.
            if (!sealed.contains(name))
                w.writeMemberName(name);
            if (name == QLatin1String("frequency"))
                w.writeDouble(100.0 + i);
            else if (name == QLatin1String("amplitude"))
                w.writeDouble(-i * 0.5);
            else
                w.writeString(i == 2 ? QStringLiteral("ALERT") : QStringLiteral("OK"));
        }
        w.endObject();
    }
    return out;
}

} // namespace

class TestMemberLookup : public QObject {
    Q_OBJECT

private slots:
    void readsEveryShape_data();
    void readsEveryShape();
    void mixedShapesAndDocuments();
    void nonObjectsAndMissingMembers();
};

void TestMemberLookup::readsEveryShape_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<QStringList>("order");
    const QStringList javaOrder{QStringLiteral("amplitude"), QStringLiteral("alertLevel"),
                                QStringLiteral("frequency")};
    const QStringList otherOrder{QStringLiteral("frequency"), QStringLiteral("amplitude"),
                                 QStringLiteral("alertLevel")};
    // The first two rows differ in member order alone: frequency is at position 2 in one and at
    // position 0 in the other.
    QTest::newRow("typed sealed (Java bean)") << int(Shape::TypedSealed) << javaOrder;
    QTest::newRow("typed sealed, other order") << int(Shape::TypedSealed) << otherOrder;
    QTest::newRow("anonymous sealed (Java map)") << int(Shape::AnonymousSealed) << javaOrder;
    QTest::newRow("anonymous dynamic (Flex client)") << int(Shape::AnonymousDynamic) << otherOrder;
    QTest::newRow("typed sealed and dynamic") << int(Shape::TypedSealedAndDynamic) << javaOrder;
}

void TestMemberLookup::readsEveryShape() {
    QFETCH(int, shape);
    QFETCH(QStringList, order);
    const auto decoded = amf::decodeAmf3(pointList(Shape(shape), order));
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    // The decoded value is the collection around the list; unwrapped() gives the array inside,
    // whose items are the points.
    const amf::Value list = decoded->value().unwrapped();
    QCOMPARE(list.size(), 3);
    const amf::MemberLookup frequency(QStringLiteral("frequency"));
    const amf::MemberLookup amplitude(QStringLiteral("amplitude"));
    const amf::MemberLookup alertLevel(QStringLiteral("alertLevel"));
    // Cells follow this name list, not the object's own order: row[0] is frequency even where the
    // bytes begin with amplitude. A name that the objects lack keeps its cell, as undefined.
    const amf::MemberSet point({QStringLiteral("frequency"), QStringLiteral("amplitude"),
                                QStringLiteral("alertLevel"), QStringLiteral("missing")});
    for (int i = 0; i < 3; ++i) {
        const amf::Value p = list.at(i);
        const QString level = i == 2 ? QStringLiteral("ALERT") : QStringLiteral("OK");
        QCOMPARE(frequency(p).toDouble(), 100.0 + i);
        QCOMPARE(amplitude(p).toDouble(), -i * 0.5);
        QCOMPARE(alertLevel(p).toString(), level);
        const amf::MemberSet::Row row = point.row(p);
        QCOMPARE(row[0].toDouble(), 100.0 + i);
        QCOMPARE(row[1].toDouble(), -i * 0.5);
        QCOMPARE(row[2].toString(), level);
        QVERIFY(row[3].isUndefined());
    }
}

void TestMemberLookup::mixedShapesAndDocuments() {
    const QStringList a{QStringLiteral("frequency"), QStringLiteral("amplitude"),
                        QStringLiteral("alertLevel")};
    const QStringList b{QStringLiteral("alertLevel"), QStringLiteral("amplitude"),
                        QStringLiteral("frequency")};
    const auto first = amf::decodeAmf3(pointList(Shape::TypedSealed, a));
    const auto second = amf::decodeAmf3(pointList(Shape::AnonymousDynamic, b));
    // A dynamic object whose members come in another order than the previous one's.
    const auto third =
        amf::decodeAmf3(hex("0A 0B 01 09 7A 7A 7A 7A 04 01 13 66 72 65 71 75 65 6E 63 79 04 07 01"));
    // The third document decodes to zzzz = 1 and frequency = 7. So frequency is at position 0 in
    // the first list, 2 in the second and 1 here, and a position remembered from one shape would
    // pick a wrong member in the next.
    QVERIFY(first.ok() && second.ok() && third.ok());
    const amf::MemberLookup frequency(QStringLiteral("frequency"));
    const amf::MemberSet set({QStringLiteral("amplitude"), QStringLiteral("frequency")});
    // The second round starts with lookups that have met all three documents, which covers the
    // step back to the first shape as well.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(frequency(first->value().unwrapped().at(1)).toDouble(), 101.0);
        QCOMPARE(frequency(second->value().unwrapped().at(2)).toDouble(), 102.0);
        QCOMPARE(frequency(third->value()).toInteger(), 7);
        QCOMPARE(frequency(second->value().unwrapped().at(0)).toDouble(), 100.0);

        QCOMPARE(set.row(first->value().unwrapped().at(1))[1].toDouble(), 101.0);
        QCOMPARE(set.row(second->value().unwrapped().at(2))[0].toDouble(), -1.0);
        QCOMPARE(set.row(third->value())[1].toInteger(), 7);
        // The third object has no amplitude. The row must say so although the same set read -1
        // from the list just before.
        QVERIFY(set.row(third->value())[0].isUndefined());
        QCOMPARE(set.row(first->value().unwrapped().at(2))[0].toDouble(), -1.0);
    }
}

void TestMemberLookup::nonObjectsAndMissingMembers() {
    // Three items: the integer 1, an empty anonymous object, and a typed x.P whose one sealed
    // member a is 2.
    const auto decoded = amf::decodeAmf3(hex("09 07 01 04 01 0A 0B 01 01 0A 13 07 78 2E 50 03 61 04 02"));
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    const amf::Value list = decoded->value();
    const amf::MemberLookup a(QStringLiteral("a"));
    QVERIFY(a(list.at(0)).isUndefined()); // an integer
    QVERIFY(a(list.at(1)).isUndefined()); // an object without it
    QCOMPARE(a(list.at(2)).toInteger(), 2);
    // A default-constructed value comes from no document, and the lookup has to answer undefined
    // for it too.
    QVERIFY(a(amf::Value()).isUndefined());
    const amf::MemberSet set({QStringLiteral("a")});
    QVERIFY(set.row(list.at(0))[0].isUndefined());
    QVERIFY(set.row(list.at(1))[0].isUndefined());
    QCOMPARE(set.row(list.at(2))[0].toInteger(), 2);
}

QTEST_GUILESS_MAIN(TestMemberLookup)
#include "tst_memberlookup.moc"
