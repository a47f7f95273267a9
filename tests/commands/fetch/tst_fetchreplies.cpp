// A fetch reply over loopback, through the application's remoting client with the fetch commands'
// readers: replies a server usually writes are read straight from their bytes, and every other reply
// gives exactly the list the general decoder and reader make of it.
#include "CategoryCounter.h"
#include "FetchReplies.h"
#include "RecordedReplyServer.h"
#include "TestFixtures.h"
#include "amf/Amf3Writer.h"
#include "business/AmfClientFactory.h"
#include "business/PointListReader.h"
#include "commands/FetchDataCommand.h"

#include <QTest>
#include <cmath>
#include <functional>

using testsupport::RecordedReplyServer;
using testsupport::ScriptedReply;

namespace {

using testsupport::fetchreplies::shape;
using testsupport::fetchreplies::Writer;

// Points take these in turn by i % 3, so each level appears in any list of three or more.
const QString levels[] = {"OK", "WARNING", "ALERT"};

// n points; `point` writes point i (its object included).
Writer points(int n, bool collection, std::function<void(amf::Amf3Writer&, int)> point) {
    // Captures by value, because the writer runs after this function has returned. The count goes
    // out ahead of the points, so `point` must write exactly one object each time.
    return [=](amf::Amf3Writer& w) {
        if (collection)
            w.beginArrayCollection();
        w.beginArray(n);
        for (int i = 0; i < n; ++i)
            point(w, i);
    };
}

// A sealed object carries its member names in the shape only, so the values must follow in that
// same order: amplitude, alertLevel, frequency.
void javaPoint(amf::Amf3Writer& w, int i) {
    w.beginObject(shape("com.example.FrequencyPoint", {"amplitude", "alertLevel", "frequency"}, false));
    // Every seventh amplitude is NaN, starting with point 0; point 1 has -9.25. This brings the
    // missing-number case into the lists that are compared.
    w.writeDouble(i % 7 == 0 ? qQNaN() : -10.25 + i);
    w.writeString(levels[i % 3]);
    w.writeDouble(57 + 0.5 * i);
    w.endObject();
}

// With no sealed members, each value is preceded by its name. The order also differs from
// javaPoint(), so a reader has to go by name and not by position.
void dynamicPoint(amf::Amf3Writer& w, int i) {
    w.beginObject(shape("", {}, true));
    w.writeMemberName("frequency");
    w.writeDouble(57 + 0.5 * i);
    w.writeMemberName("amplitude");
    w.writeDouble(-3.5 * i);
    w.writeMemberName("alertLevel");
    w.writeString(levels[i % 3]);
    w.endObject();
}

// A fetch reply as the Java server sends it: an AcknowledgeMessage whose body the writer fills, and,
// when given, the AppendToGatewayUrl header.
QByteArray reply(const Writer& body, const QString& gatewaySuffix = {}) {
    // Addressed to /2/onResult. The tests queue a ping acknowledgement ahead of this reply.
    return testsupport::fetchreplies::acknowledge(body, QStringLiteral("/2/onResult"), gatewaySuffix);
}

// Provides the reference list against which the client's result is compared.
SharedPointList general(const QByteArray& packet) {
    return testsupport::fetchreplies::generalRead(packet);
}

// Reads its result as the fetch commands do.
class FetchResponder : public RemoteResponder {
public:
    // The tests wait until one of these two is set, then look at which it was.
    std::optional<RemoteResult> reply;
    std::optional<RemoteFault> failure;

    void result(const RemoteResult& r) override { reply = r; }
    void fault(const RemoteFault& f) override { failure = f; }
    // Offers both readers of the fetch commands: one for a decoded result and one for the reply's
    // bytes, so the client can choose as it does for a real fetch.
    ResultReader resultReader() const override { return FetchDataCommand::pointListReader(); }
    ReplyReader replyReader() const override { return FetchDataCommand::pointListReplyReader(); }
};

} // namespace

Q_DECLARE_METATYPE(Writer)

class TstFetchReplies : public QObject {
    Q_OBJECT

private slots:
    // `direct` says whether the reply is to be read straight from its bytes. The resulting list
    // must be the same in both cases.
    void aFetchReplyGivesTheGeneralList_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("direct");
        QTest::newRow("recorded Java reply")
            << testsupport::TestFixtures::javaServerReply(QStringLiteral("fetch-100-points.amf")) << true;
        QTest::newRow("ArrayCollection of sealed typed points")
            << reply(points(500, true, javaPoint)) << true;
        QTest::newRow("array of dynamic anonymous points") << reply(points(500, false, dynamicPoint)) << true;
        // A list without points is still a list: it is read directly and gives size 0, not a
        // missing result.
        QTest::newRow("empty list") << reply(points(0, true, javaPoint)) << true;
        // Declined by the direct reading, read by the general path:
        QTest::newRow("with a gateway header")
            << reply(points(50, true, javaPoint), ";jsessionid=abc") << false;
        QTest::newRow("points in ObjectProxy wrappers") << reply(points(50, true,
                                                                        [](amf::Amf3Writer& w, int i) {
                                                                            w.beginObjectProxy();
                                                                            javaPoint(w, i);
                                                                        }))
                                                        << false;
        // Frequency and amplitude are ordinary numbers here; the XML value in place of a string is
        // what sends the reply to the general path.
        QTest::newRow("alert levels as XML") << reply(points(50, false, [](amf::Amf3Writer& w, int i) {
            w.beginObject(shape("", {"frequency", "amplitude", "alertLevel"}, false));
            w.writeDouble(57 + i);
            w.writeDouble(-i);
            w.writeXml(levels[i % 3]);
            w.endObject();
        })) << false;
    }

    // Reads the same bytes twice, once with the general reader and once through the client over
    // loopback, and compares the lists point by point.
    void aFetchReplyGivesTheGeneralList() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, direct);
        const SharedPointList expected = general(bytes);
        QVERIFY(expected);

        RecordedReplyServer server;
        QVERIFY(server.listenPlain());
        // Replies are served in the order queued, so the ping acknowledgement has to come before
        // the fetch reply.
        server.enqueue(ScriptedReply::fixture(QStringLiteral("ping-ack-small.amf")));
        server.enqueue(ScriptedReply::amf(bytes));
        auto client = AmfClientFactory::withEndpoint(
            server.url(QStringLiteral("/ambrelix/messagebroker/amf")).toString(), QStringLiteral("spectrum"),
            10);
        auto responder = std::make_shared<FetchResponder>();
        // Made before the call, so the direct reading of this reply is counted.
        const testsupport::CategoryCounter directReplies("ambrelix.pointlist.direct");
        client->call(QStringLiteral("fetchAnalysisData"), {QStringLiteral("10.20.30.40"), 57}, responder);
        // Waiting for either result or fault lets a fault fail the next line at once instead of
        // using up the 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(responder->reply || responder->failure, 10000);
        QVERIFY(responder->reply);
        // Equal lists alone would not show which path was taken; the count does.
        QCOMPARE(directReplies.count(), direct ? 1 : 0);
        const SharedPointList got = FetchDataCommand::pointsOf(*responder->reply);
        QVERIFY(got);
        // Checked before the loop, which indexes both lists up to the size of the first.
        QCOMPARE(got->size(), expected->size());
        for (size_t i = 0; i < got->size(); ++i) {
            const FrequencyLineChartPointVO& a = (*got)[i];
            const FrequencyLineChartPointVO& b = (*expected)[i];
            QCOMPARE(a.frequency, b.frequency);
            // NaN never equals itself, so two missing amplitudes are matched explicitly. A NaN on
            // one side only still fails, and the message gives the index of the point.
            QVERIFY2((std::isnan(a.amplitude) && std::isnan(b.amplitude)) || a.amplitude == b.amplitude,
                     qPrintable(QString::number(i)));
            QCOMPARE(a.alertLevel, b.alertLevel);
        }
    }

    // Replies to other calls are not the fetch commands' business: a fault still arrives as a fault,
    // a list-less result as its value.
    void otherRepliesArriveAsBefore() {
        // The three replies answer, in this order, the ping, startMonitoring and
        // fetchAnalysisData.
        RecordedReplyServer server;
        QVERIFY(server.listenPlain());
        server.enqueue(ScriptedReply::fixture(QStringLiteral("ping-ack-small.amf")));
        server.enqueue(ScriptedReply::fixture(QStringLiteral("start-ack.amf")));
        server.enqueue(ScriptedReply::fixture(QStringLiteral("fault-lock-unavailable.amf")));
        auto client = AmfClientFactory::withEndpoint(
            server.url(QStringLiteral("/ambrelix/messagebroker/amf")).toString(), QStringLiteral("spectrum"),
            10);
        const testsupport::CategoryCounter directReplies("ambrelix.pointlist.direct");
        auto started = std::make_shared<FetchResponder>();
        client->call(QStringLiteral("startMonitoring"), {}, started);
        QTRY_VERIFY_WITH_TIMEOUT(started->reply || started->failure, 10000);
        QVERIFY(started->reply);
        // The responder offers the list readers here as well, yet a plain true must come through
        // unchanged.
        QCOMPARE(started->reply->result, QVariant(true));
        auto fetched = std::make_shared<FetchResponder>();
        client->call(QStringLiteral("fetchAnalysisData"), {}, fetched);
        QTRY_VERIFY_WITH_TIMEOUT(fetched->reply || fetched->failure, 10000);
        // The fault record is optional, so it is checked before its code is read.
        QVERIFY(fetched->failure && fetched->failure->fault);
        QCOMPARE(fetched->failure->fault->faultCode(),
                 QStringLiteral("Application.SpectrumAnalyzer.LockUnavailable"));
        // Neither the plain value nor the fault may count as a directly read list.
        QCOMPARE(directReplies.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TstFetchReplies)
#include "tst_fetchreplies.moc"
