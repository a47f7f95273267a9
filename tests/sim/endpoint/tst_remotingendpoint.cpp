/*
 * Feeds randomly damaged AMF requests straight into RemotingEndpoint::handle(), with no network
 * between, and checks that the replies can still be decoded. Two helpers encode a genuine login
 * and genuine service calls; these serve to open a session, as seeds for the damage, and at the
 * end as a check that the endpoint still works. The session store, credentials and service are
 * shared by all rounds, so state left by one damaged request is still there for the next.
 */
#include "Credentials.h"
#include "RemotingEndpoint.h"
#include "SessionStore.h"
#include "SpectrumService.h"
#include "remoting/CommandMessage.h"
#include "remoting/ErrorMessage.h"
#include "remoting/RemotingMessage.h"
#include "remoting/ReplyPacket.h"
#include "remoting/RequestPacket.h"

#include <QRandomGenerator>
#include <QTest>

using namespace sim;

namespace {

// Encodes one call to the spectrum service, laid out as a client would send it. The arguments go
// as a list in the order the operation takes them, and the response URI is the same for every
// call.
QByteArray callPacket(const QString& operation, const QVariantList& arguments) {
    remoting::RemotingMessage message;
    message.messageId = remoting::AbstractMessage::createMessageId();
    message.destination = QString::fromLatin1(SpectrumService::Destination);
    message.operation = operation;
    message.body = remoting::Payload::fromVariant(arguments);
    message.setHeader(QStringLiteral("DSId"), QStringLiteral("nil"));
    return remoting::RequestPacket::encode(message, QStringLiteral("/3"));
}

// The credentials are the base64 form of "u:p" and must match the Credentials object the test
// builds, or no session would be signed in.
QByteArray loginPacket() {
    remoting::CommandMessage message(remoting::CommandMessage::Login);
    message.messageId = remoting::AbstractMessage::createMessageId();
    message.destination = QStringLiteral("auth");
    message.body = remoting::Payload::fromVariant(QString::fromLatin1(QByteArray("u:p").toBase64()));
    message.setHeader(QStringLiteral("DSMessagingVersion"), 1);
    message.setHeader(QStringLiteral("DSId"), QStringLiteral("nil"));
    return remoting::RequestPacket::encode(message, QStringLiteral("/1"));
}

} // namespace

class tst_remotingendpoint : public QObject {
    Q_OBJECT

private slots:
    void answersMutatedRequests();
};

// Hostile bytes: every mutation of real requests still gets a reply packet that decodes, with one
// answer per body, and the endpoint keeps working afterwards.
void tst_remotingendpoint::answersMutatedRequests() {
    SessionStore sessions;
    const Credentials credentials(QStringLiteral("u"), QStringLiteral("p"));
    SpectrumService spectrum({1, 0, 64});
    RemotingEndpoint endpoint(sessions, credentials, spectrum);

    // A signed-in session, so mutated calls reach the spectrum operations too.
    const RemotingEndpoint::Reply login = endpoint.handle({loginPacket(), {}});
    // The later rounds depend on this id: without a session the mutated calls would be turned away
    // before they reached an operation.
    QVERIFY(!login.newSessionId.isEmpty());
    const QStringList session{login.newSessionId};
    const QVariantMap profile{{QStringLiteral("minimumFrequency"), 597},
                              {QStringLiteral("maximumFrequency"), 657},
                              {QStringLiteral("segmentFrequencySpan"), 6},
                              {QStringLiteral("binsPerSegment"), 10}};
    const QList<QByteArray> seeds{
        loginPacket(),
        callPacket(QStringLiteral("startMonitoring"), {QStringLiteral("10.20.30.40"), profile}),
        callPacket(QStringLiteral("fetchAnalysisData"), {QStringLiteral("10.20.30.40"), 57}),
        callPacket(QStringLiteral("updateSpectrumAnalysisProfile"), {QStringLiteral("10.255.0.1"), profile}),
    };

    // A fixed seed gives the same mutations on each run, so the round number in a failure message
    // is enough to repeat it.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 3000; ++round) {
        // Takes the seeds in turn, so each of the four is mutated 750 times. The copy detaches on
        // the first write and the seed itself stays whole.
        QByteArray bytes = seeds.at(round % seeds.size());
        const int edits = 1 + int(random.bounded(4));
        // One to four edits: overwrite a byte, cut the tail off, or insert a byte. A cut at
        // position 0 leaves nothing, and the loop then ends because there is no position left to
        // draw.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const qsizetype at = random.bounded(int(bytes.size()));
            switch (random.bounded(3)) {
            case 0:
                bytes[at] = char(random.bounded(256));
                break;
            case 1:
                bytes.truncate(at);
                break;
            default:
                bytes.insert(at, char(random.bounded(256)));
            }
        }
        const RemotingEndpoint::Reply reply = endpoint.handle({bytes, session});
        const amf::Result<remoting::ReplyPacket> packet = remoting::ReplyPacket::decode(reply.body);
        QVERIFY2(packet.ok(),
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(packet.error().toString())));
        // Front() is used on such lists elsewhere, so a decodable packet without an answer counts
        // as a failure too.
        QVERIFY2(!packet->bodies.empty(), qPrintable(QString::number(round)));
    }

    // Still answering properly (in a fresh session: a mutation may have turned a login into a logout).
    const QStringList fresh{endpoint.handle({loginPacket(), {}}).newSessionId};
    // Monitoring is started again before the fetch, since a mutated request may have stopped it or
    // changed its profile.
    endpoint.handle({seeds.at(1), fresh});
    const RemotingEndpoint::Reply fetch = endpoint.handle({seeds.at(2), fresh});
    const amf::Result<remoting::ReplyPacket> packet = remoting::ReplyPacket::decode(fetch.body);
    QVERIFY(packet.ok());
    // An empty optional means that the message is not an error, so the fetch was answered with a
    // result.
    QVERIFY(!remoting::ErrorMessage::fromAmf(packet->bodies.front().message, packet->document));
}

QTEST_GUILESS_MAIN(tst_remotingendpoint)
#include "tst_remotingendpoint.moc"
