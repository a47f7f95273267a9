/*
 * Drives the remoting client against local servers and checks both ends: what the caller's
 * responders are told, and what each request carried. A test queues scripted replies on a
 * RecordedReplyServer, builds a channel set for its address, makes calls through a RemoteObject or
 * the channel set, and runs the event loop until a Capture has been called. Replies are used up in
 * the order in which requests arrive, and the connect ping is the first of them, so request 0 is
 * normally the ping and request 1 the first real message. The recorded requests are then decoded
 * again to compare ids, session data, operations and arguments. Servers must be listening before a
 * channel set is made for them, because the endpoint is read from the server at that moment.
 */
#include "RecordedReplyServer.h"
#include "TestCertificates.h"
#include "TestFixtures.h"
#include "TrickleServer.h"
#include "remoting/AMFChannel.h"
#include "remoting/AsyncToken.h"
#include "remoting/ChannelSet.h"
#include "remoting/CommandMessage.h"
#include "remoting/FaultEvent.h"
#include "remoting/RemoteObject.h"
#include "remoting/RemotingMessage.h"
#include "remoting/RequestPacket.h"
#include "remoting/Responder.h"
#include "remoting/ResultEvent.h"
#include "remoting/SecureAMFChannel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSemaphore>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>

using namespace remoting;
using testsupport::RecordedReplyServer;
using testsupport::RecordedRequest;
using testsupport::ScriptedReply;

namespace {

// The endpoint path shared by the tests. A connected channel appends recordedSuffix to it, while a
// connect ping uses it bare, so comparing a request's target shows whether the client considered
// itself in a session.
const QString amfPath = QStringLiteral("/ambrelix/messagebroker/amf");
// The client id that calls are expected to send back as DSId once pingAck() has been received.
// Before that the header holds "nil".
const QByteArray recordedDsId = "D65DA5C7-21CC-7A19-1217-A3DF11341ABB";
// The session part of the target after pingAck(). Its id is the same as the one in the cookie that
// pingAck() sets, so the two must be changed together.
const QByteArray recordedSuffix = ";jsessionid=node01sopppa56i67c8q5yfsjp6jsd8.node0";

// Keeps what a responder was told.
class Capture : public IResponder {
public:
    // The event is copied into the optional, so tests can inspect it after the token and the reply
    // are gone. A second delivery would overwrite the first, which is why calls is counted as
    // well.
    void result(const ResultEvent& event) override {
        gotResult.emplace(event);
        ++calls;
    }
    void fault(const FaultEvent& event) override {
        gotFault.emplace(event);
        ++calls;
    }
    // At most one of the two optionals is expected to be filled per call. Tests check the one they
    // expect before they dereference it.
    std::optional<ResultEvent> gotResult;
    std::optional<FaultEvent> gotFault;
    // Counts results and faults together: zero means still waiting, and anything above one means
    // that a reply was delivered twice.
    int calls = 0;
};

// Adds a fresh Capture as a strong responder and returns it, so the caller may drop the token at
// once. Attaching after the call has been made is early enough, because results and faults come
// from the event loop and not from inside call().
std::shared_ptr<Capture> attach(const std::shared_ptr<AsyncToken>& token) {
    auto capture = std::make_shared<Capture>();
    token->addResponder(capture);
    return capture;
}

// Runs the event loop until the capture has been told something, for 5 seconds at most. It returns
// false on time-out, so callers wrap it in QVERIFY. Delays and time-outs used in the tests have to
// stay below this limit to be seen.
bool waitFor(const Capture& capture) {
    return QTest::qWaitFor([&] { return capture.calls > 0; }, 5000);
}

// What the client put in one POST.
struct Sent {
    // The number with which a reply is matched to its request, such as "/1" for the first message
    // of a channel.
    QString responseUri;
    // Both kinds are tried on the same message, and the one that fits is set. Tests use this to
    // tell a call to a destination from a ping, login or logout. Both stay empty when the request
    // could not be decoded.
    std::optional<RemotingMessage> remoting;
    std::optional<CommandMessage> command;

    // Looks in whichever message was decoded. With neither, it gives an invalid QVariant, which
    // converts to an empty string or 0, so a comparison with a real value fails instead of
    // crashing.
    QVariant header(const QString& name) const {
        return remoting ? remoting->header(name) : command ? command->header(name) : QVariant();
    }
};

// Decodes a recorded request body back into messages. Tests rely on one message per POST, so a
// packet with no body or with several is treated like an undecodable one and yields an empty Sent.
Sent decodeSent(const RecordedRequest& request) {
    Sent sent;
    amf::Result<RequestPacket> packet = RequestPacket::decode(request.body);
    if (!packet.ok() || packet->bodies.size() != 1)
        return sent;
    sent.responseUri = packet->bodies.front().responseUri;
    // The packet's document is passed along with the message because the values are read in its
    // context.
    sent.remoting = RemotingMessage::fromAmf(packet->bodies.front().message, packet->document);
    sent.command = CommandMessage::fromAmf(packet->bodies.front().message, packet->document);
    return sent;
}

// The usual answer to a connect ping: the recorded acknowledge plus the session cookie. Later
// requests are expected to return that cookie and to carry the same session id in their target.
ScriptedReply pingAck() {
    return ScriptedReply::fixture(QStringLiteral("ping-ack-small.amf"))
        .withHeader("Set-Cookie", "JSESSIONID=node01sopppa56i67c8q5yfsjp6jsd8.node0; Path=/ambrelix");
}

// Builds a channel set with a single channel whose class follows the server's mode, since a
// channel refuses an endpoint of the other scheme. Call it after the server has begun to listen.
std::shared_ptr<ChannelSet> channelSetFor(const RecordedReplyServer& server) {
    const QString endpoint = server.url(amfPath).toString();
    std::unique_ptr<Channel> channel;
    if (server.isSecure())
        channel = std::make_unique<SecureAMFChannel>(QStringLiteral("my-amf"), endpoint);
    else
        channel = std::make_unique<AMFChannel>(QStringLiteral("my-amf"), endpoint);
    // Far longer than any wait in these tests, so the idle time-out cannot end a request by
    // accident. Tests about that time-out set a shorter one afterwards.
    channel->setHttpIdleTimeout(120000);
    // The channel set takes over the channel. Tests reach it again through channelSet->channel().
    return ChannelSet::create(std::move(channel));
}

// A remote object for the destination that the tests expect in each call. It shares the channel
// set, so several remote objects made from one set also share its connection and session.
RemoteObject spectrum(std::shared_ptr<ChannelSet> channelSet) {
    RemoteObject remote(QStringLiteral("spectrum"));
    remote.setChannelSet(std::move(channelSet));
    return remote;
}

// Finds a port on which nothing listens: port 0 lets the system choose a free one, its number is
// read, and the probe closes when it goes out of scope. A connection to that port is then refused.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class tst_RemoteObject : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase first and then the other slots in the order of declaration. A slot
    // ending in _data is not a test itself: it fills the table whose rows the slot of the same
    // name runs through.
    void initTestCase();
    void pingsBeforeFirstCallThenCarriesSession();
    void resultIsAsynchronousAndReleasesResponder();
    void loginAndLogout();
    void invalidLoginIsAFault();
    void serverFaults_data();
    void serverFaults();
    void callTransportFaults_data();
    void callTransportFaults();
    void connectFaults_data();
    void connectFaults();
    void pingRefusedByServer();
    void explicitPing();
    void repliesOutOfOrder();
    void replyReader_data();
    void replyReader();
    void replyReaderRunsApartAndKeepsTheOrder();
    void repliesSentTogetherAreDeliveredTogether();
    void requestTimeout();
    void dribblingReplyEndsAtTheRequestTimeout();
    void queuedBehindATimedOutPing_data();
    void queuedBehindATimedOutPing();
    void loginAgainUsesTheSessionsCredentials();
    void deadResponderIsNotCalled();
    void callOutlivesItsRemoteObject();
    void newChannelSetIsNewSession();
    void tls_data();
    void tls();
    void schemeMustMatchChannel_data();
    void schemeMustMatchChannel();

private:
    // Supplies the TLS server's configuration and the CA that a client must trust to accept it.
    testsupport::TestCertificates m_certs;
    // A second, unrelated set. Its CA did not sign the server's certificate, so trusting it must
    // not be enough.
    testsupport::TestCertificates m_otherCerts;
};

// Checks what the rest depends on. If this fails, Qt Test skips the remaining tests, which gives
// one clear message about certificates or fixtures instead of a failure in each test.
void tst_RemoteObject::initTestCase() {
    QVERIFY2(m_certs.create(), qPrintable(m_certs.errorString()));
    QVERIFY2(m_otherCerts.create(), qPrintable(m_otherCerts.errorString()));
    QVERIFY(!testsupport::TestFixtures::javaServerReply(QStringLiteral("ping-ack-small.amf")).isEmpty());
}

// Follows one session from its start: the first call makes the channel ping, the ping's reply
// supplies client id and session, and both calls must then carry them. Three replies are queued
// for ping, start and fetch.
void tst_RemoteObject::pingsBeforeFirstCallThenCarriesSession() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(pingAck());
    server.enqueue(ScriptedReply::fixture(QStringLiteral("start-ack.amf")));
    server.enqueue(ScriptedReply::fixture(QStringLiteral("fetch-100-points.amf")));
    const RemoteObject remote = spectrum(channelSetFor(server));

    // Plain ints, so that the checks below can tell whether they travel as AMF integers and not as
    // doubles.
    const QVariantMap profile{{QStringLiteral("minimumFrequency"), 597},
                              {QStringLiteral("maximumFrequency"), 657},
                              {QStringLiteral("segmentFrequencySpan"), 6},
                              {QStringLiteral("binsPerSegment"), 10}};
    auto start =
        attach(remote.call(QStringLiteral("startMonitoring"), {QStringLiteral("10.20.30.40"), profile}));
    QVERIFY(waitFor(*start));
    QVERIFY(start->gotResult);
    QCOMPARE(start->gotResult->result().toBool(), true);
    auto fetch =
        attach(remote.call(QStringLiteral("fetchAnalysisData"), {QStringLiteral("10.20.30.40"), 57}));
    QVERIFY(waitFor(*fetch));
    QVERIFY(fetch->gotResult);
    // The rows are wrapped in a collection object on the wire; unwrapped() gets at the list
    // itself, which holds the fixture's 100 points.
    QCOMPARE(fetch->gotResult->result().unwrapped().size(), 100);

    // Two calls but three requests: the ping came on top, and the second call did not cause
    // another one.
    QCOMPARE(server.requestCount(), 3);
    const Sent ping = decodeSent(server.request(0));
    QVERIFY(ping.command);
    QCOMPARE(ping.command->operation, int(CommandMessage::ClientPing));
    // Numbering starts with the ping, so the first call is "/2" and the second "/3". The loop
    // below expects i + 1 for request i.
    QCOMPARE(ping.responseUri, QStringLiteral("/1"));
    QCOMPARE(ping.header(QStringLiteral("DSMessagingVersion")).toInt(), 1);
    // The client has no id yet and says so with "nil". The ping must also go to the bare path
    // without a cookie, as there is no session to refer to.
    QCOMPARE(ping.header(QStringLiteral("DSId")).toString(), QStringLiteral("nil"));
    QCOMPARE(server.request(0).target, amfPath.toLatin1());
    QCOMPARE(server.request(0).header("Cookie"), QByteArray());

    // Both calls must carry the whole session: client id, endpoint id, target suffix and cookie.
    // Checking the second one too shows that the data lasts beyond the first use.
    for (int i = 1; i < 3; ++i) {
        const RecordedRequest& request = server.request(i);
        const Sent call = decodeSent(request);
        QVERIFY(call.remoting);
        QCOMPARE(call.responseUri, QStringLiteral("/%1").arg(i + 1));
        QCOMPARE(call.remoting->destination, QStringLiteral("spectrum"));
        QCOMPARE(call.header(QStringLiteral("DSId")).toByteArray(), recordedDsId);
        QCOMPARE(call.header(QStringLiteral("DSEndpoint")).toString(), QStringLiteral("my-amf"));
        // The session id travels twice, in the target and in the cookie, and the two must agree.
        QCOMPARE(request.target, amfPath.toLatin1() + recordedSuffix);
        QCOMPARE(request.header("Cookie"), QByteArray("JSESSIONID=node01sopppa56i67c8q5yfsjp6jsd8.node0"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/x-amf"));
    }
    const Sent first = decodeSent(server.request(1));
    QCOMPARE(first.remoting->operation, QStringLiteral("startMonitoring"));
    const amf::Value args = first.remoting->body.value();
    QCOMPARE(args.size(), 2);
    QCOMPARE(args.at(0).toString(), QStringLiteral("10.20.30.40"));
    // A QVariantMap has to arrive as an anonymous object, that is, one without a class name.
    QVERIFY(args.at(1).traits().isAnonymous());
    QCOMPARE(args.at(1).member(u"segmentFrequencySpan").type(), amf::Type::Integer);
    QCOMPARE(args.at(1).member(u"minimumFrequency").toInteger(), 597);
    const Sent second = decodeSent(server.request(2));
    QCOMPARE(second.remoting->operation, QStringLiteral("fetchAnalysisData"));
    QCOMPARE(second.remoting->body.value().at(1).type(), amf::Type::Integer);
    QCOMPARE(second.remoting->body.value().at(1).toInteger(), 57);
    // Message ids must differ between calls, even on the same channel.
    QVERIFY(second.remoting->messageId != first.remoting->messageId);
}

// Covers two promises of a token: it keeps its responder alive until the outcome has been
// delivered and lets go of it afterwards, and it reports nothing from within call().
void tst_RemoteObject::resultIsAsynchronousAndReleasesResponder() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(pingAck());
    server.enqueue(ScriptedReply::fixture(QStringLiteral("start-ack.amf")));
    const RemoteObject remote = spectrum(channelSetFor(server));
    // Only observes the capture. A shared pointer here would keep it alive and make the check
    // pointless.
    std::weak_ptr<Capture> watch;
    {
        auto token = remote.call(QStringLiteral("startMonitoring"));
        auto capture = attach(token);
        watch = capture;
        // The reply cannot have been delivered yet, since the event loop has not run since the
        // call.
        QVERIFY(token->isPending());
    }
    // Only the token holds the responder now; it lives until the reply is delivered.
    QVERIFY(!watch.expired());
    // Expiry is the sign of delivery here: no strong reference is left in the test, so the capture
    // dies when the token releases its responder. The two requests counted next show that a real
    // reply, not an early fault, caused it.
    QVERIFY(QTest::qWaitFor([&] { return watch.expired(); }, 5000));
    QCOMPARE(server.requestCount(), 2);

    // A fault known at once still arrives later, from the event loop.
    RemoteObject unbound(QStringLiteral("spectrum"));
    auto token = unbound.call(QStringLiteral("stopMonitoring"));
    auto capture = attach(token);
    // No channel set or endpoint was given, so the call can only fail. It must still leave time to
    // attach a responder, hence no call so far.
    QCOMPARE(capture->calls, 0);
    QVERIFY(waitFor(*capture));
    QVERIFY(capture->gotFault);
    QCOMPARE(capture->gotFault->fault().faultCode(), QStringLiteral("Client.Error.MessageSend"));
    // The event refers to the very token that call() returned, so one responder can serve several
    // calls and tell them apart.
    QCOMPARE(capture->gotFault->token(), token);
    QVERIFY(!token->isPending());
}

// Goes through a whole sign-in cycle. The five replies answer, in order, the connect ping, the
// login, the logout, a second connect ping and the call that follows it.
void tst_RemoteObject::loginAndLogout() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(pingAck());
    server.enqueue(ScriptedReply::fixture(QStringLiteral("login-ack-small.amf")));
    server.enqueue(ScriptedReply::fixture(QStringLiteral("logout-ack.amf")));
    server.enqueue(ScriptedReply::fixture(QStringLiteral("ping-ack-full.amf")));
    server.enqueue(ScriptedReply::fixture(QStringLiteral("fault-login-required.amf")));
    const auto channelSet = channelSetFor(server);
    // Nothing has been sent at this point: creating a channel set neither connects nor signs in.
    QVERIFY(!channelSet->isAuthenticated());

    const QString user = QStringLiteral("operator");
    // Holds the separator character itself and letters outside ASCII, so that both the joining of
    // name and password and the choice of UTF-8 are put to the test.
    const QString password = QStringLiteral("pä$$:wörd");
    auto login = attach(channelSet->login(user, password));
    QVERIFY(waitFor(*login));
    QVERIFY(login->gotResult);
    QCOMPARE(login->gotResult->result().toString(), QStringLiteral("success"));
    QVERIFY(channelSet->isAuthenticated());

    const Sent sentLogin = decodeSent(server.request(1));
    QVERIFY(sentLogin.command);
    QCOMPARE(sentLogin.command->operation, int(CommandMessage::Login));
    QCOMPARE(sentLogin.command->destination, QStringLiteral("auth"));
    QCOMPARE(sentLogin.command->body.value().toString().toLatin1(),
             QByteArray("operator:pä$$:wörd").toBase64());
    // The same check from the other side: decoding must give back the UTF-8 bytes of name, colon
    // and password, independent of how the literal above is stored.
    QCOMPARE(QByteArray::fromBase64(sentLogin.command->body.value().toString().toLatin1()),
             (user + u':' + password).toUtf8());
    // Tells the server how to read the decoded bytes. Without it, the non-ASCII letters could be
    // taken for another charset.
    QCOMPARE(sentLogin.header(QStringLiteral("DSCredentialsCharset")).toString(), QStringLiteral("UTF-8"));
    QCOMPARE(sentLogin.header(QStringLiteral("DSId")).toByteArray(), recordedDsId);

    auto logout = attach(channelSet->logout());
    QVERIFY(waitFor(*logout));
    QVERIFY(logout->gotResult);
    // The state must be cleared by the time the logout's responder has been told.
    QVERIFY(!channelSet->isAuthenticated());
    const Sent sentLogout = decodeSent(server.request(2));
    QVERIFY(sentLogout.command);
    QCOMPARE(sentLogout.command->operation, int(CommandMessage::Logout));
    QCOMPARE(sentLogout.command->destination, QStringLiteral("auth"));

    // The server's session is gone: the next call connects afresh, with a plain endpoint.
    auto call = attach(spectrum(channelSet).call(QStringLiteral("fetchAnalysisData")));
    QVERIFY(waitFor(*call));
    // The server refuses the call because nobody is signed in any more. The point is that the
    // fault comes from the call's own reply, after a new ping had succeeded.
    QVERIFY(call->gotFault);
    QCOMPARE(call->gotFault->fault().faultCode(), QStringLiteral("Client.Authentication"));
    // Ping, login, logout, ping and call. Without a reset at logout there would be four, as no
    // second ping would be needed.
    QCOMPARE(server.requestCount(), 5);
    const Sent reping = decodeSent(server.request(3));
    QVERIFY(reping.command);
    QCOMPARE(reping.command->operation, int(CommandMessage::ClientPing));
    QCOMPARE(reping.header(QStringLiteral("DSId")).toString(), QStringLiteral("nil"));
    QCOMPARE(server.request(3).target, amfPath.toLatin1());
    // The second ping was answered with a different client id, and the call must use that one and
    // not recordedDsId.
    QCOMPARE(decodeSent(server.request(4)).header(QStringLiteral("DSId")).toString(),
             QStringLiteral("D65DAEC7-D1AC-E48D-B4C2-6C377518A56D"));
}

// A refused login arrives as a fault with the server's own code and text, and leaves the channel
// set signed out although the ping before it succeeded.
void tst_RemoteObject::invalidLoginIsAFault() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(pingAck());
    server.enqueue(ScriptedReply::fixture(QStringLiteral("fault-invalid-login.amf")));
    const auto channelSet = channelSetFor(server);
    auto login = attach(channelSet->login(QStringLiteral("operator"), QStringLiteral("wrong")));
    QVERIFY(waitFor(*login));
    QVERIFY(login->gotFault);
    QCOMPARE(login->gotFault->fault().faultCode(), QStringLiteral("Client.Authentication"));
    QCOMPARE(login->gotFault->fault().faultString(), QStringLiteral("Invalid login."));
    // Present because the fault was made from a message of the server. Faults of the transport
    // have none, see callTransportFaults.
    QVERIFY(login->gotFault->message());
    QVERIFY(!channelSet->isAuthenticated());
}

// Each row names a recorded fault reply and the three texts that must come out of it unchanged.
void tst_RemoteObject::serverFaults_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("faultCode");
    QTest::addColumn<QString>("faultString");
    QTest::addColumn<QString>("faultDetail");
    QTest::newRow("login required") << "fault-login-required.amf"
                                    << "Client.Authentication"
                                    << "Login required before authorization can proceed." << QString();
    QTest::newRow("lock unavailable") << "fault-lock-unavailable.amf"
                                      << "Application.SpectrumAnalyzer.LockUnavailable"
                                      << "lock lost for 10.20.30.13"
                                      << "monitor of 10.20.30.13 lost its lock";
}

// A fault sent by the server in answer to a call keeps its code, text and detail, and is delivered
// once.
void tst_RemoteObject::serverFaults() {
    QFETCH(QString, file);
    QFETCH(QString, faultCode);
    QFETCH(QString, faultString);
    QFETCH(QString, faultDetail);

    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(pingAck());
    server.enqueue(ScriptedReply::fixture(file));
    auto capture = attach(spectrum(channelSetFor(server)).call(QStringLiteral("fetchAnalysisData")));
    QVERIFY(waitFor(*capture));
    QVERIFY(capture->gotFault);
    const Fault& fault = capture->gotFault->fault();
    QCOMPARE(fault.faultCode(), faultCode);
    QCOMPARE(fault.faultString(), faultString);
    QCOMPARE(fault.faultDetail(), faultDetail);
    // Neither recorded fault names a root cause, so a null value is expected here.
    QVERIFY(fault.rootCause().value().isNull());
    QVERIFY(capture->gotFault->message());
    QCOMPARE(capture->calls, 1);
}

// Ways in which the answer to a call can go wrong after the ping has succeeded. The cause column
// holds the beginning of the fault detail: "AMF:" for a body that arrived but is of no use,
// "HTTP:" for a failure below that.
void tst_RemoteObject::callTransportFaults_data() {
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("cause");
    // The length is given because the data begins with a zero byte, at which a constructor taking
    // a plain C string would stop. Here it is 4 bytes and the 7 letters, 11 in all.
    QTest::newRow("garbage") << ScriptedReply::amf(QByteArray("\x00\x03\x00\x05garbage", 11))
                             << "AMF: undecodable reply";
    QTest::newRow("empty") << ScriptedReply::amf(QByteArray()) << "AMF: the reply is empty";
    // A well-formed packet without any message. The call was number 2 after the ping, so the
    // complaint is that nothing answers "/2".
    QTest::newRow("no bodies") << ScriptedReply::amf(QByteArray("\x00\x03\x00\x00\x00\x00", 6))
                               << "AMF: the reply answers no /2";
    // Addressed to the right request but with something other than a message in it. The length is
    // again given because of the zero bytes: 8, then 11 for the text, then 9, making 28.
    QTest::newRow("not a message") << ScriptedReply::amf(
                                          QByteArray("\x00\x03\x00\x00\x00\x01\x00\x0b/2/onResult"
                                                     "\x00\x00\x00\x00\x00\x01\x11\x04\x05",
                                                     28))
                                   << "AMF: the reply is not an acknowledge message";
    QTest::newRow("http 500") << ScriptedReply::httpStatus(500, "<html>oops</html>") << "HTTP: Status 500";
    // The body would be perfectly good. It must be refused for its content type alone.
    QTest::newRow("wrong content type")
        << ScriptedReply::fixture(QStringLiteral("start-ack.amf")).withContentType("text/plain")
        << "HTTP: Content-Type 'text/plain' is not application/x-amf";
    QTest::newRow("dropped") << ScriptedReply::drop() << "HTTP: Failed";
    // The delay of 3000 ms lies well above the idle time-out of 500 ms that the test sets and
    // below the 5000 ms of waitFor, so the time-out is what ends the request.
    QTest::newRow("slow") << ScriptedReply::fixture(QStringLiteral("start-ack.amf")).withDelay(3000)
                          << "HTTP: no data for the idle time-out of 500 ms";
}

// Any failure of the call itself must give one fault with the code Channel.Call.Failed, whose
// detail starts with the cause and ends with the address.
void tst_RemoteObject::callTransportFaults() {
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, cause);

    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(pingAck());
    server.enqueue(reply);
    // Should the request be sent again, it meets the same bad reply, so the outcome does not
    // depend on how often it is tried.
    server.setFallback(reply);
    const auto channelSet = channelSetFor(server);
    // Replaces the 120000 ms of channelSetFor before anything is sent.
    channelSet->channel().setHttpIdleTimeout(500);
    auto capture = attach(spectrum(channelSet).call(QStringLiteral("fetchAnalysisData")));
    QVERIFY(waitFor(*capture));
    QVERIFY(capture->gotFault);
    const Fault& fault = capture->gotFault->fault();
    QCOMPARE(fault.faultCode(), QStringLiteral("Channel.Call.Failed"));
    QVERIFY2(fault.faultDetail().startsWith(cause), qPrintable(fault.faultDetail()));
    // The address is the configured endpoint, without the session suffix that the request's target
    // had by then.
    QVERIFY2(fault.faultDetail().endsWith(QStringLiteral("url: '%1'").arg(server.url(amfPath).toString())),
             qPrintable(fault.faultDetail()));
    // There is no server message behind this fault, in contrast to serverFaults.
    QVERIFY(!capture->gotFault->message());
    // Leaves time for a stray second delivery, such as a time-out firing after the failure was
    // already reported.
    QTest::qWait(50);
    QCOMPARE(capture->calls, 1);
}

// Ways in which the connect ping can fail. In the "refused" row no server listens, so its reply is
// only there to fill the column.
void tst_RemoteObject::connectFaults_data() {
    QTest::addColumn<ScriptedReply>("pingReply");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("cause");
    QTest::newRow("refused") << ScriptedReply() << false << "HTTP: Failed";
    QTest::newRow("http 503") << ScriptedReply::httpStatus(503) << true << "HTTP: Status 503";
    QTest::newRow("garbage") << ScriptedReply::amf("\xFF\xFF") << true << "AMF: undecodable reply";
    QTest::newRow("dropped") << ScriptedReply::drop() << true << "HTTP: Failed";
}

// When the ping fails, the calls waiting for it fail too, with Client.Error.MessageSend, because
// they were never sent. The detail names the failed connect and its cause.
void tst_RemoteObject::connectFaults() {
    QFETCH(ScriptedReply, pingReply);
    QFETCH(bool, listening);
    QFETCH(QString, cause);

    RecordedReplyServer server;
    QString endpoint = QStringLiteral("http://127.0.0.1:%1%2").arg(closedPort()).arg(amfPath);
    if (listening) {
        QVERIFY(server.listenPlain());
        // A fallback instead of a queued reply, so that each attempt to ping fails in the same
        // way.
        server.setFallback(pingReply);
        endpoint = server.url(amfPath).toString();
    }
    RemoteObject remote(QStringLiteral("spectrum"));
    // Lets the remote object make its own channel set from the address, the other way of binding
    // one besides setChannelSet.
    remote.setEndpoint(endpoint, QStringLiteral("my-amf"));
    // Both calls wait for the one ping and share its failure.
    auto first = attach(remote.call(QStringLiteral("startMonitoring")));
    auto second = attach(remote.call(QStringLiteral("stopMonitoring")));
    QVERIFY(waitFor(*first));
    QVERIFY(waitFor(*second));
    // Two captures, one expectation: the failure has to reach the second waiting call as well as
    // the first.
    for (const auto& capture : {first, second}) {
        QVERIFY(capture->gotFault);
        const Fault& fault = capture->gotFault->fault();
        QCOMPARE(fault.faultCode(), QStringLiteral("Client.Error.MessageSend"));
        QVERIFY2(fault.faultDetail().startsWith(QStringLiteral("Channel.Connect.Failed error ") + cause),
                 qPrintable(fault.faultDetail()));
        QVERIFY2(fault.faultDetail().endsWith(QStringLiteral("url: '%1'").arg(endpoint)),
                 qPrintable(fault.faultDetail()));
    }
    if (listening) {
        // No exact number, since the ping may be repeated below the client. What counts is that
        // each recorded request is a command, so neither call slipped out on an unconnected
        // channel.
        QVERIFY(server.requestCount() >= 1);
        for (const RecordedRequest& request : server.requests())
            QVERIFY(decodeSent(request).command);
    }
}

// Here the transport works but the server answers the ping with a fault. The waiting call gets the
// server's own code instead of the general Client.Error.MessageSend, and a later call may try
// again.
void tst_RemoteObject::pingRefusedByServer() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(ScriptedReply::fixture(QStringLiteral("fault-duplicate-session.amf")));
    server.enqueue(pingAck());
    server.enqueue(ScriptedReply::fixture(QStringLiteral("start-ack.amf")));
    const RemoteObject remote = spectrum(channelSetFor(server));
    auto refused = attach(remote.call(QStringLiteral("startMonitoring")));
    QVERIFY(waitFor(*refused));
    QVERIFY(refused->gotFault);
    QCOMPARE(refused->gotFault->fault().faultCode(),
             QStringLiteral("Server.Processing.DuplicateSessionDetected"));

    // The channel is still not connected: the next call pings again.
    auto accepted = attach(remote.call(QStringLiteral("startMonitoring")));
    QVERIFY(waitFor(*accepted));
    QVERIFY(accepted->gotResult);
    // The refused ping, the accepted ping and the second call. The first call was not sent,
    // neither at once nor after the channel had connected.
    QCOMPARE(server.requestCount(), 3);
    QVERIFY(decodeSent(server.request(1)).command);
    QCOMPARE(decodeSent(server.request(2)).header(QStringLiteral("DSId")).toByteArray(), recordedDsId);
}

// A ping asked for by the caller must not cause an extra connect ping in front of it, and on a
// connected channel it is sent like any other message.
void tst_RemoteObject::explicitPing() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.setFallback(ScriptedReply::fixture(QStringLiteral("ping-ack-full.amf")));
    const auto channelSet = channelSetFor(server);
    // The first ping is the connect ping itself; a later one is an ordinary message.
    auto first = attach(channelSet->ping());
    QVERIFY(waitFor(*first));
    QVERIFY(first->gotResult);
    // One request for the first ping(): it connected the channel and answered the caller at the
    // same time.
    QCOMPARE(server.requestCount(), 1);
    QVERIFY(channelSet->channel().isConnected());
    auto second = attach(channelSet->ping());
    QVERIFY(waitFor(*second));
    QCOMPARE(server.requestCount(), 2);
    const Sent connect = decodeSent(server.request(0));
    const Sent later = decodeSent(server.request(1));
    QVERIFY(connect.command && later.command);
    QCOMPARE(connect.header(QStringLiteral("DSMessagingVersion")).toInt(), 1);
    QCOMPARE(connect.header(QStringLiteral("DSId")).toString(), QStringLiteral("nil"));
    // The numbering goes on from the connect ping, and the message carries the id that its reply
    // supplied.
    QCOMPARE(later.responseUri, QStringLiteral("/2"));
    QCOMPARE(later.header(QStringLiteral("DSId")).toString(),
             QStringLiteral("D65DAEC7-D1AC-E48D-B4C2-6C377518A56D"));
    QCOMPARE(channelSet->channel().clientId(), QStringLiteral("D65DAEC7-D1AC-E48D-B4C2-6C377518A56D"));
}

// Replies are matched to calls and not simply handed out in the order of sending: a later call may
// finish while an earlier one is still waiting.
void tst_RemoteObject::repliesOutOfOrder() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    // Chooses the reply by content because the two calls may reach the server in either order. A
    // queue would tie each reply to a position. The fetch is held back until release(), while the
    // ping and the start are answered at once.
    server.setChooser([](const RecordedRequest& request, int) -> std::optional<ScriptedReply> {
        const Sent sent = decodeSent(request);
        if (sent.command)
            return pingAck();
        if (sent.remoting && sent.remoting->operation == QLatin1String("fetchAnalysisData"))
            return ScriptedReply::fixture(QStringLiteral("fetch-100-points.amf")).held();
        return ScriptedReply::fixture(QStringLiteral("start-ack.amf"));
    });
    const RemoteObject remote = spectrum(channelSetFor(server));
    auto fetch = attach(remote.call(QStringLiteral("fetchAnalysisData")));
    auto start = attach(remote.call(QStringLiteral("startMonitoring")));
    QVERIFY(waitFor(*start));
    // The start was made second and is done; the fetch must not have been told anything.
    QCOMPARE(fetch->calls, 0);
    QCOMPARE(server.requestCount(), 3);
    // The index in the server's list is needed to release the held reply. It has to be above 0,
    // since request 0 is the ping.
    int fetchIndex = -1;
    for (int i = 0; i < 3; ++i) {
        const Sent sent = decodeSent(server.request(i));
        if (sent.remoting && sent.remoting->operation == QLatin1String("fetchAnalysisData"))
            fetchIndex = i;
    }
    QVERIFY(fetchIndex > 0);
    server.release(fetchIndex);
    QVERIFY(waitFor(*fetch));

    QVERIFY(start->gotResult);
    QCOMPARE(start->gotResult->result().toBool(), true);
    QVERIFY(fetch->gotResult);
    QCOMPARE(fetch->gotResult->result().unwrapped().size(), 100);
    QCOMPARE(start->calls, 1);
    QCOMPARE(fetch->calls, 1);
}

// The columns say whether the reader takes the bytes, whether it should be asked at all, and
// whether a fault is expected. With the same fetch reply, the first two rows differ only in the
// reader's answer.
void tst_RemoteObject::replyReader_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("isFault");
    QTest::newRow("read by the reader") << "fetch-100-points.amf" << true << true << false;
    QTest::newRow("declined: decoded as usual") << "fetch-100-points.amf" << false << true << false;
    QTest::newRow("a fault is never offered") << "fault-lock-unavailable.amf" << true << false << true;
}

// A call's reply reader sees the whole reply's bytes; what it reads reaches the responders instead of a
// decoded result, and what it declines is decoded as if it had no reader. The connect ping is never
// offered to it.
void tst_RemoteObject::replyReader() {
    QFETCH(QString, file);
    QFETCH(bool, accept);
    QFETCH(bool, offered);
    QFETCH(bool, isFault);
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(pingAck());
    server.enqueue(ScriptedReply::fixture(file));
    const RemoteObject remote = spectrum(channelSetFor(server));
    auto token = remote.call(QStringLiteral("fetchAnalysisData"), {QStringLiteral("10.20.30.40"), 57});
    QList<QByteArray> seen;
    // Has to be set before the reply is processed, that is, before the event loop runs. An empty
    // std::any means that the reader declines; any other value becomes the event's readResult().
    token->setReplyReader([&](QByteArrayView bytes) -> std::any {
        seen << bytes.toByteArray();
        return accept ? std::any(QStringLiteral("read")) : std::any();
    });
    auto capture = attach(token);
    QVERIFY(waitFor(*capture));
    QCOMPARE(capture->calls, 1);
    // One entry at most: the ping's bytes do not show up here, and neither do those of a fault.
    QCOMPARE(seen.size(), offered ? 1 : 0);
    if (offered)
        QCOMPARE(seen.front(), testsupport::TestFixtures::javaServerReply(file));
    if (isFault) {
        QVERIFY(capture->gotFault);
        return;
    }
    QVERIFY(capture->gotResult);
    if (accept) {
        QCOMPARE(std::any_cast<QString>(capture->gotResult->readResult()), QStringLiteral("read"));
        // Exactly one of the two ways gives a value. When the reader took the reply, the normal
        // result stays empty; when it declined, readResult() stays empty and all 100 points are
        // decoded.
        QVERIFY(capture->gotResult->result().isNullOrUndefined());
    } else {
        QVERIFY(!capture->gotResult->readResult().has_value());
        QCOMPARE(capture->gotResult->result().unwrapped().size(), 100);
    }
}

// The reader runs on a worker: the interface thread goes on meanwhile, and a reply that arrives while
// an earlier one is being read is delivered after it, never before.
void tst_RemoteObject::replyReaderRunsApartAndKeepsTheOrder() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(pingAck());
    server.enqueue(ScriptedReply::fixture(QStringLiteral("fetch-100-points.amf")));
    server.enqueue(ScriptedReply::fixture(QStringLiteral("fault-lock-unavailable.amf")));
    const RemoteObject remote = spectrum(channelSetFor(server));
    auto first = remote.call(QStringLiteral("fetchAnalysisData"), {QStringLiteral("10.20.30.40"), 57});
    // Holds the reader inside the first reply until the test releases it, which makes the overlap
    // certain and not a matter of timing.
    QSemaphore mayFinish;
    std::atomic<bool> reading = false;
    // Atomic because the worker writes it and the test thread reads it. It is set before the
    // reading flag, so once the flag is seen the thread is known too.
    std::atomic<QThread*> readerThread = nullptr;
    first->setReplyReader([&](QByteArrayView) -> std::any {
        readerThread = QThread::currentThread();
        reading = true;
        // Limited to 5 seconds, so a test that fails before the release does not leave the worker
        // blocked for good.
        mayFinish.tryAcquire(1, 5000);
        return std::any(QStringLiteral("read"));
    });
    QStringList delivered;
    // Writes the outcome into a list shared by both calls, so the list shows their order. It
    // refers to the list and does not own it.
    struct Order : IResponder {
        QStringList& to;
        QString name;
        Order(QStringList& list, QString n) : to(list), name(std::move(n)) {}
        void result(const ResultEvent&) override { to << name + QStringLiteral(" result"); }
        void fault(const FaultEvent&) override { to << name + QStringLiteral(" fault"); }
    };
    first->addResponder(std::make_shared<Order>(delivered, QStringLiteral("first")));
    // Getting here with the reader still blocked already shows that the event loop keeps running
    // meanwhile.
    QVERIFY(QTest::qWaitFor([&] { return reading.load(); }, 5000));
    QVERIFY(readerThread.load() != QThread::currentThread());

    // Has no reader and is answered with a fault, so nothing of its own delays it. If it waits, it
    // does so because of the first.
    auto second = remote.call(QStringLiteral("fetchAnalysisData"), {QStringLiteral("10.20.30.41"), 57});
    second->addResponder(std::make_shared<Order>(delivered, QStringLiteral("second")));
    // Ping, first and second call: reading a reply must not keep further requests from being sent.
    QVERIFY(QTest::qWaitFor([&] { return server.requestCount() == 3; }, 5000));
    // Its reply has come in by now; it waits for the first one.
    QTest::qWait(400);
    QVERIFY(delivered.isEmpty());

    mayFinish.release();
    // Both follow once the reader is done, and the list must show the first result ahead of the
    // second fault.
    QVERIFY(QTest::qWaitFor([&] { return delivered.size() == 2; }, 5000));
    QCOMPARE(delivered, QStringList({QStringLiteral("first result"), QStringLiteral("second fault")}));
}

// Both lines' fetches of one poll: their results reach the responders in one turn of the event loop
// (one frame draws both); a reply whose companion never comes still arrives, a moment later.
void tst_RemoteObject::repliesSentTogetherAreDeliveredTogether() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(pingAck());
    const RemoteObject remote = spectrum(channelSetFor(server));
    // This call brings the connect ping with it. It is finished before the measurement, so the
    // pair below goes out on a connected channel and neither has to wait for a ping.
    auto ping = attach(remote.call(QStringLiteral("fetchAnalysisData"), {QStringLiteral("10.20.30.40"), 57}));
    server.enqueue(ScriptedReply::fixture(QStringLiteral("fetch-100-points.amf")));
    QVERIFY(waitFor(*ping));

    // Counts the turns of the event loop.
    int turn = 0;
    // A timer with interval 0 fires once per pass of the event loop, so its count serves as the
    // number of the current turn.
    QTimer turns;
    turns.setInterval(0);
    connect(&turns, &QTimer::timeout, [&] { ++turn; });
    turns.start();
    struct Turn : IResponder {
        const int& now;
        // Stays -1 until delivery and then holds the turn in which it happened. Equal numbers mean
        // the same turn.
        int at = -1;
        explicit Turn(const int& n) : now(n) {}
        void result(const ResultEvent&) override { at = now; }
        void fault(const FaultEvent&) override { at = now; }
    };
    // The second reply comes a little after the first.
    server.enqueue(ScriptedReply::fixture(QStringLiteral("fetch-100-points.amf")));
    // The 20 ms put the two replies into different turns when they arrive. They can only be
    // delivered in one turn if the first is kept back for the second.
    server.enqueue(ScriptedReply::fixture(QStringLiteral("fetch-100-points.amf")).withDelay(20));
    auto a = std::make_shared<Turn>(turn);
    auto b = std::make_shared<Turn>(turn);
    auto first = remote.call(QStringLiteral("fetchAnalysisData"), {QStringLiteral("10.20.30.40"), 57});
    // One reply goes through a reader on the worker and the other is decoded as usual, so the
    // pairing must hold across both ways.
    first->setReplyReader([](QByteArrayView) -> std::any { return QStringLiteral("read"); });
    first->addResponder(a);
    remote.call(QStringLiteral("fetchAnalysisData"), {QStringLiteral("10.20.30.41"), 57})->addResponder(b);
    // A loop of its own: every pass is a turn (QTest's waits sleep between passes).
    QEventLoop loop;
    // Checks each millisecond whether both have been delivered and then leaves the loop.
    QTimer done;
    connect(&done, &QTimer::timeout, &loop, [&] {
        if (a->at >= 0 && b->at >= 0)
            loop.quit();
    });
    done.start(1);
    // Ends the loop after 5 seconds if a delivery is missing; the check after exec() then fails.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(a->at >= 0 && b->at >= 0);
    QCOMPARE(a->at, b->at);

    // Now the second reply is held and never released. The first must not wait for it without end.
    server.enqueue(ScriptedReply::fixture(QStringLiteral("fetch-100-points.amf")));
    server.enqueue(ScriptedReply::fixture(QStringLiteral("fetch-100-points.amf")).held());
    auto alone =
        attach(remote.call(QStringLiteral("fetchAnalysisData"), {QStringLiteral("10.20.30.40"), 57}));
    auto never =
        attach(remote.call(QStringLiteral("fetchAnalysisData"), {QStringLiteral("10.20.30.41"), 57}));
    QVERIFY(waitFor(*alone));
    QVERIFY(alone->gotResult);
    QCOMPARE(never->calls, 0);
}

// The time-out set on the remote object ends a call whose reply does not come. The ping is
// answered, so the message has really been sent and gets its own fault code, not that of a failed
// connect.
void tst_RemoteObject::requestTimeout() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(pingAck());
    server.enqueue(ScriptedReply::fixture(QStringLiteral("start-ack.amf")).held());
    RemoteObject remote = spectrum(channelSetFor(server));
    remote.setRequestTimeout(300);
    auto capture = attach(remote.call(QStringLiteral("startMonitoring")));
    QVERIFY(waitFor(*capture));
    QVERIFY(capture->gotFault);
    QCOMPARE(capture->gotFault->fault().faultCode(), QStringLiteral("Client.Error.RequestTimeout"));
    QVERIFY2(capture->gotFault->fault().faultDetail().contains(QStringLiteral("300 ms")),
             qPrintable(capture->gotFault->fault().faultDetail()));
    // Request 1 is the call, after the ping at 0. Its reply now comes too late and must not reach
    // the responder a second time.
    server.release(1);
    QTest::qWait(100);
    QCOMPARE(capture->calls, 1);
}

// A server that sends a byte now and then is never idle long enough for the idle time-out: the
// bound on the whole request ends it (120 s in the application; shortened here).
void tst_RemoteObject::dribblingReplyEndsAtTheRequestTimeout() {
    testsupport::TrickleServer dribbler("HTTP/1.1 200 OK\r\nContent-Type: application/x-amf\r\n\r\n", 100);
    QVERIFY(dribbler.listen());
    const QString endpoint = QStringLiteral("http://127.0.0.1:%1%2").arg(dribbler.serverPort()).arg(amfPath);
    auto channelSet = ChannelSet::create(std::make_unique<AMFChannel>(QStringLiteral("my-amf"), endpoint));
    // The pair of limits is the point: data keeps coming, so 500 ms of silence never occur, and
    // the 1500 ms for the whole connect must end the request. It is the ping that hangs, which is
    // why the connect time-out applies.
    channelSet->channel().setHttpIdleTimeout(500);
    channelSet->channel().setConnectTimeout(1500);
    QElapsedTimer clock;
    clock.start();
    auto capture = attach(spectrum(channelSet).call(QStringLiteral("fetchAnalysisData")));
    QVERIFY(waitFor(*capture));
    const qint64 elapsed = clock.elapsed();
    QVERIFY(capture->gotFault);
    const Fault& fault = capture->gotFault->fault();
    // Kind and number are checked apart from the text, so code can act on them without parsing the
    // detail.
    QCOMPARE(fault.reason().kind, remoting::FailureReason::Kind::RequestTimeout);
    QCOMPARE(fault.reason().number, qint64(1500));
    QVERIFY2(fault.faultDetail().contains(QStringLiteral("within 1500 ms")), qPrintable(fault.faultDetail()));
    // The lower bound leaves 100 ms for imprecise timers and rules out that the idle time-out at
    // 500 ms ended it. The upper one shows that the request did not run on for long.
    QVERIFY2(elapsed >= 1400 && elapsed < 4000, qPrintable(QString::number(elapsed)));
    // Makes sure the server really was sending meanwhile; a silent one would prove nothing about
    // the idle time-out.
    QVERIFY(dribbler.bytesSent() > 5);
    // The client must also close the connection and not just report the fault, or the server would
    // go on sending. The macro waits, as the closing shows up a little later.
    QTRY_VERIFY(dribbler.clientClosed());
}

// The rows vary which of two timers runs out first, the one of the connect ping or the one of the
// login queued behind it. With 2000 and 300 it is the login's, with 300 and 2000 the ping's.
void tst_RemoteObject::queuedBehindATimedOutPing_data() {
    QTest::addColumn<int>("connectTimeoutMs");
    QTest::addColumn<int>("requestTimeoutMs");
    // Equal time-outs: the queued message was added first, so its own timer fires first.
    QTest::newRow("same time-outs") << 300 << 300;
    QTest::newRow("message's shorter") << 2000 << 300;
    QTest::newRow("ping's shorter") << 300 << 2000;
}

// A message that never left the queue failed to connect, whichever timer ran out first.
void tst_RemoteObject::queuedBehindATimedOutPing() {
    QFETCH(int, connectTimeoutMs);
    QFETCH(int, requestTimeoutMs);
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    // The ping reaches the server but is not answered, so the channel stays between unconnected
    // and connected and the login stays queued.
    server.enqueue(pingAck().held());
    const auto channelSet = channelSetFor(server);
    channelSet->channel().setConnectTimeout(connectTimeoutMs);
    channelSet->setRequestTimeout(requestTimeoutMs);
    auto login = attach(channelSet->login(QStringLiteral("operator"), QStringLiteral("secret")));
    QVERIFY(waitFor(*login));
    QVERIFY(login->gotFault);
    // Not Client.Error.RequestTimeout, which would suggest that the server may have seen the
    // login.
    QCOMPARE(login->gotFault->fault().faultCode(), QStringLiteral("Client.Error.MessageSend"));
    QVERIFY2(login->gotFault->fault().faultDetail().startsWith(QStringLiteral("Channel.Connect.Failed")),
             qPrintable(login->gotFault->fault().faultDetail()));
    QVERIFY(!channelSet->isAuthenticated());
    // Only the ping went out; the login was never sent.
    QCOMPARE(server.requestCount(), 1);
    // The late answer to the ping must neither send the login after all nor report to its
    // responder again.
    server.release(0);
    QTest::qWait(100);
    QCOMPARE(login->calls, 1);
}

// loginAgain() repeats the last successful login in a new session. Requests by index: 0 ping, 1
// refused login, 2 login, 3 new ping, 4 repeated login, 5 logout.
void tst_RemoteObject::loginAgainUsesTheSessionsCredentials() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(pingAck());
    server.enqueue(ScriptedReply::fixture(QStringLiteral("fault-invalid-login.amf")));
    server.enqueue(ScriptedReply::fixture(QStringLiteral("login-ack-small.amf")));
    server.enqueue(pingAck());
    server.enqueue(ScriptedReply::fixture(QStringLiteral("login-ack-small.amf")));
    server.enqueue(ScriptedReply::fixture(QStringLiteral("logout-ack.amf")));
    const auto channelSet = channelSetFor(server);
    QVERIFY(!channelSet->hasCredentials());
    // Without credentials there is no token at all, so callers have to test for null before they
    // attach a responder.
    QVERIFY(!channelSet->loginAgain());

    // A refused login leaves nothing to sign in with.
    auto refused = attach(channelSet->login(QStringLiteral("operator"), QStringLiteral("wrong")));
    QVERIFY(waitFor(*refused));
    QVERIFY(refused->gotFault);
    QVERIFY(!channelSet->hasCredentials());

    auto login = attach(channelSet->login(QStringLiteral("operator"), QStringLiteral("pä$$:wörd")));
    QVERIFY(waitFor(*login));
    QVERIFY(login->gotResult);
    // Credentials are kept once the server has accepted them, not when login() is called.
    QVERIFY(channelSet->hasCredentials());

    const auto againToken = channelSet->loginAgain();
    QVERIFY(againToken);
    auto again = attach(againToken);
    QVERIFY(waitFor(*again));
    QVERIFY(again->gotResult);
    QVERIFY(channelSet->isAuthenticated());
    // In a fresh session: connected anew without the old client id, session suffix or cookie.
    const Sent reping = decodeSent(server.request(3));
    QVERIFY(reping.command);
    QCOMPARE(reping.command->operation, int(CommandMessage::ClientPing));
    QCOMPARE(reping.header(QStringLiteral("DSId")).toString(), QStringLiteral("nil"));
    QVERIFY(!server.request(3).target.contains(";jsessionid"));
    QVERIFY(!server.request(3).header("Cookie").contains("JSESSIONID"));
    // The repeated login sends the same encoded credentials as the accepted one, not those of the
    // refused attempt before it.
    QCOMPARE(decodeSent(server.request(4)).command->body.value().toString().toLatin1(),
             QByteArray("operator:pä$$:wörd").toBase64());

    auto logout = attach(channelSet->logout());
    QVERIFY(waitFor(*logout));
    QVERIFY(logout->gotResult);
    // Logging out forgets the credentials too, so nobody can be signed in again without entering
    // them.
    QVERIFY(!channelSet->hasCredentials());
    QVERIFY(!channelSet->loginAgain());
    // The six requests listed above and no more: the two calls of loginAgain() that gave no token
    // sent nothing.
    QCOMPARE(server.requestCount(), 6);
}

// Two ways for a responder to end before its reply comes: a context object that is destroyed, and
// a weak registration whose owner lets go. In both cases the call completes but the handlers are
// not run.
void tst_RemoteObject::deadResponderIsNotCalled() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(pingAck());
    server.setFallback(ScriptedReply::fixture(QStringLiteral("start-ack.amf")));
    const RemoteObject remote = spectrum(channelSetFor(server));

    int contextCalls = 0;
    auto context = std::make_unique<QObject>();
    // The token holds this responder strongly, so it is the death of the context alone that must
    // silence it.
    auto guarded = remote.call(QStringLiteral("startMonitoring"));
    guarded->addResponder(Responder::create([&](const ResultEvent&) { ++contextCalls; },
                                            [&](const FaultEvent&) { ++contextCalls; }, context.get()));
    auto weakToken = remote.call(QStringLiteral("startMonitoring"));
    int weakCalls = 0;
    std::shared_ptr<IResponder> owner =
        Responder::create([&](const ResultEvent&) { ++weakCalls; }, [&](const FaultEvent&) { ++weakCalls; });
    // The token does not keep this one alive; owner is the only strong reference.
    weakToken->addWeakResponder(owner);
    auto witness = attach(remote.call(QStringLiteral("startMonitoring")));

    // Both go before the event loop has run, so no reply can have been delivered yet.
    context.reset();
    owner.reset();
    QVERIFY(waitFor(*witness));
    // Waits until both tokens are settled. Only then do the zero counts below mean that the
    // handlers were skipped and not just that the replies are still on their way.
    QVERIFY(QTest::qWaitFor([&] { return !guarded->isPending() && !weakToken->isPending(); }, 5000));
    QTest::qWait(50);
    QCOMPARE(contextCalls, 0);
    QCOMPARE(weakCalls, 0);
    QVERIFY(witness->gotResult);
    // The ping and three calls: a dead responder does not cancel its request.
    QCOMPARE(server.requestCount(), 4);
}

// The remote object made its own channel set, and both go out of scope for the caller while the
// ping is still unanswered. The calls must be sent and answered all the same.
void tst_RemoteObject::callOutlivesItsRemoteObject() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(pingAck());
    server.setFallback(ScriptedReply::fixture(QStringLiteral("start-ack.amf")).withDelay(100));
    std::shared_ptr<Capture> capture;
    {
        RemoteObject remote(QStringLiteral("spectrum"));
        remote.setEndpoint(server.url(amfPath).toString(), QStringLiteral("my-amf"));
        capture = attach(remote.call(QStringLiteral("startMonitoring")));
        // There is no token to watch here, so the only trace of this call is the request that the
        // server records.
        remote.callAndForget(QStringLiteral("stopMonitoring"), {QStringLiteral("10.20.30.40")});
    }
    QVERIFY(waitFor(*capture));
    QVERIFY(capture->gotResult);
    // The reply to the first call says nothing about the second, so its request is awaited
    // separately: ping, start, stop.
    QVERIFY(QTest::qWaitFor([&] { return server.requestCount() == 3; }, 5000));
    const Sent forgotten = decodeSent(server.request(2));
    QVERIFY(forgotten.remoting);
    QCOMPARE(forgotten.remoting->operation, QStringLiteral("stopMonitoring"));
    QCOMPARE(forgotten.remoting->body.value().at(0).toString(), QStringLiteral("10.20.30.40"));
}

// Two channel sets to the same server keep separate sessions. Requests 0 and 1 are ping and login
// of the first, 2 and 3 those of the second.
void tst_RemoteObject::newChannelSetIsNewSession() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    // Logins are answered with a ping acknowledge as well. That is enough, since only the requests
    // matter here.
    server.setFallback(pingAck());
    const auto first = channelSetFor(server);
    const auto second = channelSetFor(server);
    auto a = attach(first->login(QStringLiteral("u"), QStringLiteral("p")));
    QVERIFY(waitFor(*a));
    QVERIFY(first->isAuthenticated() == false); // a ping ack carries no truthy body
    auto b = attach(second->login(QStringLiteral("u"), QStringLiteral("p")));
    QVERIFY(waitFor(*b));
    QCOMPARE(server.requestCount(), 4);
    QCOMPARE(server.request(1).header("Cookie").isEmpty(), false);
    QCOMPARE(server.request(1).target, amfPath.toLatin1() + recordedSuffix);
    // The second channel set knows nothing of the first one's session.
    QCOMPARE(server.request(2).header("Cookie"), QByteArray());
    QCOMPARE(server.request(2).target, amfPath.toLatin1());
    QCOMPARE(decodeSent(server.request(2)).header(QStringLiteral("DSId")).toString(), QStringLiteral("nil"));
}

// The trust column selects the CA given to the client: 0 for none, 1 for the unrelated one, 2 for
// the one behind the server's certificate.
void tst_RemoteObject::tls_data() {
    QTest::addColumn<int>("trust");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("untrusted") << 0 << false;
    QTest::newRow("another CA") << 1 << false;
    QTest::newRow("test CA trusted") << 2 << true;
}

void tst_RemoteObject::tls() {
    QFETCH(int, trust);
    QFETCH(bool, succeeds);

    RecordedReplyServer server;
    QVERIFY(server.listenSecure(m_certs.serverConfiguration()));
    server.enqueue(pingAck());
    server.enqueue(ScriptedReply::fixture(QStringLiteral("start-ack.amf")));
    const auto channelSet = channelSetFor(server);
    QVERIFY(channelSet->channel().isSecure());
    // Added before the first call, as the connect ping already needs the trust decision. With 0
    // neither branch applies and the test CA remains unknown.
    if (trust == 1)
        channelSet->addTrustedCaCertificates({m_otherCerts.caCertificate()});
    if (trust == 2)
        channelSet->addTrustedCaCertificates({m_certs.caCertificate()});
    auto capture = attach(spectrum(channelSet).call(QStringLiteral("startMonitoring")));
    QVERIFY(waitFor(*capture));
    if (succeeds) {
        QVERIFY(capture->gotResult);
        // Ping and call both went over TLS, and the cookie must be returned there just as on a
        // plain connection.
        QCOMPARE(server.requestCount(), 2);
        QCOMPARE(server.request(1).header("Cookie"),
                 QByteArray("JSESSIONID=node01sopppa56i67c8q5yfsjp6jsd8.node0"));
        return;
    }
    QVERIFY(capture->gotFault);
    QCOMPARE(capture->gotFault->fault().faultCode(), QStringLiteral("Client.Error.MessageSend"));
    QVERIFY2(capture->gotFault->fault().faultDetail().startsWith(
                 QStringLiteral("Channel.Connect.Failed error TLS: ")),
             qPrintable(capture->gotFault->fault().faultDetail()));
    // The handshake fails before any HTTP is sent, so the server sees no request and no session
    // data leaves the client.
    QCOMPARE(server.requestCount(), 0);
    // The server may notice the failed handshake later than the client, so this is awaited and not
    // checked at once.
    QVERIFY(QTest::qWaitFor([&] { return server.failedHandshakes() > 0; }, 2000));
}

// Endpoints that a channel must refuse by looking at the address alone: the wrong scheme for its
// class, or server placeholders that were not replaced.
void tst_RemoteObject::schemeMustMatchChannel_data() {
    QTest::addColumn<bool>("secureChannel");
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("cause");
    // The address the detail names: the endpoint, also when it is no URL, never with user info.
    QTest::addColumn<QString>("shown");
    QTest::newRow("secure over http") << true << "http://127.0.0.1:1/ambrelix/messagebroker/amf"
                                      << "a secure channel needs an https endpoint"
                                      << "http://127.0.0.1:1/ambrelix/messagebroker/amf";
    QTest::newRow("plain over https") << false << "https://127.0.0.1:1/ambrelix/messagebroker/amf"
                                      << "a plain channel needs an http endpoint"
                                      << "https://127.0.0.1:1/ambrelix/messagebroker/amf";
    QTest::newRow("unresolved server")
        << false << "http://{server.name}:{server.port}/halcyra/messagebroker/amf#a=0"
        << "the endpoint names the server"
        << "http://{server.name}:{server.port}/halcyra/messagebroker/amf#a=0";
    // The only row in which shown differs from the endpoint: the part up to the @ must not appear
    // in the fault detail.
    QTest::newRow("unresolved server with user info") << false << "http://u:secret@{server.name}/amf"
                                                      << "the endpoint names the server"
                                                      << "http://{server.name}/amf";
}

void tst_RemoteObject::schemeMustMatchChannel() {
    QFETCH(bool, secureChannel);
    QFETCH(QString, endpoint);
    QFETCH(QString, cause);
    QFETCH(QString, shown);

    // Built by hand because channelSetFor would pick the class that fits the server, and here they
    // are meant to clash.
    std::unique_ptr<Channel> channel;
    if (secureChannel)
        channel = std::make_unique<SecureAMFChannel>(QStringLiteral("my-amf"), endpoint);
    else
        channel = std::make_unique<AMFChannel>(QStringLiteral("my-amf"), endpoint);
    auto capture =
        attach(spectrum(ChannelSet::create(std::move(channel))).call(QStringLiteral("startMonitoring")));
    // The refusal needs no network, yet it too is delivered from the event loop and not from
    // inside call().
    QCOMPARE(capture->calls, 0);
    QVERIFY(waitFor(*capture));
    QVERIFY(capture->gotFault);
    QCOMPARE(capture->gotFault->fault().faultCode(), QStringLiteral("Client.Error.MessageSend"));
    // The cause directly follows the connect failure. An "HTTP:" cause here would mean that a
    // request had been attempted.
    QVERIFY2(capture->gotFault->fault().faultDetail().startsWith(
                 QStringLiteral("Channel.Connect.Failed error ") + cause),
             qPrintable(capture->gotFault->fault().faultDetail()));
    QVERIFY2(capture->gotFault->fault().faultDetail().endsWith(QStringLiteral("url: '%1'").arg(shown)),
             qPrintable(capture->gotFault->fault().faultDetail()));
}

// Provides a main() with a QCoreApplication and no GUI, which the timers and network code need for
// their event loop. The moc file has to be included because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_GUILESS_MAIN(tst_RemoteObject)
#include "tst_RemoteObject.moc"
