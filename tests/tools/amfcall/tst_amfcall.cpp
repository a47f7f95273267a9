/*
 * Runs the amfcall program as a separate process and checks its exit code, its JSON on standard
 * output and its messages on standard error. The decode tests feed it files or standard input; the
 * call, login and ping tests point it at a RecordedReplyServer living in this process, queue the
 * replies in the order the requests will come, and afterwards decode the recorded requests to see
 * what was sent. The exit codes expected are 0 for success, 1 for a fault and 2 for input or
 * arguments that are refused. Replies must be queued before the program runs, because amfcall()
 * returns only when it has ended.
 */
#include "RecordedReplyServer.h"
#include "TestCertificates.h"
#include "TestFixtures.h"
#include "remoting/CommandMessage.h"
#include "remoting/RemotingMessage.h"
#include "remoting/RequestPacket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <unistd.h>

using testsupport::RecordedReplyServer;
using testsupport::ScriptedReply;
using testsupport::TestFixtures;

namespace {

const QString amfPath = QStringLiteral("/ambrelix/messagebroker/amf");

// What one run left behind. An exit code of -1 means the program did not start or did not end in
// time, and -2 that it crashed, so neither can pass for one of its own codes. json() gives an
// empty object when the output is not a JSON object.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// Runs amfcall without a terminal (so it can never prompt) while the event loop serves the test server.
// `input`, when given, is what it reads on standard input.
Run amfcall(const QStringList& arguments, const QByteArray& password = QByteArray(),
            const QByteArray& input = QByteArray()) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A password in the developer's own environment would otherwise reach the program and spoil
    // the tests that expect none.
    environment.remove(QStringLiteral("AMFCALL_PASSWORD"));
    // Null and empty differ here: a null password leaves the variable unset, an empty one sets it
    // to nothing.
    if (!password.isNull())
        environment.insert(QStringLiteral("AMFCALL_PASSWORD"), QString::fromUtf8(password));
    process.setProcessEnvironment(environment);
    // Runs in the child before the program is loaded; a new session has no controlling terminal,
    // so there is none to open for a prompt.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(QStringLiteral(AMFCALL_PATH), arguments);
    Run run;
    if (!process.waitForStarted(10000))
        return run;
    process.write(input);
    // Gives the reader its end of input; without it a program reading standard input to the end
    // would wait until the timeout.
    process.closeWriteChannel();
    // The test server answers from this same thread, so the wait has to keep handling events; a
    // blocking waitForFinished here would leave requests unanswered.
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

// The first body of a recorded request, read as a remoting call; nothing when the packet does not
// decode or has no bodies. Callers check the optional before using it, so a request of the wrong
// kind shows up as a failed check.
std::optional<remoting::RemotingMessage> sentCall(const testsupport::RecordedRequest& request) {
    amf::Result<remoting::RequestPacket> packet = remoting::RequestPacket::decode(request.body);
    if (!packet.ok() || packet->bodies.empty())
        return std::nullopt;
    return remoting::RemotingMessage::fromAmf(packet->bodies.front().message, packet->document);
}

// The counterpart of sentCall for command messages, used for the ping and the login.
std::optional<remoting::CommandMessage> sentCommand(const testsupport::RecordedRequest& request) {
    amf::Result<remoting::RequestPacket> packet = remoting::RequestPacket::decode(request.body);
    if (!packet.ok() || packet->bodies.empty())
        return std::nullopt;
    return remoting::CommandMessage::fromAmf(packet->bodies.front().message, packet->document);
}

} // namespace

class tst_amfcall : public QObject {
    Q_OBJECT

private slots:
    void decodeFixtures_data();
    void decodeFixtures();
    void decodeBareAmf3();
    void decodeRefusesBadInput_data();
    void decodeRefusesBadInput();
    void decodeReadsStandardInput_data();
    void decodeReadsStandardInput();
    void decodePrintsSharedValuesOnce();
    void callRefusesDeclaredReplyAboveLimit();
    void callPrintsResultAndMapsArguments();
    void callFaultExitsNonZero();
    void callWithUserLogsInFirst();
    void loginAndPing_data();
    void loginAndPing();
    void trustsOnlyTheGivenCa();
    void badInput_data();
    void badInput();
};

// One row for each kind of reply: a result under the short class name DSK, a fault, and an
// acknowledgement under its full class name. The member is one that must be listed among the
// sealed names of that class.
void tst_amfcall::decodeFixtures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("messageClass");
    QTest::addColumn<QString>("member");
    QTest::newRow("fetch") << "fetch-100-points.amf"
                           << "/6/onResult"
                           << "DSK"
                           << "body";
    QTest::newRow("fault") << "fault-invalid-login.amf"
                           << "/3/onStatus"
                           << "flex.messaging.messages.ErrorMessage"
                           << "faultCode";
    QTest::newRow("full ack") << "logout-ack.amf"
                              << "/8/onResult"
                              << "flex.messaging.messages.AcknowledgeMessage"
                              << "body";
}

void tst_amfcall::decodeFixtures() {
    QFETCH(QString, file);
    QFETCH(QString, target);
    QFETCH(QString, messageClass);
    QFETCH(QString, member);

    const Run run = amfcall({QStringLiteral("decode"), TestFixtures::javaServerPath(file)});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject packet = run.json();
    QCOMPARE(packet.value(QStringLiteral("version")).toInt(), 3);
    // at(0) on an empty array gives an undefined value and toObject() an empty object, so a packet
    // without bodies fails at the target comparison rather than crashing.
    const QJsonObject body = packet.value(QStringLiteral("bodies")).toArray().at(0).toObject();
    QCOMPARE(body.value(QStringLiteral("target")).toString(), target);
    const QJsonObject message = body.value(QStringLiteral("value")).toObject();
    QCOMPARE(message.value(QStringLiteral("$class")).toString(), messageClass);
    QVERIFY(message.value(QStringLiteral("$sealed")).toArray().contains(member));
    // Only this row's body is a list; it must keep its class name and be marked as externalizable.
    if (file == QLatin1String("fetch-100-points.amf")) {
        const QJsonObject list = message.value(QStringLiteral("body")).toObject();
        QCOMPARE(list.value(QStringLiteral("$class")).toString(),
                 QStringLiteral("flex.messaging.io.ArrayCollection"));
        QVERIFY(list.value(QStringLiteral("$externalizable")).toBool());
    }
}

// Several values may follow one another in a bare file, and the output holds them as an array. The
// literal is split before the letter a because a hex escape takes in every hex digit that follows,
// so \x03a would be read as one escape.
void tst_amfcall::decodeBareAmf3() {
    QTemporaryFile file;
    QVERIFY(file.open());
    // A dynamic anonymous object {a: 1} followed by the integer 5.
    file.write(QByteArray("\x0A\x0B\x01\x03"
                          "a"
                          "\x04\x01\x01\x04\x05",
                          10));
    // Closing flushes the bytes so that the other process can read them; the file itself stays
    // until the QTemporaryFile is destroyed.
    file.close();
    const Run run = amfcall({QStringLiteral("decode"), QStringLiteral("--amf3"), file.fileName()});
    QCOMPARE(run.exitCode, 0);
    const QJsonArray values = run.json().value(QStringLiteral("amf3")).toArray();
    QCOMPARE(values.size(), 2);
    const QJsonObject object = values.at(0).toObject();
    QVERIFY(object.value(QStringLiteral("$dynamic")).toBool());
    QCOMPARE(object.value(QStringLiteral("a")).toInt(), 1);
    QCOMPARE(values.at(1).toInt(), 5);
}

void tst_amfcall::decodeRefusesBadInput_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("message");
    // Bare AMF3 (an object, undefined, true) is not a packet: it is refused, not re-read as values.
    QTest::newRow("AMF3 bytes without --amf3")
        << QByteArray("\x0A\x07\x07XYZ\x01", 7) << QStringList() << QByteArray("not an AMF0 packet");
    // A cut packet header would read as AMF3 undefined, true, ... if it were tried as values.
    QTest::newRow("cut packet header")
        << QByteArray("\x00\x03\x00\x01", 4) << QStringList() << QByteArray("not an AMF0 packet");
    // The two empty rows show that emptiness is reported the same way with and without --amf3,
    // ahead of any complaint about the format.
    QTest::newRow("empty file") << QByteArray() << QStringList() << QByteArray("is empty");
    QTest::newRow("empty file, --amf3")
        << QByteArray() << QStringList{QStringLiteral("--amf3")} << QByteArray("is empty");
    // The same seven bytes as the first row, refused this time as values and with a message of
    // their own.
    QTest::newRow("not AMF3 values") << QByteArray("\x0A\x07\x07XYZ\x01", 7)
                                     << QStringList{QStringLiteral("--amf3")}
                                     << QByteArray("not AMF3 values");
    // Six bytes against a limit of five, one too many; the packet is otherwise whole, so the limit
    // alone can be the reason.
    QTest::newRow("above --max-bytes")
        << QByteArray("\x00\x03\x00\x00\x00\x00", 6) << QStringList{QStringLiteral("--max-bytes=5")}
        << QByteArray("limit of 5 bytes");
    // A whole packet (no headers, no bodies) and then two bytes that belong to none of it.
    QTest::newRow("bytes after the packet")
        << QByteArray("\x00\x03\x00\x00\x00\x00\x05\x05", 8) << QStringList()
        << QByteArray("2 bytes after the end of the packet, from byte 6 on");
}

void tst_amfcall::decodeRefusesBadInput() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, message);
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(bytes);
    file.close();
    // The options come after the file name, so this also needs them to be accepted behind the
    // operand.
    const Run run = amfcall(QStringList{QStringLiteral("decode"), file.fileName()} + options);
    QCOMPARE(run.exitCode, 2);
    // Standard output has to stay empty on refusal, so that a program reading it gets no
    // half-finished JSON.
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(message), run.err.constData());
}

// An exit code of 0 marks the rows whose output is compared with that of the file; the others
// carry the text expected on standard error. The messages speak of standard input instead of a
// file name.
void tst_amfcall::decodeReadsStandardInput_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    const QByteArray fetch = TestFixtures::javaServerReply(QStringLiteral("fetch-100-points.amf"));
    QTest::newRow("-") << "-" << fetch << QStringList() << 0 << QByteArray();
    // The path names the same pipe as the dash but reaches the program as an ordinary file name,
    // and a pipe has no size to ask for in advance.
    QTest::newRow("a pipe by its name") << "/dev/stdin" << fetch << QStringList() << 0 << QByteArray();
    QTest::newRow("nothing piped in")
        << "-" << QByteArray() << QStringList() << 2 << QByteArray("standard input is empty");
    // A limit of 100 bytes has to be noticed while reading, as a pipe does not announce its
    // length.
    QTest::newRow("more than --max-bytes piped in")
        << "-" << fetch << QStringList{QStringLiteral("--max-bytes=100")} << 2
        << QByteArray("standard input is larger than the limit of 100 bytes");
    QTest::newRow("trailing bytes piped in")
        << "-" << fetch + "xy" << QStringList() << 2 << QByteArray("2 bytes after the end of the packet");
}

// Feeds each input through the pipe; a refused one must leave no output, and an accepted one must
// give the same output as the fixture read from disk.
void tst_amfcall::decodeReadsStandardInput() {
    QFETCH(QString, name);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    const Run run = amfcall(QStringList{QStringLiteral("decode"), name} + options, QByteArray(), input);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0) {
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(message), run.err.constData());
        return;
    }
    // The same as the file gives.
    const Run fromFile = amfcall(
        {QStringLiteral("decode"), TestFixtures::javaServerPath(QStringLiteral("fetch-100-points.amf"))});
    QCOMPARE(fromFile.exitCode, 0);
    // Compared byte for byte, so layout and member order must match as well as the values.
    QCOMPARE(run.out, fromFile.out);
}

void tst_amfcall::decodePrintsSharedValuesOnce() {
    // Forty objects, each holding the next one twice (a: inline, b: by reference): 2^39 paths when
    // expanded, forty objects and 39 references when each is printed once.
    const int depth = 40;
    // Opens the forty objects one inside the other, each at its member a. The first spells out the
    // traits and the name, and the other 39 refer back to them. The innermost has null for both
    // members and is closed here.
    QByteArray values = QByteArray::fromHex("0A0B010361") +
                        QByteArray::fromHex("0A0100").repeated(depth - 1) + QByteArray::fromHex("0103620101");
    // Closes the remaining 39 from the inside out, each after a b that refers to the object just
    // closed. A reference is its index shifted left by one with the low bit clear: i = 38 writes
    // 39 << 1 = 78, and i = 0 writes 2. This fits one byte only while the index is below 64, so
    // depth cannot go above 64 as the code stands.
    for (int i = depth - 2; i >= 0; --i)
        values += QByteArray::fromHex("020A") + char((i + 1) << 1) + QByteArray::fromHex("01");
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(values);
    file.close();
    const Run run = amfcall({QStringLiteral("decode"), QStringLiteral("--amf3"), file.fileName()});
    QCOMPARE(run.exitCode, 0);
    // Far above what forty short objects need and far below what the expanded paths would take;
    // the size is the message when it fails.
    QVERIFY2(run.out.size() < 100000, QByteArray::number(run.out.size()).constData());
    // Objects are numbered as they first appear: the one reached through i a's is number i.
    QJsonObject object = run.json().value(QStringLiteral("amf3")).toArray().at(0).toObject();
    // At step i the object in hand is number i, so its b must point to i + 1, the very object its
    // a holds. The 39 steps end at the innermost object.
    for (int i = 0; i < depth - 1; ++i) {
        QCOMPARE(object.value(QStringLiteral("b")).toObject().value(QStringLiteral("$ref")).toInt(-1), i + 1);
        object = object.value(QStringLiteral("a")).toObject();
        QVERIFY(object.value(QStringLiteral("$dynamic")).toBool());
    }
    // isNull() is false for a missing member, so a must be printed as null and not left out.
    QVERIFY(object.value(QStringLiteral("a")).isNull());
}

// The limit must act on the length the reply declares. The value needs more than 32 bits, and the
// message has to show it in full.
void tst_amfcall::callRefusesDeclaredReplyAboveLimit() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    // The program pings before its first call, so the first queued reply answers the ping and the
    // second the call.
    server.enqueue(ScriptedReply::fixture(QStringLiteral("ping-ack-small.amf")));
    server.enqueue(ScriptedReply::fixture(QStringLiteral("fetch-100-points.amf"))
                       .withHeader("Content-Length", "10737418240"));
    const Run run =
        amfcall({QStringLiteral("call"), QStringLiteral("spectrum"), QStringLiteral("fetchAnalysisData"),
                 QStringLiteral(R"(["10.20.30.40", 57])"), QStringLiteral("--endpoint"),
                 server.url(amfPath).toString(), QStringLiteral("--max-bytes=2000000")});
    // A reply refused by the client itself is printed as a fault and ends with 1, just like a
    // fault the server sent.
    QCOMPARE(run.exitCode, 1);
    const QJsonObject fault = run.json().value(QStringLiteral("fault")).toObject();
    QCOMPARE(fault.value(QStringLiteral("faultCode")).toString(), QStringLiteral("Channel.Call.Failed"));
    const QString detail = fault.value(QStringLiteral("faultDetail")).toString();
    QVERIFY2(
        detail.contains(QStringLiteral("declares 10737418240 bytes, more than the limit of 2000000 bytes")),
        qPrintable(detail));
}

// Sends one argument of each JSON kind and checks the AMF type it arrives as. The whole numbers
// sit at the edges of the 29-bit AMF 3 integer: 268435455 is the largest and -268435456 the
// smallest that fit, while 268435456 is one too large and must go out as a double.
void tst_amfcall::callPrintsResultAndMapsArguments() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(ScriptedReply::fixture(QStringLiteral("ping-ack-small.amf")));
    server.enqueue(ScriptedReply::fixture(QStringLiteral("start-ack.amf")));
    const Run run =
        amfcall({QStringLiteral("call"), QStringLiteral("spectrum"), QStringLiteral("startMonitoring"),
                 QStringLiteral(R"(["10.20.30.40", {"minimumFrequency": 597, "binsPerSegment": 10},
                                              57, 2.5, 268435455, 268435456, -268435456, [1, "x"], null, true])"),
                 QStringLiteral("--endpoint"), server.url(amfPath).toString()});
    QCOMPARE(run.exitCode, 0);
    // Compares the whole object, so an extra member beside the result would fail too.
    QCOMPARE(run.json(), QJsonObject({{QStringLiteral("result"), true}}));

    QCOMPARE(server.requestCount(), 2);
    // The first request must read as a command and the second as a remoting call, which also pins
    // down their order.
    QVERIFY(sentCommand(server.request(0)));
    const std::optional<remoting::RemotingMessage> call = sentCall(server.request(1));
    QVERIFY(call);
    QCOMPARE(call->destination, QStringLiteral("spectrum"));
    QCOMPARE(call->operation, QStringLiteral("startMonitoring"));
    QCOMPARE(call->header(QStringLiteral("DSEndpoint")).toString(), QStringLiteral("my-amf"));
    const amf::Value args = call->body.value();
    QCOMPARE(args.size(), 10);
    QCOMPARE(args.at(0).toString(), QStringLiteral("10.20.30.40"));
    // A JSON object has no class name, so it has to arrive as an anonymous dynamic object.
    QVERIFY(args.at(1).isObject() && args.at(1).traits().isAnonymous() && args.at(1).traits().dynamic);
    QCOMPARE(args.at(1).member(u"minimumFrequency").type(), amf::Type::Integer);
    QCOMPARE(args.at(2).type(), amf::Type::Integer);
    QCOMPARE(args.at(3).type(), amf::Type::Double);
    QCOMPARE(args.at(4).type(), amf::Type::Integer);
    // Were this sent as an integer, it would lie outside the range the format can hold.
    QCOMPARE(args.at(5).type(), amf::Type::Double);
    QCOMPARE(args.at(6).type(), amf::Type::Integer);
    QCOMPARE(args.at(6).toInteger(), -268435456);
    QVERIFY(args.at(7).isArray() && args.at(7).size() == 2);
    QVERIFY(args.at(8).isNull());
    QCOMPARE(args.at(9).toBool(), true);
}

// A fault from the server must reach standard output with its code and detail unchanged, and the
// exit code must tell a script that the call failed.
void tst_amfcall::callFaultExitsNonZero() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(ScriptedReply::fixture(QStringLiteral("ping-ack-small.amf")));
    server.enqueue(ScriptedReply::fixture(QStringLiteral("fault-lock-unavailable.amf")));
    const Run run = amfcall({QStringLiteral("call"), QStringLiteral("spectrum"),
                             QStringLiteral("fetchAnalysisData"), QStringLiteral(R"(["10.20.30.13", 57])"),
                             QStringLiteral("--endpoint"), server.url(amfPath).toString()});
    QCOMPARE(run.exitCode, 1);
    const QJsonObject fault = run.json().value(QStringLiteral("fault")).toObject();
    QCOMPARE(fault.value(QStringLiteral("faultCode")).toString(),
             QStringLiteral("Application.SpectrumAnalyzer.LockUnavailable"));
    QCOMPARE(fault.value(QStringLiteral("faultDetail")).toString(),
             QStringLiteral("monitor of 10.20.30.13 lost its lock"));
}

// With --user the program makes three requests on its own: ping, login, then the call. The replies
// are queued in that order, as the server hands them out without looking at the request.
void tst_amfcall::callWithUserLogsInFirst() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(ScriptedReply::fixture(QStringLiteral("ping-ack-small.amf")));
    server.enqueue(ScriptedReply::fixture(QStringLiteral("login-ack-small.amf")));
    server.enqueue(ScriptedReply::fixture(QStringLiteral("fetch-100-points.amf")));
    const QByteArray password = "s3cr3t-passw0rd";
    const Run run =
        amfcall({QStringLiteral("call"), QStringLiteral("spectrum"), QStringLiteral("fetchAnalysisData"),
                 QStringLiteral(R"(["10.20.30.40", 57])"), QStringLiteral("--endpoint"),
                 server.url(amfPath).toString(), QStringLiteral("--user"), QStringLiteral("operator")},
                password);
    QCOMPARE(run.exitCode, 0);
    const QJsonObject result = run.json().value(QStringLiteral("result")).toObject();
    QCOMPARE(result.value(QStringLiteral("$class")).toString(),
             QStringLiteral("flex.messaging.io.ArrayCollection"));
    // The password is passed in the environment and must not turn up on either output stream.
    QVERIFY(!run.out.contains(password) && !run.err.contains(password));

    QCOMPARE(server.requestCount(), 3);
    const std::optional<remoting::CommandMessage> login = sentCommand(server.request(1));
    QVERIFY(login);
    QCOMPARE(login->operation, int(remoting::CommandMessage::Login));
    // The login body is the user name and password joined by a colon and encoded in Base64.
    QCOMPARE(login->body.value().toString().toLatin1(), QByteArray("operator:" + password).toBase64());
    QVERIFY(sentCall(server.request(2)));
}

// The last column counts the requests expected: a ping is one by itself, while a login is preceded
// by a ping and makes two, whether it is accepted or not.
void tst_amfcall::loginAndPing_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("requests");
    const QStringList login{QStringLiteral("login"), QStringLiteral("--user"), QStringLiteral("operator")};
    QTest::newRow("ping") << QStringList{QStringLiteral("ping")} << "ping-ack-small.amf" << 0 << 1;
    QTest::newRow("login") << login << "login-ack-small.amf" << 0 << 2;
    QTest::newRow("invalid login") << login << "fault-invalid-login.amf" << 1 << 2;
}

void tst_amfcall::loginAndPing() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, reply);
    QFETCH(int, exitCode);
    QFETCH(int, requests);

    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    // Two requests mean that a ping comes first and needs its own acknowledgement; the row's reply
    // then answers the login.
    if (requests == 2)
        server.enqueue(ScriptedReply::fixture(QStringLiteral("ping-ack-small.amf")));
    server.enqueue(ScriptedReply::fixture(reply));
    const Run run =
        amfcall(arguments + QStringList{QStringLiteral("--endpoint"), server.url(amfPath).toString()}, "pw");
    QCOMPARE(run.exitCode, exitCode);
    // Success and failure use different top-level members, so a reader can tell them apart without
    // the exit code.
    QCOMPARE(run.json().contains(exitCode == 0 ? QStringLiteral("result") : QStringLiteral("fault")), true);
    QCOMPARE(server.requestCount(), requests);
    const std::optional<remoting::CommandMessage> ping = sentCommand(server.request(0));
    QVERIFY(ping);
    QCOMPARE(ping->operation, int(remoting::CommandMessage::ClientPing));
    QCOMPARE(ping->header(QStringLiteral("DSMessagingVersion")).toInt(), 1);
    // The first request goes out before the server has assigned an id, and the header then carries
    // the word nil.
    QCOMPARE(ping->header(QStringLiteral("DSId")).toString(), QStringLiteral("nil"));
}

// Runs the same ping twice against one TLS server, first without and then with the test's CA. The
// certificates must outlive both runs, since their temporary folder, with the CA file the second
// run reads, goes when the object is destroyed.
void tst_amfcall::trustsOnlyTheGivenCa() {
    testsupport::TestCertificates certs;
    QVERIFY2(certs.create(), qPrintable(certs.errorString()));
    RecordedReplyServer server;
    QVERIFY(server.listenSecure(certs.serverConfiguration()));
    // The fallback serves however many requests get through, so no reply has to be queued for the
    // run that should send none.
    server.setFallback(ScriptedReply::fixture(QStringLiteral("ping-ack-small.amf")));
    const QStringList ping{QStringLiteral("ping"), QStringLiteral("--endpoint"),
                           server.url(amfPath).toString()};

    const Run refused = amfcall(ping);
    QCOMPARE(refused.exitCode, 1);
    const QJsonObject fault = refused.json().value(QStringLiteral("fault")).toObject();
    QCOMPARE(fault.value(QStringLiteral("faultCode")).toString(), QStringLiteral("Client.Error.MessageSend"));
    QVERIFY(fault.value(QStringLiteral("faultDetail")).toString().contains(QStringLiteral("TLS: ")));
    // The handshake fails before any HTTP is sent, so the server has recorded nothing; the single
    // request counted at the end therefore belongs to the second run.
    QCOMPARE(server.requestCount(), 0);

    const Run trusted = amfcall(ping + QStringList{QStringLiteral("--cacert"), certs.caCertificatePath()});
    QCOMPARE(trusted.exitCode, 0);
    QCOMPARE(server.requestCount(), 1);
}

// Each row is complete except for one thing, so the message can only come from that. The rows with
// an endpoint name a port where no test server listens: an exit code of 2 rather than 1 shows that
// the arguments were refused before a connection was tried.
void tst_amfcall::badInput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("message");
    const QString endpoint = QStringLiteral("--endpoint=http://127.0.0.1:1/amf");
    QTest::newRow("no command") << QStringList() << QByteArray() << QByteArray("no command given");
    QTest::newRow("arguments not JSON") << QStringList{QStringLiteral("call"), QStringLiteral("d"),
                                                       QStringLiteral("op"), QStringLiteral("[1,"), endpoint}
                                        << QByteArray() << QByteArray("not JSON");
    QTest::newRow("arguments not an array")
        << QStringList{QStringLiteral("call"), QStringLiteral("d"), QStringLiteral("op"),
                       QStringLiteral("{}"), endpoint}
        << QByteArray() << QByteArray("must be a JSON array");
    QTest::newRow("no endpoint") << QStringList{QStringLiteral("ping")} << QByteArray()
                                 << QByteArray("--endpoint");
    // The null password leaves the environment variable unset, and without a terminal the program
    // cannot ask for one.
    QTest::newRow("no password") << QStringList{QStringLiteral("login"), QStringLiteral("--user=u"), endpoint}
                                 << QByteArray() << QByteArray("no password");
    // A password is supplied here so that the missing user is the only complaint left.
    QTest::newRow("login without user")
        << QStringList{QStringLiteral("login"), endpoint} << QByteArray("pw") << QByteArray("--user");
    QTest::newRow("missing CA file") << QStringList{QStringLiteral("ping"), endpoint,
                                                    QStringLiteral("--cacert=/nonexistent.pem")}
                                     << QByteArray() << QByteArray("no PEM certificate");
}

// Looks for a part of the message only, so the wording around it may change freely.
void tst_amfcall::badInput() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, message);
    const Run run = amfcall(arguments, password);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), run.err.constData());
}

// Provides a QCoreApplication, whose event loop the sockets and processes need, without requiring
// a display. The moc include belongs after the class, because its Q_OBJECT is declared in this
// source file and not in a header.
QTEST_GUILESS_MAIN(tst_amfcall)
#include "tst_amfcall.moc"
