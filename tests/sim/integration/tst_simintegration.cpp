/*
 * Tests the simulator as a running program, from the outside and over real connections. Most tests
 * start a SimServer and talk to it through Client, which waits for each remoting call and returns
 * an Outcome; others use RawAmfClient to look at reply bytes, headers and cookies, or runProgram()
 * to check the exit code and output of a command-line tool. A session belongs to one channel set
 * or one cookie, so within a test the order of sign-in, start, fetch, stop and sign-out matters.
 * Each test has its own server, and the certificates are the state they share.
 */
#include "Outcome.h"
#include "RawAmfClient.h"
#include "SimServer.h"
#include "TestCertificates.h"
#include "TestFixtures.h"
#include "amf/Decode.h"
#include "amf/Json.h"
#include "amf/PacketWriter.h"
#include "remoting/ChannelSet.h"
#include "remoting/CommandMessage.h"
#include "remoting/ErrorMessage.h"
#include "remoting/RemoteObject.h"
#include "remoting/RemotingMessage.h"
#include "remoting/ReplyPacket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <unistd.h>

using simtest::Outcome;
using simtest::SimServer;

namespace {

const QString destination = QStringLiteral("spectrumAnalysisService");
const QString user = QString::fromLatin1(SimServer::User);

// The map goes as the profile argument of startMonitoring and updateSpectrumAnalysisProfile.
// Nothing is checked or clamped here, so a test can also build an invalid profile, such as one
// whose minimum lies above its maximum.
QVariantMap profile(int min, int max, int span, int bins) {
    return {{QStringLiteral("minimumFrequency"), min},
            {QStringLiteral("maximumFrequency"), max},
            {QStringLiteral("segmentFrequencySpan"), span},
            {QStringLiteral("binsPerSegment"), bins}};
}

// A client of the spectrum destination on a channel set of its own (one session).
struct Client {
    // Shared with the RemoteObject, so the login and the calls travel over the same channel set
    // and therefore in the same session. Tests also hand it to other RemoteObjects to reuse the
    // sign-in.
    std::shared_ptr<remoting::ChannelSet> channelSet;
    remoting::RemoteObject spectrum{destination};

    // The server must already be running, since its endpoint is read here. With an empty list the
    // channel set gets no extra CA, so a server with a test certificate is refused.
    Client(const SimServer& sim, const QList<QSslCertificate>& trusted = {}) {
        channelSet = remoting::ChannelSet::forEndpoint(sim.endpoint(), QStringLiteral("my-amf"));
        if (!trusted.isEmpty())
            channelSet->addTrustedCaCertificates(trusted);
        spectrum.setChannelSet(channelSet);
    }
    Outcome login(const QString& name, const QString& password) {
        return simtest::awaitOutcome(channelSet->login(name, password));
    }
    Outcome logout() { return simtest::awaitOutcome(channelSet->logout()); }
    // Blocks until the call has a result or a fault, so consecutive calls in a test reach the
    // server one after the other.
    Outcome call(const QString& operation, const QVariantList& arguments) {
        return simtest::awaitOutcome(spectrum.call(operation, arguments));
    }
};

// Checks a fetch result: segments × bins points of the profile, ascending, inside it, with levels.
QString sweepProblem(const Outcome& outcome, int min, int max, int span, int bins) {
    if (!outcome.isResult())
        return outcome.describe();
    const amf::Value points = outcome.result.unwrapped();
    // Rounds a partial last segment up: 597 to 657 in steps of 6 with 10 bins gives (60 + 5) / 6 =
    // 10 segments and 100 points.
    const qsizetype expected = qsizetype((max - min + span - 1) / span) * bins;
    if (outcome.result.className() != QLatin1String("flex.messaging.io.ArrayCollection") ||
        points.size() != expected)
        return QStringLiteral("expected an ArrayCollection of %1 points: %2")
            .arg(expected)
            .arg(outcome.describe());
    double previous = -1;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const amf::Value point = points.at(i);
        // NAN is the fallback, so a member without a usable number cannot pass for a genuine 0.
        const double frequency = point.member(u"frequency").toDouble(NAN);
        const double amplitude = point.member(u"amplitude").toDouble(NAN);
        const QString level = point.member(u"alertLevel").toString();
        // Written as a negated comparison because comparisons with NaN are false: "frequency <=
        // previous" would let a NaN through. Starting previous at -1 lets the first point pass for
        // any minimum from 0 up.
        if (!(frequency > previous) || frequency < min || frequency >= max)
            return QStringLiteral("point %1 at %2 MHz is out of order or outside %3-%4")
                .arg(i)
                .arg(frequency)
                .arg(min)
                .arg(max);
        if (!(amplitude > -0.5 && amplitude < 4.5))
            return QStringLiteral("point %1 has amplitude %2").arg(i).arg(amplitude);
        if (!QStringList({"OK", "WARNING", "ALERT"}).contains(level))
            return QStringLiteral("point %1 has alert level '%2'").arg(i).arg(level);
        previous = frequency;
    }
    return {};
}

// What a reply looks like with every value left out: message classes (beans as "<bean>"), member
// names and the kind of each member, recursively; AppendToGatewayUrl present or not; the target's kind.
QJsonValue shapeOf(const QJsonValue& value) {
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // An object that carries "$type" stands for a single value, so its type name is its whole
        // shape and its contents are not looked into.
        if (object.contains(QStringLiteral("$type")))
            return object.value(QStringLiteral("$type"));
        QJsonObject shape;
        const QString className = object.value(QStringLiteral("$class")).toString();
        // Names that belong to the protocol are kept: those of the flex packages and the
        // three-letter names of the small message forms. Any other class is an application bean,
        // whose package may differ between the two servers without the shape being wrong.
        const bool known =
            className.isEmpty() || className.startsWith(QLatin1String("flex.")) || className.size() == 3;
        shape.insert(QStringLiteral("$class"), known ? className : QStringLiteral("<bean>"));
        for (auto it = object.begin(); it != object.end(); ++it) {
            // The remaining "$" entries are notes made by the JSON conversion and not members of
            // the object; "$class" has been dealt with above.
            if (!it.key().startsWith(u'$'))
                shape.insert(it.key(), shapeOf(it.value()));
        }
        return shape;
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        // The first element stands for the whole array, so lists of 1 and of 100 points have the
        // same shape. Where the length matters it has to be checked separately. An empty array
        // becomes [null].
        return QJsonArray{array.isEmpty() ? QJsonValue() : shapeOf(array.first())};
    }
    switch (value.type()) {
    case QJsonValue::String:
        return QStringLiteral("string");
    case QJsonValue::Double:
        return QStringLiteral("number");
    case QJsonValue::Bool:
        return QStringLiteral("bool");
    default:
        return QStringLiteral("null");
    }
}

// Reduces a reply to something two servers can be compared by. A packet that cannot be decoded, or
// that has other than one body, gives an object without a "message" entry; callers must look for
// that entry, because two failures could otherwise compare equal.
QJsonObject packetShape(const QByteArray& bytes) {
    const amf::Result<amf::Packet> packet = amf::decodePacket(bytes);
    if (!packet.ok())
        return {{QStringLiteral("undecodable"), packet.error().toString()}};
    QJsonArray headers;
    for (const amf::PacketHeader& header : packet->headers)
        headers.append(header.name);
    QJsonObject shape{{QStringLiteral("headers"), headers}};
    if (packet->bodies.size() != 1)
        return {{QStringLiteral("bodies"), int(packet->bodies.size())}};
    // Tells an answer sent to ".../onStatus", as faults are, from one sent to ".../onResult". The
    // number in front of it is left out, as it depends on the request.
    shape.insert(QStringLiteral("status"),
                 packet->bodies.front().targetUri.endsWith(QLatin1String("/onStatus")));
    shape.insert(QStringLiteral("message"), shapeOf(amf::toJson(packet->bodies.front().value)));
    return shape;
}

// Empty for a packet that does not decode, for one with other than one body, and for a message
// that is not an error. The target is filled in as soon as there is exactly one body, even if its
// message then turns out not to be an error.
std::optional<remoting::ErrorMessage> onlyError(const QByteArray& bytes, QString* target = nullptr) {
    const amf::Result<remoting::ReplyPacket> packet = remoting::ReplyPacket::decode(bytes);
    if (!packet.ok() || packet->bodies.size() != 1)
        return std::nullopt;
    if (target)
        *target = packet->bodies.front().targetUri;
    return remoting::ErrorMessage::fromAmf(packet->bodies.front().message, packet->document);
}

// Builds a command message that RawAmfClient can send. The client id is "nil" on first contact and
// afterwards the id the server handed out. Announcing the messaging version lets the server answer
// in the small message forms; without it the full ones come back.
std::shared_ptr<remoting::CommandMessage> command(int operation, const QString& clientId,
                                                  bool announceVersion = false) {
    auto message = std::make_shared<remoting::CommandMessage>(operation);
    message->messageId = remoting::AbstractMessage::createMessageId();
    message->setHeader(QStringLiteral("DSId"), clientId);
    if (announceVersion)
        message->setHeader(QStringLiteral("DSMessagingVersion"), 1);
    return message;
}

// Always signs in as the simulator's own user; a test picks success or refusal through the
// password alone.
std::shared_ptr<remoting::CommandMessage> loginCommand(const QString& clientId, const QString& password) {
    auto message = command(remoting::CommandMessage::Login, clientId);
    message->destination = QStringLiteral("auth");
    message->body = remoting::Payload::fromVariant((user + u':' + password).toUtf8().toBase64());
    message->body =
        remoting::Payload::fromVariant(QString::fromLatin1((user + u':' + password).toUtf8().toBase64()));
    // Names the encoding of the bytes under the base64 text, which matters once a name or password
    // goes beyond ASCII.
    message->setHeader(QStringLiteral("DSCredentialsCharset"), QStringLiteral("UTF-8"));
    return message;
}

// Fills in by hand the fields and headers that a RemoteObject would supply, so a test decides on
// the client id itself.
std::shared_ptr<remoting::RemotingMessage> callMessage(const QString& clientId, const QString& operation,
                                                       const QVariantList& arguments) {
    auto message = std::make_shared<remoting::RemotingMessage>();
    message->messageId = remoting::AbstractMessage::createMessageId();
    message->destination = destination;
    message->operation = operation;
    message->body = remoting::Payload::fromVariant(arguments);
    message->setHeader(QStringLiteral("DSId"), clientId);
    message->setHeader(QStringLiteral("DSEndpoint"), QStringLiteral("my-amf"));
    return message;
}

// Takes the id out of the first name=value pair and drops the attributes after it:
// "JSESSIONID=ab12; Path=/; HttpOnly" gives "ab12", since the name and the equals sign take up 11
// characters. Empty when there is no cookie or the first one has another name.
QString sessionCookie(const QByteArray& setCookie) {
    const QByteArray pair = setCookie.split(';').constFirst();
    return pair.startsWith("JSESSIONID=") ? QString::fromLatin1(pair.mid(11)) : QString();
}

// The id the server gave this client, to be sent back in the DSId header of later messages. An
// undecodable reply and one that is no acknowledgement both give an empty string, so the caller
// has to check it before going on.
QString dsIdOf(const QByteArray& reply) {
    const amf::Result<remoting::ReplyPacket> packet = remoting::ReplyPacket::decode(reply);
    if (!packet.ok() || packet->bodies.empty())
        return {};
    const std::optional<remoting::AcknowledgeMessage> ack =
        remoting::AcknowledgeMessage::fromAmf(packet->bodies.front().message, packet->document);
    return ack ? ack->header(QStringLiteral("DSId")).toString() : QString();
}

struct Run {
    // -1 means that the program did not start or did not end in time, -2 that it crashed; other
    // values are its own exit code.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a command-line program with no terminal, bounded in time, the event loop running meanwhile.
Run runProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    // Runs in the child before the program is loaded. A new session has no controlling terminal,
    // so a program that wants to prompt for a password cannot reach the developer's terminal and
    // hang there.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(program, arguments);
    Run run;
    if (!process.waitForStarted(10000))
        return run;
    // Gives the program an immediate end of input, so reading from standard input cannot block it
    // either.
    process.closeWriteChannel();
    // Waits by spinning the event loop instead of blocking in waitForFinished(), so other objects
    // in this process keep being served. After 30 s the program is killed and its output is
    // dropped, leaving the exit code at -1.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

class tst_simintegration : public QObject {
    Q_OBJECT

    testsupport::TestCertificates m_certificates;

    bool start(SimServer& sim, bool secure, const QStringList& options = {}) {
        return secure ? sim.startTls(m_certificates, options) : sim.start(options);
    }
    // Empty for plain HTTP, which makes Client leave the trusted certificates alone.
    QList<QSslCertificate> trusted(bool secure) const {
        return secure ? QList<QSslCertificate>{m_certificates.caCertificate()} : QList<QSslCertificate>{};
    }
    // Rows for the tests that run over both schemes. Qt Test calls a slot's _data() companion
    // first and then the slot once per row, where QFETCH picks up "secure".
    static void addSchemes() {
        QTest::addColumn<bool>("secure");
        QTest::newRow("http") << false;
        QTest::newRow("https") << true;
    }

private slots:
    void initTestCase();
    void statusAddress_data() { addSchemes(); }
    void statusAddress();
    void signInAndOut_data() { addSchemes(); }
    void signInAndOut();
    void monitoringRoundTrip_data() { addSchemes(); }
    void monitoringRoundTrip();
    void lockLoss_data() { addSchemes(); }
    void lockLoss();
    void applicationFaultsTravel();
    void untrustedOrMismatchedTlsFails();
    void repliesHaveTheJavaServersShapes();
    void sessionTravelsInTheUrl();
    void undecodableRequestsGetAnError_data();
    void undecodableRequestsGetAnError();
    void injectedFaults_data();
    void injectedFaults();
    void injectedLatency();
    void amfcallAgainstTheSimulator_data() { addSchemes(); }
    void amfcallAgainstTheSimulator();
    void helpNamesEveryOption();
    void refusesBadCommandLines_data();
    void refusesBadCommandLines();
    void passwordSources_data();
    void passwordSources();
};

void tst_simintegration::initTestCase() {
    // A failure in initTestCase() keeps the other tests from running, so they can count on the
    // certificates being there.
    QVERIFY2(m_certificates.create(), qPrintable(m_certificates.errorString()));
}

void tst_simintegration::statusAddress() {
    QFETCH(bool, secure);
    SimServer sim;
    QVERIFY2(start(sim, secure), qPrintable(sim.errorString()));

    QNetworkAccessManager network;
    auto get = [&](const QString& url) {
        QNetworkRequest request{QUrl(url)};
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(trusted(secure));
        // The CA is added for this one request and the default configuration stays as it was. In
        // the HTTP row the list is empty and this changes nothing.
        request.setSslConfiguration(tls);
        QNetworkReply* reply = network.get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(10000);
        // Deletion waits until control is back in the event loop, so the reply can still be read
        // in the next statement.
        reply->deleteLater();
        return std::make_pair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                              reply->error());
    };
    QCOMPARE(get(sim.statusUrl()).first, 200);
    // The address is on the same host and port but is not served, so a 404 shows that the status
    // page is not just the answer to everything.
    QCOMPARE(get(sim.origin() + QStringLiteral("/ambrelix/other")).first, 404);
    // The AMF endpoint takes POSTs only.
    QCOMPARE(get(sim.endpoint()).first, 404);
}

void tst_simintegration::signInAndOut() {
    QFETCH(bool, secure);
    SimServer sim;
    QVERIFY2(start(sim, secure), qPrintable(sim.errorString()));
    Client client(sim, trusted(secure));

    // A refused call must leave the channel set usable, as the logins below go through the same
    // one.
    Outcome refused = client.call(QStringLiteral("stopMonitoring"), {QStringLiteral("10.1.2.3")});
    QCOMPARE(refused.faultCode(), QStringLiteral("Client.Authentication"));
    QCOMPARE(refused.fault.faultString(), QStringLiteral("Login required before authorization can proceed."));

    const QString invalidLogin = QStringLiteral("Invalid login.");
    const QString invalidFormat = QStringLiteral("Invalid credential format.");
    // A wrong password and an unknown name get the same text, so the reply does not tell which of
    // the two was wrong. An empty name or password is reported as a format error instead.
    for (const auto& [name, password, message] :
         {std::tuple(user, QStringLiteral("wrong"), invalidLogin),
          std::tuple(QStringLiteral("other"), sim.password(), invalidLogin),
          std::tuple(user, QString(), invalidFormat), std::tuple(QString(), sim.password(), invalidFormat)}) {
        const Outcome bad = client.login(name, password);
        QCOMPARE(bad.faultCode(), QStringLiteral("Client.Authentication"));
        QCOMPARE(bad.fault.faultString(), message);
        // A refused login must not leave the channel set believing that it is signed in.
        QVERIFY(!client.channelSet->isAuthenticated());
    }

    const Outcome good = client.login(user, sim.password());
    QVERIFY2(good.isResult(), qPrintable(good.describe()));
    QCOMPARE(good.result.toString(), QStringLiteral("success"));
    QVERIFY(client.channelSet->isAuthenticated());
    QVERIFY(client.call(QStringLiteral("stopMonitoring"), {QStringLiteral("10.1.2.3")}).result.toBool());

    // A sign-in belongs to its session: another channel set is not signed in.
    Client stranger(sim, trusted(secure));
    QCOMPARE(stranger.call(QStringLiteral("stopMonitoring"), {QStringLiteral("10.1.2.3")}).faultCode(),
             QStringLiteral("Client.Authentication"));

    const Outcome out = client.logout();
    QVERIFY2(out.isResult(), qPrintable(out.describe()));
    // The channel set survives the logout and can still send; what is gone is the server's record
    // of the sign-in.
    QCOMPARE(client.call(QStringLiteral("stopMonitoring"), {QStringLiteral("10.1.2.3")}).faultCode(),
             QStringLiteral("Client.Authentication"));
    // And in again on the same channel set.
    QVERIFY(client.login(user, sim.password()).isResult());
    QVERIFY(client.call(QStringLiteral("stopMonitoring"), {QStringLiteral("10.1.2.3")}).isResult());
}

void tst_simintegration::monitoringRoundTrip() {
    QFETCH(bool, secure);
    SimServer sim;
    QVERIFY2(start(sim, secure), qPrintable(sim.errorString()));
    Client client(sim, trusted(secure));
    QVERIFY(client.login(user, sim.password()).isResult());
    const QString modem = QStringLiteral("10.20.30.40");

    Outcome started = client.call(QStringLiteral("startMonitoring"), {modem, profile(597, 657, 6, 10)});
    QVERIFY2(started.isResult() && started.result.toBool(), qPrintable(started.describe()));
    const Outcome first = client.call(QStringLiteral("fetchAnalysisData"), {modem, 57});
    QString problem = sweepProblem(first, 597, 657, 6, 10);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const Outcome second = client.call(QStringLiteral("fetchAnalysisData"), {modem, 57});
    QVERIFY2(sweepProblem(second, 597, 657, 6, 10).isEmpty(), qPrintable(second.describe()));
    // Two sweeps of an unchanged profile must differ in their first point already, which shows
    // that each fetch is computed anew and not replayed.
    QVERIFY(first.result.unwrapped().at(0).member(u"amplitude").toDouble() !=
            second.result.unwrapped().at(0).member(u"amplitude").toDouble());

    // The profile the client builds at the edge of the band: 50-177 MHz in 24 MHz segments.
    QVERIFY(client.call(QStringLiteral("updateSpectrumAnalysisProfile"), {modem, profile(50, 177, 24, 120)})
                .result.toBool());
    // The span of 127 is no multiple of 24: (127 + 23) / 24 = 6 segments, the last one partial, so
    // 720 points are due and none of them may reach 177.
    problem = sweepProblem(client.call(QStringLiteral("fetchAnalysisData"), {modem, 57}), 50, 177, 24, 120);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QVERIFY(client.call(QStringLiteral("stopMonitoring"), {modem}).result.toBool());
    // Stopping removes the monitor but not the sign-in, so the fetch gets past authentication and
    // fails for want of a monitor.
    QCOMPARE(client.call(QStringLiteral("fetchAnalysisData"), {modem, 57}).faultCode(),
             QStringLiteral("Application.SpectrumAnalyzer.NotMonitoring"));
}

void tst_simintegration::lockLoss() {
    QFETCH(bool, secure);
    SimServer sim;
    QVERIFY2(start(sim, secure, {QStringLiteral("--lock-loss-after"), QStringLiteral("2")}),
             qPrintable(sim.errorString()));
    Client client(sim, trusted(secure));
    QVERIFY(client.login(user, sim.password()).isResult());
    const QString modem = QStringLiteral("10.255.0.3");

    QVERIFY(
        client.call(QStringLiteral("startMonitoring"), {modem, profile(573, 633, 6, 120)}).result.toBool());
    // With a limit of 2 the first two fetches have to work and the third one fails. Without this
    // loop a lock that was missing from the start would pass the test as well.
    for (int i = 0; i < 2; ++i)
        QVERIFY(client.call(QStringLiteral("fetchAnalysisData"), {modem, 57}).isResult());
    const Outcome lost = client.call(QStringLiteral("fetchAnalysisData"), {modem, 57});
    QCOMPARE(lost.faultCode(), QStringLiteral("Application.SpectrumAnalyzer.LockUnavailable"));
    // The text names the modem, so a user who watches several can tell which one lost its lock.
    QVERIFY(lost.fault.faultString().contains(modem));
    // A new start brings the lock back.
    QVERIFY(
        client.call(QStringLiteral("startMonitoring"), {modem, profile(573, 633, 6, 120)}).result.toBool());
    // The count of fetches begins again with the new start; otherwise this fourth fetch would fail
    // like the third.
    QVERIFY(client.call(QStringLiteral("fetchAnalysisData"), {modem, 57}).isResult());
}

// Signs in first, so that each fault below comes from the call itself and not from authentication.
// The faults cover an unreachable modem, bad arguments, an unknown method, a wrong argument count
// and an unknown destination.
void tst_simintegration::applicationFaultsTravel() {
    SimServer sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Client client(sim);
    QVERIFY(client.login(user, sim.password()).isResult());

    QCOMPARE(client
                 .call(QStringLiteral("startMonitoring"),
                       {QStringLiteral("10.254.1.1"), profile(573, 633, 6, 120)})
                 .faultCode(),
             QStringLiteral("Application.SpectrumAnalyzer.ModemUnreachable"));
    // Minimum and maximum are swapped: 633 to 573 is a range of -60.
    QCOMPARE(
        client
            .call(QStringLiteral("startMonitoring"), {QStringLiteral("10.1.2.3"), profile(633, 573, 6, 120)})
            .faultCode(),
        QStringLiteral("Application.SpectrumAnalyzer.InvalidProfile"));
    const Outcome unknown = client.call(QStringLiteral("rebootModem"), {QStringLiteral("10.1.2.3")});
    QCOMPARE(unknown.faultCode(), QStringLiteral("Server.ResourceUnavailable"));
    QCOMPARE(unknown.fault.faultString(), QStringLiteral("Cannot invoke method 'rebootModem'."));
    QCOMPARE(unknown.fault.faultDetail(), QStringLiteral("Method 'rebootModem' not found."));
    const Outcome miscounted = client.call(QStringLiteral("stopMonitoring"), {});
    QCOMPARE(miscounted.faultCode(), QStringLiteral("Server.ResourceUnavailable"));
    QCOMPARE(miscounted.fault.faultDetail(),
             QStringLiteral("0 arguments were sent but stopMonitoring(address) takes 1."));

    // Shares the signed-in channel set and differs from the other calls just in its destination
    // name, so the fault can be put down to that name.
    remoting::RemoteObject elsewhere(QStringLiteral("spectrum"));
    elsewhere.setChannelSet(client.channelSet);
    QCOMPARE(simtest::awaitOutcome(
                 elsewhere.call(QStringLiteral("fetchAnalysisData"), {QStringLiteral("10.1.2.3"), 57}))
                 .faultCode(),
             QStringLiteral("Server.Processing"));
}

void tst_simintegration::untrustedOrMismatchedTlsFails() {
    SimServer secure;
    QVERIFY2(secure.startTls(m_certificates), qPrintable(secure.errorString()));
    // No CA is passed, so the handshake fails before any credentials are sent. The correct
    // password is used to rule out a refused login as the cause.
    Client untrusting(secure);
    const Outcome refused = untrusting.login(user, secure.password());
    QCOMPARE(refused.faultCode(), QStringLiteral("Client.Error.MessageSend"));
    QVERIFY2(refused.fault.faultDetail().contains(QLatin1String("TLS")), qPrintable(refused.describe()));

    // Plain HTTP to the secure port, and HTTPS to a plain one.
    auto plainToSecure = remoting::ChannelSet::forEndpoint(
        QStringLiteral("http://127.0.0.1:%1/ambrelix/messagebroker/amf").arg(secure.port()),
        QStringLiteral("my-amf"));
    QCOMPARE(simtest::awaitOutcome(plainToSecure->login(user, secure.password())).faultCode(),
             QStringLiteral("Client.Error.MessageSend"));
    SimServer plain;
    QVERIFY2(plain.start(), qPrintable(plain.errorString()));
    auto secureToPlain = remoting::ChannelSet::forEndpoint(
        QStringLiteral("https://127.0.0.1:%1/ambrelix/messagebroker/amf").arg(plain.port()),
        QStringLiteral("my-amf"));
    // With the CA trusted, a missing trust anchor cannot be the reason for the failure; what is
    // left is a port that does not answer in TLS.
    secureToPlain->addTrustedCaCertificates({m_certificates.caCertificate()});
    QCOMPARE(simtest::awaitOutcome(secureToPlain->login(user, plain.password())).faultCode(),
             QStringLiteral("Client.Error.MessageSend"));
    // Connections that speak the wrong protocol must not bring either server down.
    QVERIFY(secure.isRunning() && plain.isRunning());
}

void tst_simintegration::repliesHaveTheJavaServersShapes() {
    SimServer sim;
    QVERIFY2(sim.start({QStringLiteral("--lock-loss-after"), QStringLiteral("0")}),
             qPrintable(sim.errorString()));
    RawAmfClient raw;
    const QString url = sim.endpoint();
    // Keyed by the name of the recorded file, so the loop at the end can find the counterpart of
    // each reply.
    QMap<QString, QByteArray> replies;

    // The recorded session, message by message.
    RawAmfClient::Reply ping =
        raw.send(url, *command(remoting::CommandMessage::ClientPing, QStringLiteral("nil"), true), "/1");
    replies.insert(QStringLiteral("ping-ack-small.amf"), ping.body);
    QCOMPARE(ping.contentType, QByteArrayLiteral("application/x-amf"));
    const QString session = sessionCookie(ping.setCookie);
    QVERIFY2(!session.isEmpty(), ping.setCookie.constData());
    QVERIFY(ping.setCookie.contains("HttpOnly"));
    // Rebuilt from the id alone, without the attributes, which is the form a client sends back.
    const QByteArray cookie = "JSESSIONID=" + session.toLatin1();
    // From here on the messages carry both the cookie and this id; the server ties the two
    // together, and the duplicate session case below breaks that tie on purpose.
    const QString client = dsIdOf(ping.body);
    QVERIFY(!client.isEmpty());

    replies.insert(QStringLiteral("fault-invalid-login.amf"),
                   raw.send(url, *loginCommand(client, QStringLiteral("wrong")), "/2", cookie).body);
    replies.insert(
        QStringLiteral("fault-login-required.amf"),
        raw.send(url, *callMessage(client, QStringLiteral("stopMonitoring"), {QStringLiteral("10.20.30.40")}),
                 "/3", cookie)
            .body);
    replies.insert(QStringLiteral("login-ack-small.amf"),
                   raw.send(url, *loginCommand(client, sim.password()), "/4", cookie).body);
    replies.insert(QStringLiteral("start-ack.amf"),
                   raw.send(url,
                            *callMessage(client, QStringLiteral("startMonitoring"),
                                         {QStringLiteral("10.20.30.40"), profile(597, 657, 6, 10)}),
                            "/5", cookie)
                       .body);
    replies.insert(QStringLiteral("fetch-100-points.amf"),
                   raw.send(url,
                            *callMessage(client, QStringLiteral("fetchAnalysisData"),
                                         {QStringLiteral("10.20.30.40"), 57}),
                            "/6", cookie)
                       .body);
    // Only prepares the fetch that follows. Its reply is not kept, because a start acknowledgement
    // has been collected already.
    raw.send(url,
             *callMessage(client, QStringLiteral("startMonitoring"),
                          {QStringLiteral("10.255.0.13"), profile(597, 657, 6, 10)}),
             "/7", cookie);
    replies.insert(QStringLiteral("fault-lock-unavailable.amf"),
                   raw.send(url,
                            *callMessage(client, QStringLiteral("fetchAnalysisData"),
                                         {QStringLiteral("10.255.0.13"), 57}),
                            "/8", cookie)
                       .body);
    // Without the cookie the request lands in a new session, which cannot take this client.
    replies.insert(QStringLiteral("fault-duplicate-session.amf"),
                   raw.send(url, *loginCommand(client, sim.password()), "/9").body);
    replies.insert(QStringLiteral("logout-ack.amf"),
                   raw.send(url, *command(remoting::CommandMessage::Logout, client), "/10", cookie).body);
    // A client that announces no messaging version gets the full forms.
    replies.insert(
        QStringLiteral("ping-ack-full.amf"),
        raw.send(url, *command(remoting::CommandMessage::ClientPing, QStringLiteral("nil")), "/1").body);

    for (auto it = replies.cbegin(); it != replies.cend(); ++it) {
        const QJsonObject ours = packetShape(it.value());
        const QJsonObject theirs = packetShape(testsupport::TestFixtures::javaServerReply(it.key()));
        // Guards the comparison below: a missing or unreadable recording has no "message" entry
        // and must fail here instead of being compared.
        QVERIFY2(theirs.contains(QStringLiteral("message")), qPrintable(it.key()));
        QVERIFY2(ours == theirs,
                 qPrintable(
                     QStringLiteral("%1\nours:   %2\ntheirs: %3")
                         .arg(it.key(), QString::fromUtf8(QJsonDocument(ours).toJson(QJsonDocument::Compact)),
                              QString::fromUtf8(QJsonDocument(theirs).toJson(QJsonDocument::Compact)))));
    }

    QString target;
    const std::optional<remoting::ErrorMessage> duplicate =
        onlyError(replies.value(QStringLiteral("fault-duplicate-session.amf")), &target);
    QVERIFY(duplicate);
    // The target is built from the request's own response URI, here "/9", so a client can match
    // the fault to its request.
    QCOMPARE(target, QStringLiteral("/9/onStatus"));
    QCOMPARE(duplicate->faultCode, QStringLiteral("Server.Processing.DuplicateSessionDetected"));
    QVERIFY(duplicate->faultString.startsWith(QLatin1String("Duplicate HTTP-based FlexSession error:")));
    QVERIFY(!duplicate->faultString.contains(session)); // a session id is never shown to another session
    const amf::Result<amf::Packet> fetch =
        amf::decodePacket(replies.value(QStringLiteral("fetch-100-points.amf")));
    // Shapes look at the first element of an array only, so the number of points, 10 segments of
    // 10 bins, is checked here. The packet is known to decode, since its shape has just been
    // compared.
    QCOMPARE(fetch->bodies.front().value.member(u"body").unwrapped().size(), 100);
}

void tst_simintegration::sessionTravelsInTheUrl() {
    SimServer sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    RawAmfClient raw;
    const RawAmfClient::Reply ping = raw.send(
        sim.endpoint(), *command(remoting::CommandMessage::ClientPing, QStringLiteral("nil"), true), "/1");
    const amf::Result<remoting::ReplyPacket> packet = remoting::ReplyPacket::decode(ping.body);
    QVERIFY(packet.ok());
    const QString session = sessionCookie(ping.setCookie);
    // The suffix has to name the same session as the cookie, or a client without cookies would end
    // up in a session other than the one it was told about.
    QCOMPARE(packet->appendToGatewayUrl, QStringLiteral(";jsessionid=") + session);
    const QString client = dsIdOf(ping.body);

    // No cookie, but the session suffix in the path: the same session, so the client is at home.
    const QString url = sim.endpoint() + packet->appendToGatewayUrl;
    const RawAmfClient::Reply login = raw.send(url, *loginCommand(client, sim.password()), "/2");
    const amf::Result<remoting::ReplyPacket> loginPacket = remoting::ReplyPacket::decode(login.body);
    QVERIFY(loginPacket.ok());
    // The suffix and the cookie belong to the reply that opens a session. Getting either of them
    // again would mean that the server had not recognised the id in the path and had begun a new
    // one.
    QVERIFY(loginPacket->appendToGatewayUrl.isEmpty());
    QVERIFY(login.setCookie.isEmpty());
    const std::optional<remoting::AcknowledgeMessage> ack =
        remoting::AcknowledgeMessage::fromAmf(loginPacket->bodies.front().message, loginPacket->document);
    QVERIFY(ack);
    QCOMPARE(ack->body.value().toString(), QStringLiteral("success"));
    const RawAmfClient::Reply call = raw.send(
        url, *callMessage(client, QStringLiteral("stopMonitoring"), {QStringLiteral("10.1.2.3")}), "/3");
    QVERIFY(!onlyError(call.body));
}

// Pairs request bytes with the address the error should go to. Where no response URI can be read
// from the request, the target is plain "/onStatus"; once one has been read, it is put in front.
// The lengths are passed explicitly because the data contains zero bytes, at which a C string
// would end.
void tst_simintegration::undecodableRequestsGetAnError_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("target");

    QTest::newRow("empty") << QByteArray() << "/onStatus";
    QTest::newRow("text") << QByteArray("hello, server") << "/onStatus";
    // Version 3, no headers, one body "null" → "/4", then a value that stops half way.
    QTest::newRow("value cut short") << QByteArray("\x00\x03\x00\x00\x00\x01\x00\x04null\x00\x02/"
                                                   "4\xFF\xFF\xFF\xFF\x0A\x00\x00\x00\x01\x11\x0A\x13",
                                                   29)
                                     << "/4/onStatus";
    QTest::newRow("reference to nothing") << QByteArray("\x00\x03\x00\x00\x00\x01\x00\x04null\x00\x02/"
                                                        "5\xFF\xFF\xFF\xFF\x0A\x00\x00\x00\x01\x11\x0A\x08",
                                                        29)
                                          << "/5/onStatus";
    // More messages in one request than the server takes.
    amf::PacketWriter many(3);
    // Builds 17 bodies with the response URIs "/1" to "/17". A single error for "/1" is expected,
    // so the request is refused as a whole and not answered message by message.
    for (int i = 1; i <= 17; ++i) {
        amf::Amf0Writer& body = many.addBody(QStringLiteral("null"), QStringLiteral("/%1").arg(i));
        // Each message sits in a one-element AMF0 array and is itself written in AMF3, the way
        // Flash clients frame their requests. The bodies are well formed, so their number is the
        // reason for the refusal.
        body.beginStrictArray(1);
        command(remoting::CommandMessage::ClientPing, QStringLiteral("nil"))->write(body.switchToAmf3());
    }
    QTest::newRow("too many messages") << many.finish() << "/1/onStatus";
    // A readable packet whose body is no message.
    QTest::newRow("no message") << QByteArray("\x00\x03\x00\x00\x00\x01\x00\x04null\x00\x02/"
                                              "6\xFF\xFF\xFF\xFF\x0A\x00\x00\x00\x01\x11\x06\x03x",
                                              30)
                                << "/6/onStatus";
}

void tst_simintegration::undecodableRequestsGetAnError() {
    QFETCH(QByteArray, request);
    QFETCH(QString, target);

    SimServer sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    RawAmfClient raw;
    const RawAmfClient::Reply reply = raw.post(sim.endpoint(), request);
    // The failure is reported inside the AMF packet, and the HTTP layer still says 200, so a
    // client gets to read the error message.
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.contentType, QByteArrayLiteral("application/x-amf"));
    QString answeredTarget;
    const std::optional<remoting::ErrorMessage> error = onlyError(reply.body, &answeredTarget);
    QVERIFY(error);
    QCOMPARE(answeredTarget, target);
    QCOMPARE(error->faultCode, QStringLiteral("Server.Processing"));
    // One bad request must not affect the next: the same process still has to serve the status
    // page.
    QCOMPARE(raw.get(sim.statusUrl()).status, 200);
    QVERIFY(sim.isRunning());
}

// The cause is the start of the detail text, which tells a failed transfer from a reply that
// arrived but could not be decoded.
void tst_simintegration::injectedFaults_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("cause");
    // POST 1 is the connect ping, 2 the login, 3 the first call.
    QTest::newRow("HTTP 500") << "--http500-every"
                              << "HTTP: Status 500";
    QTest::newRow("dropped connection") << "--drop-every"
                                        << "HTTP: ";
    QTest::newRow("truncated reply") << "--truncate-every"
                                     << "AMF: ";
    QTest::newRow("garbage reply") << "--garbage-every"
                                   << "AMF: ";
}

void tst_simintegration::injectedFaults() {
    QFETCH(QString, option);
    QFETCH(QString, cause);

    SimServer sim;
    // Every third POST fails. This relies on login() sending exactly two, the ping and the login
    // itself, and on calls not being retried; an extra request anywhere would shift the failure to
    // another call.
    QVERIFY2(sim.start({option, QStringLiteral("3")}), qPrintable(sim.errorString()));
    Client client(sim);
    QVERIFY(client.login(user, sim.password()).isResult());
    // The session is intact and the request is valid, so the injected fault is what makes this
    // call fail.
    const Outcome failed = client.call(QStringLiteral("stopMonitoring"), {QStringLiteral("10.1.2.3")});
    QCOMPARE(failed.faultCode(), QStringLiteral("Channel.Call.Failed"));
    QVERIFY2(failed.fault.faultDetail().contains(cause), qPrintable(failed.describe()));
    // The server goes on: POSTs 4 and 5 are answered, 6 fails again.
    QVERIFY(client.call(QStringLiteral("stopMonitoring"), {QStringLiteral("10.1.2.3")}).isResult());
    QVERIFY(client.call(QStringLiteral("stopMonitoring"), {QStringLiteral("10.1.2.3")}).isResult());
    QCOMPARE(client.call(QStringLiteral("stopMonitoring"), {QStringLiteral("10.1.2.3")}).faultCode(),
             QStringLiteral("Channel.Call.Failed"));
}

void tst_simintegration::injectedLatency() {
    SimServer sim;
    QVERIFY2(sim.start({QStringLiteral("--latency-ms"), QStringLiteral("700")}),
             qPrintable(sim.errorString()));
    Client client(sim);
    QVERIFY(client.login(user, sim.password()).isResult());
    // Set after the login, as every POST now takes 700 ms and the sign-in needs two of them. With
    // 200 ms the call gives up long before its answer is due.
    client.spectrum.setRequestTimeout(200);
    QCOMPARE(client.call(QStringLiteral("stopMonitoring"), {QStringLiteral("10.1.2.3")}).faultCode(),
             QStringLiteral("Client.Error.RequestTimeout"));
    client.spectrum.setRequestTimeout(10000);
    // The answer to the abandoned call may still be on its way at this point; it must not be taken
    // for the answer to this one.
    QVERIFY(client.call(QStringLiteral("stopMonitoring"), {QStringLiteral("10.1.2.3")}).isResult());
}

void tst_simintegration::amfcallAgainstTheSimulator() {
    QFETCH(bool, secure);
    SimServer sim;
    QVERIFY2(start(sim, secure), qPrintable(sim.errorString()));
    QTemporaryDir dir;
    // Appended to the arguments of each run. The password is not among them but goes through the
    // environment, as a command line can be seen by other processes.
    QStringList common{QStringLiteral("--endpoint"), sim.endpoint(), QStringLiteral("--user"), user};
    if (secure) {
        const QString ca = dir.filePath(QStringLiteral("ca.pem"));
        QFile file(ca);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(m_certificates.caCertificate().toPem());
        // Closing writes out what is still buffered; the other process could otherwise read an
        // incomplete certificate.
        file.close();
        common << QStringLiteral("--cacert") << ca;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("AMFCALL_PASSWORD"), sim.password());
    // Captures the environment by reference, so the password changed further down takes effect in
    // the runs after it.
    auto amfcall = [&](const QStringList& arguments) {
        return runProgram(QStringLiteral(AMFCALL_PATH), arguments + common, environment);
    };

    const QString args = QStringLiteral(
        R"(["10.20.30.40", {"minimumFrequency": 597, "maximumFrequency": 657, "segmentFrequencySpan": 6, "binsPerSegment": 10}])");
    Run run = amfcall({QStringLiteral("call"), destination, QStringLiteral("startMonitoring"), args});
    QVERIFY2(run.exitCode == 0, run.out + run.err);
    // The output has to be this one object and nothing else, so that scripts can parse it without
    // stripping anything.
    QCOMPARE(QJsonDocument::fromJson(run.out).object(), QJsonObject({{QStringLiteral("result"), true}}));

    // A separate process from the one that started the monitoring, so this works only because the
    // server keeps the monitor after the first program has ended.
    run = amfcall({QStringLiteral("call"), destination, QStringLiteral("fetchAnalysisData"),
                   QStringLiteral(R"(["10.20.30.40", 57])")});
    QVERIFY2(run.exitCode == 0, run.out + run.err);
    const QJsonObject list =
        QJsonDocument::fromJson(run.out).object().value(QStringLiteral("result")).toObject();
    const QJsonArray points = list.value(QStringLiteral("source")).toArray();
    QCOMPARE(points.size(), 100);
    QCOMPARE(points.at(0).toObject().value(QStringLiteral("frequency")).toDouble(), 597.0);

    run = amfcall({QStringLiteral("call"), destination, QStringLiteral("fetchAnalysisData"),
                   QStringLiteral(R"(["10.9.9.9", 57])")});
    // A fault from the server gives exit code 1, and the fault itself goes to standard output as
    // JSON, where a result would be.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QJsonDocument::fromJson(run.out)
                 .object()
                 .value(QStringLiteral("fault"))
                 .toObject()
                 .value(QStringLiteral("faultCode"))
                 .toString(),
             QStringLiteral("Application.SpectrumAnalyzer.NotMonitoring"));

    environment.insert(QStringLiteral("AMFCALL_PASSWORD"), QStringLiteral("wrong"));
    // The login is refused with the same user and endpoint as before; the password in the
    // environment is all that has changed.
    run = amfcall({QStringLiteral("login")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.contains("Client.Authentication"));
}

void tst_simintegration::helpNamesEveryOption() {
    const Run run = runProgram(SimServer::executable(), {QStringLiteral("--help")},
                               QProcessEnvironment::systemEnvironment());
    QCOMPARE(run.exitCode, 0);
    const QString help = QString::fromLocal8Bit(run.out);
    // A hand-kept list: a new option has to be added here as well, or its absence from the help
    // goes unnoticed. The environment variable and the address ranges with special behaviour count
    // as part of the interface too.
    for (const char* option : {"--listen", "--port", "--tls-cert", "--tls-key", "--user", "--password-file",
                               "--latency-ms", "--drop-every", "--http500-every", "--truncate-every",
                               "--garbage-every", "--lock-loss-after", "--seed", "--verbose", "--help",
                               "AMBRELIX_SIM_PASSWORD", "10.253.0.0/16", "10.254.0.0/16", "10.255.0.0/16"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
}

// A command line the program rejects ends with 2. The unreadable certificate is the one row with
// 1: both TLS options are given and well formed, and it is loading the files that fails. Port
// 70000 lies above the largest port number, 65535.
void tst_simintegration::refusesBadCommandLines_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2;
    QTest::newRow("password on the command line") << QStringList{"--password", "x"} << 2;
    QTest::newRow("not loopback") << QStringList{"--listen", "0.0.0.0"} << 2;
    QTest::newRow("no address") << QStringList{"--listen", "over-there"} << 2;
    QTest::newRow("port out of range") << QStringList{"--port", "70000"} << 2;
    QTest::newRow("negative fault rate") << QStringList{"--drop-every", "-1"} << 2;
    QTest::newRow("certificate without key") << QStringList{"--tls-cert", "/nonexistent.pem"} << 2;
    QTest::newRow("unreadable certificate")
        << QStringList{"--tls-cert", "/nonexistent.pem", "--tls-key", "/nonexistent.key"} << 1;
    QTest::newRow("unreadable password file") << QStringList{"--password-file", "/nonexistent"} << 2;
}

void tst_simintegration::refusesBadCommandLines() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    // The program has to end by itself. If it accepted the arguments and began to serve,
    // runProgram() would kill it after 30 s and the exit code would be -1.
    const Run run = runProgram(SimServer::executable(), arguments, QProcessEnvironment::systemEnvironment());
    QCOMPARE(run.exitCode, exitCode);
    // The program must refuse before it opens its port, and has to say why on the error stream.
    QVERIFY(!run.out.contains("listening on"));
    QVERIFY(!run.err.isEmpty());
}

// The enum values travel through the table as int, and the test casts them back.
void tst_simintegration::passwordSources_data() {
    QTest::addColumn<int>("source");
    QTest::newRow("environment") << int(SimServer::PasswordSource::Environment);
    QTest::newRow("file") << int(SimServer::PasswordSource::File);
    QTest::newRow("generated") << int(SimServer::PasswordSource::None);
}

void tst_simintegration::passwordSources() {
    QFETCH(int, source);
    SimServer sim;
    // Has to be set before start(), as the password is handed over when the program is launched.
    sim.setPasswordSource(SimServer::PasswordSource(source));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QVERIFY(!sim.password().isEmpty());
    // Only a generated password is shown, and only once.
    const bool generated = SimServer::PasswordSource(source) == SimServer::PasswordSource::None;
    // A password supplied from outside must not be echoed at all. A generated one has to appear,
    // since the user has no other way to learn it, but just once.
    QCOMPARE(sim.banner().count(sim.password()), generated ? 1 : 0);
    QVERIFY(sim.banner().contains(QStringLiteral("user: ") + user));
    Client client(sim);
    QVERIFY(client.login(user, sim.password()).isResult());
    // One character is added to the valid password, so a server that compared only a prefix would
    // be caught here.
    QCOMPARE(client.login(user, sim.password() + u'x').faultCode(), QStringLiteral("Client.Authentication"));
}

// Uses a core application without a GUI, so the tests can run where there is no display; the event
// loop that the waiting helpers need is still available.
QTEST_GUILESS_MAIN(tst_simintegration)
#include "tst_simintegration.moc"
