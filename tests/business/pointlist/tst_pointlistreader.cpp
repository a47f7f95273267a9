// The byte readers of PointListReader give exactly what the general decoder and read() make of the
// same bytes, for every shape a server writes, for shapes the direct reading declines, and for bytes
// that are no list or are broken.
#include "FetchReplies.h"
#include "amf/Amf3Writer.h"
#include "amf/Decode.h"
#include "amf/PacketWriter.h"
#include "amf/SmallAcknowledge.h"
#include "business/PointListReader.h"

#include <QTest>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

using testsupport::fetchreplies::shape;
using testsupport::fetchreplies::Writer;

// The order matters: a sealed object's values carry no names, so sealedPoints and longRun must
// write theirs in exactly this order.
const QStringList javaNames{"amplitude", "alertLevel", "frequency"};

// n points of one sealed shape, written as the Java server does (amplitude, alert level, frequency).
Writer sealedPoints(const QString& className, int n, bool collection) {
    // The captures are by value because the returned writer runs later, when the arguments of this
    // call are gone.
    return [=](amf::Amf3Writer& w) {
        if (collection)
            w.beginArrayCollection();
        w.beginArray(n);
        const QString levels[] = {"OK", "WARNING", "ALERT"};
        for (int i = 0; i < n; ++i) {
            w.beginObject(shape(className, javaNames, false));
            // Every fifth point, the first included, has a NaN amplitude; the others count up from
            // -10.25, so point 1 has -9.25. With the frequency at 57 + 0.5 * i, point 4 lies at
            // 59. theFieldsComeOutAsWritten relies on these numbers.
            w.writeDouble(i % 5 == 0 ? qQNaN() : -10.25 + i);
            w.writeString(levels[i % 3]);
            w.writeDouble(57 + 0.5 * i);
            w.endObject();
        }
    };
}

// Dynamic points, each member a pair (name, value) in the given order; an invalid value is left out.
Writer dynamicPoints(const QString& className, const QList<QList<std::pair<QString, QVariant>>>& points) {
    // With no sealed names in the shape, each value travels with its name, so the points of one
    // list may differ in members and in their order.
    return [=](amf::Amf3Writer& w) {
        w.beginArray(points.size());
        for (const auto& p : points) {
            w.beginObject(shape(className, {}, true));
            for (const auto& [name, value] : p) {
                w.writeMemberName(name);
                w.writeVariant(value);
            }
            w.endObject();
        }
    };
}

// One bare AMF3 value with no packet around it, the input that readAmf3 takes. Tests that patch
// single bytes use it because the array then starts at byte 0.
QByteArray amf3(const Writer& write) {
    QByteArray bytes;
    amf::Amf3Writer w(bytes);
    write(w);
    return bytes;
}

// A fetch reply as a Java server sends it: an AcknowledgeMessage whose body the writer fills.
QByteArray reply(const Writer& body, const QString& target = QStringLiteral("/6/onResult")) {
    return testsupport::fetchreplies::acknowledge(body, target);
}

// A fetch reply in the small acknowledgement form the Java server sends; `body` may be null (no body).
QByteArray smallReply(const Writer& body, bool allFields) {
    // w refers to a writer that belongs to the packet, so the packet has to outlive it, and
    // finish() comes after the last write.
    amf::PacketWriter packet(3, amf::LengthStyle::One);
    amf::Amf3Writer& w = packet.addBody(QStringLiteral("/6/onResult"), QString()).switchToAmf3();
    amf::SmallAcknowledge message;
    message.body = body;
    message.timestamp = 1798013483186.0;
    if (allFields) {
        message.headers = [](amf::Amf3Writer& h) {
            h.beginObject(shape("", {}, true));
            h.writeMemberName("DSId");
            // The points of sealedPoints use this text too, so it can be sent as a reference to a
            // string the body introduced. A reader that steps over the body without keeping its
            // strings would lose it.
            h.writeString("OK");
            h.endObject();
        };
        message.clientId = "D65DAAA9-21D2-15C8-26D2-3CDC4B63C236";
        message.messageId = "D65DAAA9-20FE-A213-5088-00C7A91B5838";
        message.correlationId = "35DBF620-596B-4791-8BA9-DD563C8E03BC";
        message.destination = "spectrum";
        message.timeToLive = 5;
    }
    w.writeSmallAcknowledge(message);
    return packet.finish();
}

// The yardstick for the byte readers: decode everything into general values first, then let
// PointListReader::read() pick the points out. Null means there is no list.
SharedPointList general(const QByteArray& bytes, bool packet) {
    if (packet)
        return testsupport::fetchreplies::generalRead(bytes);
    const auto decoded = amf::decodeAmf3(bytes);
    // Anything but exactly one value is no list here, which also covers input that decodes to no
    // value at all.
    if (!decoded || decoded->values.size() != 1)
        return nullptr;
    return PointListReader::read(decoded->values.front());
}

// NaN is unequal to itself, so two NaN amplitudes need their own test. Otherwise the match is
// exact, where QCOMPARE on doubles would allow a small difference: both paths read the same eight
// bytes.
bool same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace

// Most tests run the same bytes through two paths, the byte readers and general(), and compare the
// points one by one. The last three check against the written values instead, which also catches a
// mistake that both paths share.
class TstPointListReader : public QObject {
    Q_OBJECT

private slots:
    // The packet column picks the entry point: true for a whole reply given to readReply, false
    // for a bare value given to readAmf3. An expected 0 is an empty list, which is not the same as
    // -1, a null result.
    void bytesReadAsTheGeneralReaderReadsThem_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("packet");
        QTest::addColumn<int>("expected"); // points, or -1 for no list

        QTest::newRow("Java reply: ArrayCollection of sealed typed points")
            << reply(sealedPoints("peer.SpectrumPoint", 50, true)) << true << 50;
        QTest::newRow("reply: array of sealed anonymous points")
            << reply(sealedPoints("", 40, false)) << true << 40;
        QTest::newRow("reply: empty list") << reply(sealedPoints("", 0, true)) << true << 0;
        QTest::newRow("reply to onStatus: the body as it is")
            << reply(sealedPoints("", 3, false), "/6/onStatus") << true << 3;
        QTest::newRow("reply whose body is no list")
            << reply([](amf::Amf3Writer& w) { w.writeBool(true); }) << true << -1;
        {
            QByteArray cut = reply(sealedPoints("peer.SpectrumPoint", 20, true));
            // The end of the reply is missing, and the result is no list at all, not the points
            // that came before the cut.
            cut.chop(30);
            QTest::newRow("reply cut short") << cut << true << -1;
        }
        {
            QByteArray tail = reply(sealedPoints("peer.SpectrumPoint", 5, true));
            // Bytes left over after the packet do not spoil it: all five points are still
            // expected.
            tail.append('\x01');
            QTest::newRow("reply with a stray byte after the body") << tail << true << 5;
        }

        QTest::newRow("value: sealed typed points")
            << amf3(sealedPoints("peer.SpectrumPoint", 30, false)) << false << 30;
        // The second point has integers, 598 and -3, which must come out as doubles. The third has
        // no alert level and is still a point.
        QTest::newRow("value: dynamic anonymous points, any member order, integers")
            << amf3(dynamicPoints("", {{{"frequency", 597.0}, {"amplitude", 1.5}, {"alertLevel", "OK"}},
                                       {{"alertLevel", "ALERT"}, {"frequency", 598}, {"amplitude", -3}},
                                       {{"amplitude", 2.0}, {"frequency", 599.0}}}))
            << false << 3;
        // The frequency is a text, missing, null and finally 600, and only that last point is
        // kept.
        QTest::newRow("value: points without a numeric frequency are skipped")
            << amf3(dynamicPoints("", {{{"frequency", "x"}, {"amplitude", 1.0}},
                                       {{"amplitude", 1.0}},
                                       {{"frequency", QVariant()}, {"amplitude", 1.0}},
                                       {{"frequency", 600.0}, {"amplitude", 1.0}}}))
            << false << 1;
        // Unlike a bad frequency, a bad amplitude does not drop the point, so all three remain.
        // The text "3.5" is not parsed into a number.
        QTest::newRow("value: amplitude null, text or missing is NaN")
            << amf3(dynamicPoints("", {{{"frequency", 1.0}, {"amplitude", QVariant()}},
                                       {{"frequency", 2.0}, {"amplitude", "3.5"}},
                                       {{"frequency", 3.0}}}))
            << false << 3;
        QTest::newRow("value: a repeated member name, the first one counts")
            << amf3(dynamicPoints("", {{{"frequency", 1.0},
                                        {"frequency", 9.0},
                                        {"amplitude", 2.0},
                                        {"alertLevel", "OK"},
                                        {"alertLevel", "ALERT"}}}))
            << false << 1;
        // The second point repeats a name at the position the first point had it: still the first counts.
        QTest::newRow("value: a name repeated where an earlier point had it")
            << amf3(dynamicPoints(
                   "", {{{"amplitude", 0.0}, {"frequency", 1.0}}, {{"frequency", 2.0}, {"frequency", 9.0}}}))
            << false << 2;
        // The emoji takes four bytes in UTF-8 and two UTF-16 units in a QString, so byte and
        // character counts differ. The fifth level repeats the second, which AMF3 can send as a
        // string reference.
        QTest::newRow("value: alert levels empty, long, not ASCII, not a text")
            << amf3(dynamicPoints(
                   "", {{{"frequency", 1.0}, {"alertLevel", ""}},
                        {{"frequency", 2.0}, {"alertLevel", "A level text far longer than a short name"}},
                        {{"frequency", 3.0}, {"alertLevel", QString::fromUtf8("Störung 😀")}},
                        {{"frequency", 4.0}, {"alertLevel", 7}},
                        {{"frequency", 5.0}, {"alertLevel", "A level text far longer than a short name"}}}))
            << false << 5;
        QTest::newRow("value: extra members of every kind around the fields") << amf3([](amf::Amf3Writer& w) {
            w.beginArray(2);
            for (int i = 0; i < 2; ++i) {
                // The five sealed values come first, in the order of these names; the named values
                // written after them are the dynamic part, which endObject closes.
                w.beginObject(shape("peer.Point", {"id", "frequency", "notes", "amplitude", "when"}, true));
                w.writeInteger(-5 - i);
                w.writeDouble(100 + i);
                // This whole array is the value of "notes": one named entry, then two plain items,
                // the XML and the wrapped empty object. A reader has to step over all of it to
                // find the amplitude behind it.
                w.beginMixedArray(2);
                w.writeMemberName("k");
                w.writeByteArray("\x01\x02");
                w.endAssociative();
                w.writeXml("<a/>");
                w.beginObjectProxy();
                w.beginObject(shape("", {}, true));
                w.endObject();
                w.writeDouble(-1.25);
                w.writeDate(1000.0 * i);
                // The alert level is not among the sealed names here, so it has to be found in the
                // dynamic part.
                w.writeMemberName("alertLevel");
                w.writeString("WARNING");
                w.writeMemberName("frequency"); // a sealed member of that name counts
                w.writeDouble(1);
                w.endObject();
            }
        }) << false << 2;
        // The frequency is the first value in a.P and the second in b.P. The third point returns
        // to a.P, so the positions must follow each point's own shape and not that of the point
        // before it.
        QTest::newRow("value: two shapes in one list") << amf3([](amf::Amf3Writer& w) {
            w.beginArrayCollection();
            w.beginArray(3);
            w.beginObject(shape("a.P", {"frequency", "amplitude"}, false));
            w.writeDouble(1);
            w.writeDouble(2);
            w.endObject();
            w.beginObject(shape("b.P", {"alertLevel", "frequency"}, false));
            w.writeString("OK");
            w.writeDouble(3);
            w.endObject();
            w.beginObject(shape("a.P", {"frequency", "amplitude"}, false));
            w.writeDouble(4);
            w.writeDouble(5);
            w.endObject();
        }) << false << 3;
        {
            // The second point is a reference to the first: the general decoder resolves it.
            QByteArray bytes = amf3([](amf::Amf3Writer& w) {
                w.beginArray(1);
                w.beginObject(shape("", {"frequency", "amplitude"}, false));
                w.writeDouble(10);
                w.writeDouble(20);
                w.endObject();
            });
            // Byte 0 is the array marker and byte 1 the count, shifted left with its low bit set.
            // One item was written as 3; two items make it 5, so the point appended next belongs
            // to the list.
            bytes[1] = char((2 << 1) | 1); // two dense items
            // The array itself is entry 0 of the object table and its first point entry 1. A
            // reference has its low bit clear, so entry 1 is written as 1 << 1 = 2.
            bytes.append("\x0A\x02", 2);   // object reference 1
            QTest::newRow("value: a point by reference") << bytes << false << 2;
        }
        // Runs of one repeated form, each broken by points of another form and then resumed: read
        // directly, not left to the general decoder (checked below by the word "runs").
        QTest::newRow("reply: sealed runs broken by a null, an integer, a new text")
            << reply([](amf::Amf3Writer& w) {
                   w.beginArray(12);
                   for (int i = 0; i < 12; ++i) {
                       w.beginObject(shape("peer.SpectrumPoint", javaNames, false));
                       // A null is a single byte where a double takes nine, so the points behind
                       // this one no longer lie at the regular distance.
                       if (i == 4)
                           w.writeNull();
                       else
                           w.writeDouble(-10.5 + i);
                       // The first use of a text is written out and later uses are short
                       // references, so CRITICAL makes point 7 longer than its neighbours.
                       w.writeString(i == 7  ? QStringLiteral("CRITICAL")
                                     : i % 2 ? QStringLiteral("OK")
                                             : QStringLiteral("ALERT"));
                       // An integer has another marker and a variable length, yet 609 must come
                       // out as the same kind of frequency as the doubles around it.
                       if (i == 9)
                           w.writeInteger(600 + i);
                       else
                           w.writeDouble(57.25 + i);
                       w.endObject();
                   }
               })
            << true << 12;
        {
            QList<QList<std::pair<QString, QVariant>>> points;
            for (int i = 0; i < 10; ++i) {
                QList<std::pair<QString, QVariant>> p{{"frequency", 100.0 + i},
                                                      {"amplitude", -1.0 - i},
                                                      {"alertLevel", i % 3 ? "OK" : "ALERT"}};
                // Point 3 gets a fourth member and point 6 has its amplitude before its frequency;
                // the points after each go back to the usual form.
                if (i == 3)
                    p.append({"extra", 1.0});
                if (i == 6)
                    std::swap(p[0], p[1]);
                points.append(p);
            }
            QTest::newRow("reply: dynamic runs broken by an extra member, another order")
                << reply(dynamicPoints("", points)) << true << 10;
        }
        {
            // Runs longer than the blocks the direct reading takes at once (a few hundred points),
            // broken inside a block and resumed; cut short inside a block; and a text reference
            // beyond the string table inside a run.
            const auto longRun = [](int n) {
                return [n](amf::Amf3Writer& w) {
                    w.beginArray(n);
                    for (int i = 0; i < n; ++i) {
                        w.beginObject(shape("peer.SpectrumPoint", javaNames, false));
                        // The breaks lie far apart: a null amplitude at 300, a new text at 520,
                        // and another from 600 on that stays in use to the end, so the last points
                        // are all of equal length.
                        if (i == 300)
                            w.writeNull();
                        else
                            w.writeDouble(-10.5 + i);
                        w.writeString(i == 520  ? QStringLiteral("CRITICAL")
                                      : i < 600 ? QStringLiteral("OK")
                                                : QStringLiteral("ALERT"));
                        w.writeDouble(57.25 + i);
                        w.endObject();
                    }
                };
            };
            QTest::newRow("reply: long sealed runs broken inside their blocks")
                << reply(longRun(1000)) << true << 1000;
            QByteArray cut = amf3(longRun(1000));
            // A point in the regular form takes 22 bytes: 2 for the object and its shape
            // reference, 9 for the amplitude, 2 for the text reference and 9 for the frequency.
            // The cut removes 130 whole points and 7 bytes, leaving 869 complete points and 15
            // bytes of the next.
            cut.chop(22 * 130 + 7);
            QTest::newRow("value: a long run cut short inside a block") << cut << false << -1;
            QByteArray bad = amf3(longRun(1000));
            // The last point's text: a one-byte reference to an entry the table does not have.
            bad[bad.size() - 10] = char(60 << 1);
            QTest::newRow("value: a long run with a text reference beyond the table") << bad << false << -1;
        }
        // The null is passed over: two items, one point.
        QTest::newRow("value: a null among the points") << amf3([](amf::Amf3Writer& w) {
            w.beginArray(2);
            w.writeNull();
            w.beginObject(shape("", {"frequency"}, false));
            w.writeDouble(10);
            w.endObject();
        }) << false << 1;
        QTest::newRow("value: no list")
            << amf3([](amf::Amf3Writer& w) { w.writeString("x"); }) << false << -1;
        QTest::newRow("value: nothing") << QByteArray() << false << -1;
        {
            QByteArray cut = amf3(sealedPoints("peer.SpectrumPoint", 10, false));
            // Five bytes are fewer than the eight of a double, so the cut falls inside the last
            // frequency.
            cut.chop(5);
            QTest::newRow("value: cut short") << cut << false << -1;
        }
        {
            QByteArray bad = amf3(sealedPoints("peer.SpectrumPoint", 3, false));
            // The ninth byte from the end is the marker in front of the last double's eight bytes.
            bad[bad.size() - 9] = char(0x63); // frequency of the last point: an unknown marker
            QTest::newRow("value: an unknown marker") << bad << false << -1;
        }
        {
            QByteArray bad = amf3(sealedPoints("peer.SpectrumPoint", 3, false));
            bad.append("\x0A\x7F", 2); // a traits reference far beyond the table
            // The count goes from 3 to 4, that is from 7 to 9 in this byte, so that the appended
            // bytes are read as a fourth item and not as something after the list.
            bad[1] = char((4 << 1) | 1);
            QTest::newRow("value: a traits reference beyond the table") << bad << false << -1;
        }
    }

    void bytesReadAsTheGeneralReaderReadsThem() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, packet);
        QFETCH(int, expected);
        const SharedPointList want = general(bytes, packet);
        const SharedPointList got =
            packet ? PointListReader::readReply(bytes) : PointListReader::readAmf3(bytes);
        // The byte reader is held to the row's own expectation first and to the general path next,
        // so both being wrong in the same way does not pass. Only then is it right to stop at a
        // null.
        QCOMPARE(bool(got), expected >= 0);
        QCOMPARE(bool(got), bool(want));
        if (!got)
            return;
        QCOMPARE(int(got->size()), expected);
        QCOMPARE(got->size(), want->size());
        // The check hangs on the row's name: a new row that must be read directly needs "runs" in
        // its tag and has to be a reply, as readReplyDirectly takes a packet.
        if (QByteArray(QTest::currentDataTag()).contains("runs"))
            QVERIFY(PointListReader::readReplyDirectly(bytes));
        // This looks at the general path itself: 2, the first value, must win over the repeated 9.
        // The loop below then holds the byte reader to it.
        if (QByteArray(QTest::currentDataTag()).contains("where an earlier point had it"))
            QCOMPARE((*want)[1].frequency, 2.0);
        for (std::size_t i = 0; i < got->size(); ++i) {
            const FrequencyLineChartPointVO& g = (*got)[i];
            const FrequencyLineChartPointVO& w = (*want)[i];
            // Alert levels compare by their number in the process-wide table, which both paths
            // fill, so equal texts have equal numbers whichever path met them first.
            QVERIFY2(same(g.frequency, w.frequency) && same(g.amplitude, w.amplitude) &&
                         g.alertLevel == w.alertLevel,
                     qPrintable(QStringLiteral("point %1: (%2, %3, %4) instead of (%5, %6, %7)")
                                    .arg(i)
                                    .arg(g.frequency)
                                    .arg(g.amplitude)
                                    .arg(g.alertLevel)
                                    .arg(w.frequency)
                                    .arg(w.amplitude)
                                    .arg(w.alertLevel)));
        }
    }

    // The small acknowledgement (what the Java server and the simulator send) is read directly where
    // its body is a list, and gives what the general path gives in every case.
    void smallAcknowledgements_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Whether readReplyDirectly gives a list by itself. The expected count is what readReply
        // gives in the end, with or without it.
        QTest::addColumn<bool>("direct");
        QTest::addColumn<int>("expected"); // points, or -1 for no list
        QTest::newRow("body and time only")
            << smallReply(sealedPoints("peer.SpectrumPoint", 30, true), false) << true << 30;
        QTest::newRow("every field, texts after the body repeating the body's")
            << smallReply(sealedPoints("peer.SpectrumPoint", 30, true), true) << true << 30;
        // The message's own class name is already in the string table when the body starts, so
        // this level can be a reference to a text from outside the list.
        QTest::newRow("an alert level that repeats the class name")
            << smallReply(dynamicPoints("", {{{"frequency", 1.5}, {"alertLevel", "DSK"}}}), false) << true
            << 1;
        // A null writer leaves the body out while the other fields are all there.
        QTest::newRow("no body") << smallReply(nullptr, true) << false << -1;
        QTest::newRow("a body that is no list")
            << smallReply([](amf::Amf3Writer& w) { w.writeString("OK"); }, true) << false << -1;
        {
            QByteArray cut = smallReply(sealedPoints("peer.SpectrumPoint", 20, true), true);
            // The list itself is complete here, but the message around it is not, and that alone
            // makes the result no list.
            cut.chop(20);
            QTest::newRow("cut short in the fields after the body") << cut << false << -1;
        }
        {
            // A fourth flag group is more than an acknowledgement has: the bytes are not all read.
            QByteArray extra = smallReply(sealedPoints("", 3, false), false);
            extra.append('\x00');
            // The one row where the direct reading declines and three points are still expected,
            // so readReply has to fall back on the general path.
            QTest::newRow("a stray flag byte at the end") << extra << false << 3;
        }
    }
    void smallAcknowledgements() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, direct);
        QFETCH(int, expected);
        const SharedPointList want = general(bytes, true);
        QCOMPARE(bool(PointListReader::readReplyDirectly(bytes)), direct);
        const SharedPointList got = PointListReader::readReply(bytes);
        QCOMPARE(got ? int(got->size()) : -1, expected);
        QCOMPARE(want ? int(want->size()) : -1, expected);
        // A null list has passed the checks above as -1, so the loop must not touch it. When there
        // is one, want has the same size and can be indexed alike.
        for (std::size_t i = 0; got && i < got->size(); ++i) {
            const FrequencyLineChartPointVO& g = (*got)[i];
            const FrequencyLineChartPointVO& w = (*want)[i];
            QVERIFY2(same(g.frequency, w.frequency) && same(g.amplitude, w.amplitude) &&
                         g.alertLevel == w.alertLevel,
                     qPrintable(QString::number(i)));
        }
        // Comparing the two paths would not notice if both resolved the reference to the same
        // wrong text, so the level is also checked by name.
        if (QByteArray(QTest::currentDataTag()).contains("class name"))
            QCOMPARE(got->front().alertLevel, QStringLiteral("DSK"));
    }

    void theFieldsComeOutAsWritten() {
        const SharedPointList points =
            PointListReader::readReply(reply(sealedPoints("peer.SpectrumPoint", 6, true)));
        QVERIFY(points);
        QCOMPARE(points->size(), std::size_t(6));
        // Point 0 has no amplitude because 0 % 5 is 0. Points 2 and 5 below both have the level at
        // index 2, "ALERT".
        QVERIFY(std::isnan((*points)[0].amplitude));
        QCOMPARE((*points)[1].amplitude, -9.25);
        QCOMPARE((*points)[4].frequency, 59.0);
        QCOMPARE((*points)[2].alertLevel, QString("ALERT"));
        QCOMPARE((*points)[5].alertLevel, QString("ALERT"));
    }

    // More distinct texts than the reader keeps at hand, in changing order, each point its own.
    void manyAlertTextsKeepTheirPoints() {
        QList<QList<std::pair<QString, QVariant>>> rows;
        QStringList written;
        for (int i = 0; i < 60; ++i) {
            // 7 and 20 share no factor, so i * 7 % 20 runs through all 20 numbers before it
            // repeats: 0, 7, 14, 1, 8 and so on. Sixty points thus use each text three times, and
            // neighbours never have the same one.
            written.append(QStringLiteral("level %1").arg((i * 7) % 20));
            rows.append({{"frequency", double(i)}, {"amplitude", 1.5}, {"alertLevel", written.back()}});
        }
        // The same rows go through both entry points, once as a bare value and once inside a reply
        // with a class name.
        for (const auto& read : {PointListReader::readAmf3(amf3(dynamicPoints("", rows))),
                                 PointListReader::readReply(reply(dynamicPoints("peer.Point", rows)))}) {
            QVERIFY(read);
            QCOMPARE(read->size(), std::size_t(written.size()));
            for (qsizetype i = 0; i < written.size(); ++i)
                QCOMPARE((*read)[std::size_t(i)].alertLevel.text(), written[i]);
        }
    }

    void anAlertTextIsSharedByItsPoints() {
        const QString level = QStringLiteral("A level text far longer than a short name");
        QList<QList<std::pair<QString, QVariant>>> rows;
        for (int i = 0; i < 4; ++i)
            rows.append({{"frequency", double(i)}, {"alertLevel", level}});
        const SharedPointList points = PointListReader::readAmf3(amf3(dynamicPoints("", rows)));
        QVERIFY(points);
        QCOMPARE(points->size(), std::size_t(4));
        for (const auto& p : *points) {
            QCOMPARE(p.alertLevel, level);
            // These are addresses, not characters: equal pointers show that the points share one
            // stored text, where a copy for each point would fail.
            QCOMPARE(p.alertLevel.constData(), points->front().alertLevel.constData());
        }
    }
};

// A main without a GUI application is enough, as the tests work on bytes in memory and need no
// display.
QTEST_GUILESS_MAIN(TstPointListReader)
#include "tst_pointlistreader.moc"
