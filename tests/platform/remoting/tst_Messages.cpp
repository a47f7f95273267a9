/*
 * Checks the message and packet classes in three ways: recorded server replies are decoded and
 * compared with known fields, messages are encoded and decoded again, and one encoded request is
 * compared byte for byte with its expected envelope. Bytes become a packet, and a body's message
 * value is then handed, together with the packet's document, to a fromAmf function that gives an
 * empty optional when the value is of another class. RequestPacket covers the client's side,
 * ReplyPacket and ReplyPacketWriter the server's. The tests share no state, so each can run alone,
 * and none of them opens a connection.
 */
#include "TestFixtures.h"
#include "amf/TypedObject.h"
#include "remoting/AcknowledgeMessage.h"
#include "remoting/CommandMessage.h"
#include "remoting/ErrorMessage.h"
#include "remoting/RemotingMessage.h"
#include "remoting/ReplyPacket.h"
#include "remoting/ReplyPacketWriter.h"
#include "remoting/RequestPacket.h"

#include <QTest>
#include <QUuid>

using namespace remoting;

// Qt Test runs the private slots in declaration order, but a slot ending in _data is no test
// itself: it fills the table for the slot of the same name without the suffix, which then runs
// once per row. A failed QVERIFY or QCOMPARE returns from the slot, so later lines may rely on
// what earlier checks established.
class tst_Messages : public QObject {
    Q_OBJECT

private slots:
    void recordedReplies_data();
    void recordedReplies();
    void recordedReplyBodies();
    void requestPacketBytes();
    void remotingMessageRoundTrip();
    void commandMessageRoundTrip();
    void replyWriterRoundTrip();
    void classesAreNotConfused();
    void answerToPicksTheBody();
};

// A row names a fixture and what it must decode to. The target ends in /onResult for an
// acknowledgement and in /onStatus for a fault; the number in front is the request counter of the
// recorded session. An empty dsId or appendToGatewayUrl means that the decoded value must come out
// empty.
void tst_Messages::recordedReplies_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("faultCode");
    QTest::addColumn<QString>("messageId");
    QTest::addColumn<QString>("correlationId");
    QTest::addColumn<QString>("dsId");
    QTest::addColumn<QString>("appendToGatewayUrl");

    // The test derives the expected message class from whether faultCode is empty, so a row with
    // this value must decode as an AcknowledgeMessage and must be refused by ErrorMessage.
    const QString noFault;
    QTest::newRow("small ping ack") << "ping-ack-small.amf"
                                    << "/1/onResult" << noFault << "D65DA5EE-308C-647B-3962-2E4E450980D0"
                                    << "955E5F58-7E11-4E40-B801-44DEC976E720"
                                    << "D65DA5C7-21CC-7A19-1217-A3DF11341ABB"
                                    << ";jsessionid=node01sopppa56i67c8q5yfsjp6jsd8.node0";
    QTest::newRow("full ping ack") << "ping-ack-full.amf"
                                   << "/1/onResult" << noFault << "D65DAEC7-D383-993C-6180-800170D60CCF"
                                   << "90D98748-D17D-498B-A3C5-C7B41136237F"
                                   << "D65DAEC7-D1AC-E48D-B4C2-6C377518A56D"
                                   << ";jsessionid=node0pnxyf5qvdsqurloa21gvfx6610.node0";
    QTest::newRow("login ack") << "login-ack-small.amf"
                               << "/4/onResult" << noFault << "D65DA970-A1C8-6638-A05A-957519E42C22"
                               << "BE94CE17-FE80-45FF-B9EC-99372DAF9375"
                               << "D65DA5C7-21CC-7A19-1217-A3DF11341ABB" << QString();
    QTest::newRow("start ack") << "start-ack.amf"
                               << "/5/onResult" << noFault << "D65DAA33-F08C-FA0E-C0FF-63D31A2EE173"
                               << "7071795D-7809-43CF-AC66-6A160CD2AF87" << QString() << QString();
    QTest::newRow("fetch") << "fetch-100-points.amf"
                           << "/6/onResult" << noFault << "D65DAAA9-21D2-15C8-26D2-3CDC4B63C236"
                           << "35DBF620-596B-4791-8BA9-DD563C8E03BC" << QString() << QString();
    QTest::newRow("logout ack") << "logout-ack.amf"
                                << "/8/onResult" << noFault << "D65DADB6-6087-AD81-E620-74F7484BC444"
                                << "8E515475-20DB-4EFA-94D0-8295D95731D3" << QString() << QString();
    QTest::newRow("login required") << "fault-login-required.amf"
                                    << "/2/onStatus"
                                    << "Client.Authentication"
                                    << "D65DA774-D187-8717-AA3C-FEBCF68050C7"
                                    << "6CFB7387-94B7-4F71-9F9F-619AE32F0D88" << QString() << QString();
    // A DSId is not tied to success: this fault repeats the id of the small ping acknowledgement,
    // while the login-required fault above expects none.
    QTest::newRow("invalid login") << "fault-invalid-login.amf"
                                   << "/3/onStatus"
                                   << "Client.Authentication"
                                   << "D65DA85F-3091-5608-4DB5-B0CB0BA750A9"
                                   << "FA506CF7-428A-4494-A5AA-724A49958F34"
                                   << "D65DA5C7-21CC-7A19-1217-A3DF11341ABB" << QString();
    QTest::newRow("lock unavailable") << "fault-lock-unavailable.amf"
                                      << "/7/onStatus"
                                      << "Application.SpectrumAnalyzer.LockUnavailable"
                                      << "D65DACCC-00E7-7AE4-6AF4-2621999E5754"
                                      << "8192D003-456A-4A59-81BA-DBECFDC3EB51" << QString() << QString();
    // The session suffix belongs to the packet and not to the message, so a reply that carries a
    // fault can bring one as well.
    QTest::newRow("duplicate session") << "fault-duplicate-session.amf"
                                       << "/2/onStatus"
                                       << "Server.Processing.DuplicateSessionDetected"
                                       << "D65DB075-80FC-D899-0558-1D9CFE4E72E2"
                                       << "53E829DA-5233-44C1-B71F-7C0D272194B2" << QString()
                                       << ";jsessionid=node01ds512eojixrg162h6g9e2741u13.node0";
}

void tst_Messages::recordedReplies() {
    QFETCH(QString, file);
    QFETCH(QString, target);
    QFETCH(QString, faultCode);
    QFETCH(QString, messageId);
    QFETCH(QString, correlationId);
    QFETCH(QString, dsId);
    QFETCH(QString, appendToGatewayUrl);

    const QByteArray bytes = testsupport::TestFixtures::javaServerReply(file);
    // An empty fixture would otherwise show up as a decoding error; stopping here prints the path
    // that was used.
    QVERIFY2(!bytes.isEmpty(), qPrintable(testsupport::TestFixtures::javaServerPath(file)));
    amf::Result<ReplyPacket> reply = ReplyPacket::decode(bytes);
    QVERIFY2(reply.ok(), qPrintable(reply.error().toString()));
    QCOMPARE(reply->appendToGatewayUrl, appendToGatewayUrl);
    QCOMPARE(reply->bodies.size(), size_t(1));
    const ReplyPacket::Body& body = reply->bodies.front();
    QCOMPARE(body.targetUri, target);
    // The body's status flag and the message class are two separate signs of a fault. This line
    // checks the flag, the two fromAmf calls below check the class, and both must agree with the
    // row.
    QCOMPARE(body.isStatus(), !faultCode.isEmpty());

    // Both classes are offered the same value and exactly one may accept it. An error must not
    // pass as an acknowledgement, even though ErrorMessage converts to AcknowledgeMessage in C++.
    const std::optional<ErrorMessage> error = ErrorMessage::fromAmf(body.message, reply->document);
    const std::optional<AcknowledgeMessage> ack = AcknowledgeMessage::fromAmf(body.message, reply->document);
    QCOMPARE(error.has_value(), !faultCode.isEmpty());
    QCOMPARE(ack.has_value(), faultCode.isEmpty());
    // One of the two optionals is known to be filled here, so the dereference is valid. An
    // ErrorMessage binds to the base class reference without a copy, which lets the shared fields
    // be checked once for both kinds.
    const AcknowledgeMessage& message = error ? *error : *ack;
    QCOMPARE(message.messageId, messageId);
    QCOMPARE(message.correlationId, correlationId);
    QCOMPARE(message.header(QStringLiteral("DSId")).toString(), dsId);
    // The bound expects milliseconds: a timestamp left at zero, or one counted in seconds (about
    // 1.7e9), would fail.
    QVERIFY(message.timestamp > 1.7e12);
    if (error)
        QCOMPARE(error->faultCode, faultCode);
}

void tst_Messages::recordedReplyBodies() {
    // Folds both outcomes into one type so that the checks below read body, clientId and fault
    // fields alike. An error is returned whole, an acknowledgement lends only its body and
    // clientId, and anything else gives an empty optional. The packet is destroyed when the lambda
    // returns, so these checks also depend on a Payload staying readable without the packet it
    // came from.
    auto parse = [](const QString& file) {
        amf::Result<ReplyPacket> reply =
            ReplyPacket::decode(testsupport::TestFixtures::javaServerReply(file));
        if (!reply.ok())
            return std::optional<ErrorMessage>();
        const amf::Value value = reply->bodies.front().message;
        if (auto error = ErrorMessage::fromAmf(value, reply->document))
            return error;
        ErrorMessage asError;
        if (auto ack = AcknowledgeMessage::fromAmf(value, reply->document)) {
            asError.body = ack->body;
            asError.clientId = ack->clientId;
            // The lambda declares no return type, so its return statements must all deduce
            // std::optional<ErrorMessage>; returning asError bare would not compile.
            return std::optional<ErrorMessage>(asError);
        }
        return std::optional<ErrorMessage>();
    };

    const auto login = parse(QStringLiteral("login-ack-small.amf"));
    QVERIFY(login);
    QCOMPARE(login->body.value().toString(), QStringLiteral("success"));
    QCOMPARE(login->clientId, QStringLiteral("D65DA970-A0DC-D681-CF1C-1957E531C1E5"));

    const auto start = parse(QStringLiteral("start-ack.amf"));
    QVERIFY(start && start->body.value().isBool());
    QCOMPARE(start->body.value().toBool(), true);

    const auto fetch = parse(QStringLiteral("fetch-100-points.amf"));
    QVERIFY(fetch);
    const amf::Value list = fetch->body.value();
    QCOMPARE(list.className(), QStringLiteral("flex.messaging.io.ArrayCollection"));
    // The list arrives as a collection object with the class name checked above. Its elements are
    // reached through unwrapped(), which is why the size is read from the result and not from the
    // list.
    const amf::Value points = list.unwrapped();
    QCOMPARE(points.size(), 100);
    QCOMPARE(points.at(1).member(u"frequency").toDouble(), 597.6);
    QCOMPARE(points.at(1).member(u"amplitude").toDouble(), 1.580511071189584);
    QCOMPARE(points.at(1).member(u"alertLevel").toString(), QStringLiteral("OK"));

    const auto lock = parse(QStringLiteral("fault-lock-unavailable.amf"));
    QVERIFY(lock);
    QCOMPARE(lock->faultString, QStringLiteral("lock lost for 10.20.30.13"));
    QCOMPARE(lock->faultDetail, QStringLiteral("monitor of 10.20.30.13 lost its lock"));
    QCOMPARE(lock->destination, QStringLiteral("spectrum"));
    QVERIFY(lock->rootCause.value().isNull());

    const auto invalid = parse(QStringLiteral("fault-invalid-login.amf"));
    QVERIFY(invalid);
    QCOMPARE(invalid->faultString, QStringLiteral("Invalid login."));
    // isNull() is stricter than isEmpty(): a detail the server left out must stay a null string
    // and not turn into an empty one.
    QVERIFY(invalid->faultDetail.isNull());
}

void tst_Messages::requestPacketBytes() {
    CommandMessage ping(CommandMessage::ClientPing);
    const QByteArray bytes = RequestPacket::encode(ping, QStringLiteral("/1"));
    // The explicit length is needed because the data begins with a zero byte, where a constructor
    // without a length would stop. It adds up as 2 + 2 + 2 for version and counts, 6 for the
    // target, 4 for the response URI, 4 for the length, 5 for the array and 2 for the object
    // start, which makes 27.
    const QByteArray envelope("\x00\x03"             // version 3
                              "\x00\x00"             // no headers
                              "\x00\x01"             // one body
                              "\x00\x04null"         // target
                              "\x00\x02/1"           // response URI
                              "\xFF\xFF\xFF\xFF"     // length unknown
                              "\x0A\x00\x00\x00\x01" // strict array of one
                              "\x11\x0A",            // AMF3 object
                              27);
    // Only the leading 27 bytes are fixed; the message behind them is checked just for its class
    // name. Spaced hex keeps a mismatch readable.
    QCOMPARE(bytes.left(envelope.size()).toHex(' '), envelope.toHex(' '));
    QVERIFY(bytes.contains("flex.messaging.messages.CommandMessage"));
}

void tst_Messages::remotingMessageRoundTrip() {
    RemotingMessage message;
    message.messageId = AbstractMessage::createMessageId();
    message.destination = QStringLiteral("spectrum");
    message.operation = QStringLiteral("startMonitoring");
    message.setHeader(QStringLiteral("DSId"), QStringLiteral("ABC"));
    message.setHeader(QStringLiteral("DSEndpoint"), QStringLiteral("my-amf"));
    const QVariantMap profile{{QStringLiteral("minimumFrequency"), 597},
                              {QStringLiteral("maximumFrequency"), 657},
                              {QStringLiteral("segmentFrequencySpan"), 6},
                              {QStringLiteral("binsPerSegment"), 10}};
    // The four arguments differ in kind: string, map, whole number and fraction. The checks below
    // expect 57 to return as Integer and 2.5 as Double, and the map as an object without a class
    // name whose members keep their integer type.
    message.body = Payload::fromVariant(QVariantList{QStringLiteral("10.20.30.40"), profile, 57, 2.5});

    amf::Result<RequestPacket> request =
        RequestPacket::decode(RequestPacket::encode(message, QStringLiteral("/7")));
    QVERIFY2(request.ok(), qPrintable(request.error().toString()));
    QCOMPARE(request->bodies.size(), size_t(1));
    // The target of a request is the literal text "null", not a null string. The "/7" passed to
    // encode travels as the response URI, the name under which a reply is later looked up.
    QCOMPARE(request->bodies.front().targetUri, QStringLiteral("null"));
    QCOMPARE(request->bodies.front().responseUri, QStringLiteral("/7"));
    const std::optional<RemotingMessage> read =
        RemotingMessage::fromAmf(request->bodies.front().message, request->document);
    QVERIFY(read);
    QCOMPARE(read->messageId, message.messageId);
    // QUuid::fromString gives a null id for malformed text, so this catches an id that survives
    // the round trip but was never a UUID.
    QCOMPARE(QUuid::fromString(read->messageId).isNull(), false);
    QCOMPARE(read->destination, QStringLiteral("spectrum"));
    QCOMPARE(read->operation, QStringLiteral("startMonitoring"));
    QVERIFY(read->source.isNull());
    QCOMPARE(read->headers, message.headers);
    const amf::Value args = read->body.value();
    QCOMPARE(args.size(), 4);
    QCOMPARE(args.at(0).toString(), QStringLiteral("10.20.30.40"));
    QVERIFY(args.at(1).isObject());
    QVERIFY(args.at(1).traits().isAnonymous());
    QCOMPARE(args.at(1).member(u"binsPerSegment").type(), amf::Type::Integer);
    QCOMPARE(args.at(1).member(u"maximumFrequency").toInteger(), 657);
    QCOMPARE(args.at(2).type(), amf::Type::Integer);
    QCOMPARE(args.at(3).type(), amf::Type::Double);
}

void tst_Messages::commandMessageRoundTrip() {
    CommandMessage login(CommandMessage::Login);
    login.destination = QStringLiteral("auth");
    // The body here is a single string and not a list of arguments, so the test also covers a
    // payload made of one bare value.
    login.body = Payload::fromVariant(QStringLiteral("dXNlcjpwdw=="));
    login.correlationId = QStringLiteral("X");
    amf::Result<RequestPacket> request =
        RequestPacket::decode(RequestPacket::encode(login, QStringLiteral("/2")));
    QVERIFY(request.ok());
    const std::optional<CommandMessage> read =
        CommandMessage::fromAmf(request->bodies.front().message, request->document);
    QVERIFY(read);
    QCOMPARE(read->operation, int(CommandMessage::Login));
    QCOMPARE(read->destination, QStringLiteral("auth"));
    QCOMPARE(read->correlationId, QStringLiteral("X"));
    QCOMPARE(read->body.value().toString(), QStringLiteral("dXNlcjpwdw=="));
    // The same value can be tried against both request classes, so a command must not be accepted
    // as a remoting message.
    QVERIFY(!RemotingMessage::fromAmf(request->bodies.front().message, request->document));
}

// Puts one result and one status into a single reply and reads them back. Two bodies are needed to
// make answerTo choose by response URI: "/1" must find the acknowledgement, "/2" the error, and
// "/3" nothing.
void tst_Messages::replyWriterRoundTrip() {
    AcknowledgeMessage ack;
    ack.correlationId = QStringLiteral("C1");
    ack.messageId = AbstractMessage::createMessageId();
    // A TypedObject keeps its class name through encoding, whereas the QVariantMap in
    // remotingMessageRoundTrip becomes an anonymous object. The name is read back from the first
    // list element below.
    amf::TypedObject point{
        QStringLiteral("peer.SpectrumPoint"),
        {{QStringLiteral("frequency"), 57.0}, {QStringLiteral("alertLevel"), QStringLiteral("OK")}}};
    ack.body = Payload::fromVariant(QVariantList{QVariant::fromValue(point)});
    ErrorMessage error;
    error.correlationId = QStringLiteral("C2");
    error.faultCode = QStringLiteral("Server.Processing");
    error.faultString = QStringLiteral("java.lang.IllegalStateException : no monitor");
    error.rootCause =
        Payload::fromVariant(QVariantMap{{QStringLiteral("message"), QStringLiteral("no monitor")}});

    ReplyPacketWriter writer;
    writer.setAppendToGatewayUrl(QStringLiteral(";jsessionid=abc"));
    writer.addResult(QStringLiteral("/1"), ack);
    writer.addStatus(QStringLiteral("/2"), error);
    amf::Result<ReplyPacket> reply = ReplyPacket::decode(writer.finish());
    QVERIFY2(reply.ok(), qPrintable(reply.error().toString()));
    QCOMPARE(reply->appendToGatewayUrl, QStringLiteral(";jsessionid=abc"));
    QCOMPARE(reply->bodies.size(), size_t(2));

    const ReplyPacket::Body* first = reply->answerTo(QStringLiteral("/1"));
    QVERIFY(first && !first->isStatus());
    const auto readAck = AcknowledgeMessage::fromAmf(first->message, reply->document);
    QVERIFY(readAck);
    QCOMPARE(readAck->correlationId, QStringLiteral("C1"));
    QCOMPARE(readAck->body.value().at(0).className(), QStringLiteral("peer.SpectrumPoint"));
    QCOMPARE(readAck->body.value().at(0).member(u"frequency").toDouble(), 57.0);

    const ReplyPacket::Body* second = reply->answerTo(QStringLiteral("/2"));
    QVERIFY(second && second->isStatus());
    const auto readError = ErrorMessage::fromAmf(second->message, reply->document);
    QVERIFY(readError);
    QCOMPARE(readError->faultCode, error.faultCode);
    QCOMPARE(readError->faultString, error.faultString);
    QCOMPARE(readError->rootCause.value().member(u"message").toString(), QStringLiteral("no monitor"));
    QVERIFY(!reply->answerTo(QStringLiteral("/3")));
}

// Offers recorded messages to classes they do not belong to: a fault to the acknowledgement class,
// and an acknowledgement to the error and command classes.
void tst_Messages::classesAreNotConfused() {
    amf::Result<ReplyPacket> fault =
        ReplyPacket::decode(testsupport::TestFixtures::javaServerReply("fault-invalid-login.amf"));
    amf::Result<ReplyPacket> small =
        ReplyPacket::decode(testsupport::TestFixtures::javaServerReply("start-ack.amf"));
    QVERIFY(fault.ok() && small.ok());
    QVERIFY(!AcknowledgeMessage::fromAmf(fault->bodies.front().message, fault->document));
    QVERIFY(!ErrorMessage::fromAmf(small->bodies.front().message, small->document));
    QVERIFY(!CommandMessage::fromAmf(small->bodies.front().message, small->document));
    // A default value with a null document must give an empty optional like any other unsuitable
    // value, and must not crash.
    QVERIFY(!AcknowledgeMessage::fromAmf(amf::Value(), nullptr));
}

void tst_Messages::answerToPicksTheBody() {
    // A reply of one body answers its POST whatever counter the server used.
    amf::Result<ReplyPacket> reply =
        ReplyPacket::decode(testsupport::TestFixtures::javaServerReply("start-ack.amf"));
    QVERIFY(reply.ok());
    // Comparing addresses shows that answerTo points into the packet's own bodies instead of
    // returning a copy, so the pointer is good only while the packet lives. The second lookup asks
    // for "/1" although the fixture is addressed to "/5".
    QCOMPARE(reply->answerTo(QStringLiteral("/5")), &reply->bodies.front());
    QCOMPARE(reply->answerTo(QStringLiteral("/1")), &reply->bodies.front());
}

// The Q_OBJECT class is declared in a .cpp file, so its moc code has to be included after it for
// the program to link.
QTEST_GUILESS_MAIN(tst_Messages)
#include "tst_Messages.moc"
