/*
 * Decodes an AMF packet, runs the messages in it and composes one reply packet. Each request gets
 * its own Exchange, which finds or makes the session, runs the bodies in order and gathers
 * acknowledgements and errors in a ReplyComposer. A body is either a command (ping, login, logout,
 * disconnect) or a call to the spectrum service, and both first pass clientOf(), which ties the
 * message to a client of the session. Sessions live in the shared store, so a login holds for
 * later bodies and later requests. Failures become error messages in the reply.
 */
#include "RemotingEndpoint.h"

#include "Credentials.h"
#include "SessionStore.h"
#include "SpectrumService.h"
#include "amf/Amf3Writer.h"
#include "remoting/CommandMessage.h"
#include "remoting/RemotingMessage.h"
#include "remoting/RequestPacket.h"

#include <QDateTime>
#include <QtEndian>

namespace sim {

namespace {

const QString clientAuthentication = QStringLiteral("Client.Authentication");
const QString serverProcessing = QStringLiteral("Server.Processing");
const QString success = QStringLiteral("success");
constexpr std::size_t MaxBodies = 16;

// Milliseconds since the epoch, which a double holds exactly at this size.
double now() {
    return double(QDateTime::currentMSecsSinceEpoch());
}

// The response URI of the first body of a packet that does not decode, so the error still answers
// the request it belongs to: readable when the packet has no headers and the body's URIs are intact.
QString salvageResponseUri(const QByteArray& packet) {
    // The read position shared by the two readers below. Each checks the bytes left before it
    // reads and moves on.
    qsizetype at = 0;
    auto u16 = [&](quint16& value) {
        if (packet.size() - at < 2)
            return false;
        value = qFromBigEndian<quint16>(packet.constData() + at);
        at += 2;
        return true;
    };
    auto utf = [&](QString& value) {
        quint16 length = 0;
        if (!u16(length) || packet.size() - at < length)
            return false;
        value = QString::fromUtf8(packet.constData() + at, length);
        at += length;
        return true;
    };
    quint16 version = 0, headers = 0, bodies = 0;
    QString target, response;
    // The && and || chain reads the fields in packet order, so its terms cannot be rearranged.
    // Version 3, no headers, one body, target "null" and response "/1" yield "/1". The length
    // limit and the leading slash keep stray bytes from being echoed as a URI.
    if (!u16(version) || !u16(headers) || headers != 0 || !u16(bodies) || bodies == 0 || !utf(target) ||
        !utf(response) || response.size() > 16 || !response.startsWith(u'/'))
        return QString();
    return response;
}

} // namespace

// One request: its session, its reply, and the messages run in it.
class RemotingEndpoint::Exchange {
public:
    // Takes the first id the store knows. When none is known m_sessionId stays empty and session()
    // makes a session later, in run().
    Exchange(RemotingEndpoint& endpoint, const Request& request) : m_endpoint(endpoint), m_request(request) {
        for (const QString& id : request.sessionIds) {
            if (m_endpoint.m_sessions.find(id)) {
                m_sessionId = id;
                break;
            }
        }
    }

    // Each branch calls session() before it adds to the reply, so even a refused packet leaves the
    // client with a session. An undecodable or oversized packet gets a single error and none of
    // its messages run.
    Reply run() {
        amf::Result<remoting::RequestPacket> packet = remoting::RequestPacket::decode(m_request.body);
        if (!packet.ok()) {
            session(); // a servlet container makes the session before the broker reads anything
            log(QStringLiteral("undecodable request: %1").arg(packet.error().toString()));
            addError(salvageResponseUri(m_request.body), nullptr, {}, serverProcessing,
                     QStringLiteral("MalformedRequest : the request is no readable AMF packet (%1)")
                         .arg(packet.error().toString()));
        } else if (packet->bodies.size() > MaxBodies) {
            // One reply holds every body's answer: bound it (a sweep alone may take megabytes).
            session();
            log(QStringLiteral("request with %1 messages refused").arg(packet->bodies.size()));
            // The error goes to the first body's response URI; front() is valid because there are
            // more than MaxBodies bodies.
            addError(packet->bodies.front().responseUri, nullptr, {}, serverProcessing,
                     QStringLiteral("MalformedRequest : %1 messages in one request, at most %2 are taken")
                         .arg(packet->bodies.size())
                         .arg(MaxBodies));
        } else {
            session();
            // Bodies run in packet order and share the session, so a login in the first body lets
            // a call in the second one through.
            for (const remoting::RequestPacket::Body& body : packet->bodies)
                runBody(body, packet->document);
        }
        return {m_reply.finish(), m_newSessionId};
    }

private:
    // The request's session, made when it has none (or its last one was ended by a logout).
    Session& session() {
        // Looks the session up on each use instead of keeping a pointer, because a logout earlier
        // in the same packet may have removed it.
        if (Session* existing = m_endpoint.m_sessions.find(m_sessionId))
            return *existing;
        Session& created = m_endpoint.m_sessions.create();
        m_sessionId = created.id;
        // Handed to the HTTP side for the cookie. A second session made after a logout in this
        // packet overwrites the first, so the cookie names the latest.
        m_newSessionId = created.id;
        // Gives the client the id for its URL too, in the form HttpFrontEnd::sessionIds() reads
        // from the path.
        m_reply.setAppendToGatewayUrl(QStringLiteral(";jsessionid=") + created.id);
        return created;
    }

    void log(const QString& line) const {
        if (m_endpoint.m_log)
            m_endpoint.m_log(line);
    }

    void runBody(const remoting::RequestPacket::Body& body,
                 const std::shared_ptr<const amf::Document>& document) {
        const QString& responseUri = body.responseUri;
        // The shared document goes along with the message value to either parser. What parses as
        // neither kind is answered with an error below.
        if (std::optional<remoting::CommandMessage> command =
                remoting::CommandMessage::fromAmf(body.message, document)) {
            // An empty client means clientOf() has already sent the error, so the body is finished
            // without a second answer.
            if (const std::optional<QString> client = clientOf(responseUri, *command))
                runCommand(responseUri, *command, *client);
            return;
        }
        if (std::optional<remoting::RemotingMessage> call =
                remoting::RemotingMessage::fromAmf(body.message, document)) {
            if (const std::optional<QString> client = clientOf(responseUri, *call))
                runCall(responseUri, *call, *client);
            return;
        }
        log(QStringLiteral("body %1 holds no message").arg(responseUri));
        addError(responseUri, nullptr, {}, serverProcessing,
                 QStringLiteral("MalformedRequest : the body holds no remoting or command message"));
    }

    // The message's remoting client in this session; empty (with the error sent) for a duplicate session.
    std::optional<QString> clientOf(const QString& responseUri, const remoting::AbstractMessage& message) {
        Session& current = session();
        // A missing header converts to 0 and leaves the flag alone. Once set, the flag is not
        // cleared by later messages that lack the header.
        if (message.header(QString::fromLatin1(remoting::AbstractMessage::DSMessagingVersion)).toDouble() >=
            1)
            current.smallMessages = true;
        const QString requested =
            message.header(QString::fromLatin1(remoting::AbstractMessage::DSId)).toString();
        std::optional<QString> client = m_endpoint.m_sessions.clientFor(current, requested);
        if (!client) {
            // Text that came from the client is cut to 64 characters before it is logged or
            // echoed.
            log(QStringLiteral("duplicate session for client %1").arg(requested.left(64)));
            addError(responseUri, &message, QString(),
                     QStringLiteral("Server.Processing.DuplicateSessionDetected"),
                     QStringLiteral("Duplicate HTTP-based FlexSession error: FlexClient '%1' is already "
                                    "associated with another FlexSession, so it cannot join this one.")
                         .arg(requested.left(64)));
        }
        return client;
    }

    void runCommand(const QString& responseUri, const remoting::CommandMessage& command,
                    const QString& client) {
        // Sent with the answers to a ping and to a login, accepted or refused. They tell the
        // client its id and the messaging version.
        const QVariantMap connectHeaders{
            {QString::fromLatin1(remoting::AbstractMessage::DSMessagingVersion), 1.0},
            {QString::fromLatin1(remoting::AbstractMessage::DSId), client}};
        switch (command.operation) {
        case remoting::CommandMessage::ClientPing:
            log(QStringLiteral("ping"));
            // The last argument is an empty body writer: a ping is acknowledged without a result.
            acknowledge(responseUri, command, client, connectHeaders, {});
            return;
        case remoting::CommandMessage::Login: {
            bool wellFormed = false;
            const std::optional<QString> user = checkLogin(command, wellFormed);
            if (!user) {
                log(QStringLiteral("login refused"));
                // As the Java server answers a refused login: no destination, the connect headers.
                remoting::ErrorMessage error = errorFor(
                    &command, client, clientAuthentication,
                    wellFormed ? QStringLiteral("Invalid login.") : QStringLiteral("Invalid credential format."));
                // errorFor() copied the request's destination; it is cleared here, which is why
                // this error goes to m_reply directly and not through addError().
                error.destination.clear();
                error.headers = connectHeaders;
                m_reply.addError(responseUri, error);
                return;
            }
            // Marks the session, not the client, as signed in; runCall() asks the session before
            // it invokes the service.
            session().user = *user;
            log(QStringLiteral("login of %1").arg(*user));
            acknowledge(responseUri, command, client, connectHeaders,
                        [](amf::Amf3Writer& writer) { writer.writeString(success); });
            return;
        }
        case remoting::CommandMessage::Logout:
            log(QStringLiteral("logout"));
            m_endpoint.m_sessions.invalidate(m_sessionId);
            // With the id gone, a later body in the same packet makes session() create a new
            // session. Going through acknowledge() here would do so as well, just to read its
            // smallMessages flag.
            m_sessionId.clear();
            // The session that took the small forms is gone: this acknowledgement goes in full.
            addAcknowledge(
                responseUri, command, client, {},
                [](amf::Amf3Writer& writer) { writer.writeString(success); }, false);
            return;
        case remoting::CommandMessage::Disconnect:
            log(QStringLiteral("disconnect"));
            acknowledge(responseUri, command, client, {}, {});
            return;
        default:
            log(QStringLiteral("unsupported command %1").arg(command.operation));
            addError(responseUri, &command, client, serverProcessing,
                     QStringLiteral("UnsupportedOperation : command operation %1 is not supported here")
                         .arg(command.operation));
        }
    }

    // The user name when the LOGIN body (base64 of "user:password" in UTF-8) names the account.
    // `wellFormed` tells a wrong account from credentials that are no "user:password" with both parts
    // given (a Java broker refuses those before it asks the account store).
    std::optional<QString> checkLogin(const remoting::CommandMessage& command, bool& wellFormed) const {
        // Set first, so that each early return below reports malformed credentials.
        wellFormed = false;
        const amf::Value body = command.body.value();
        if (!body.isString())
            return std::nullopt;
        // Characters outside Latin-1 become '?', which is not base64, so the strict decoding
        // refuses them.
        const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
            body.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        // Splits at the first colon, so a password may contain more: "ann:a:b" is user "ann" with
        // password "a:b". ":x", "ann:" and text without a colon are malformed.
        const qsizetype colon = decoded.decoded.indexOf(':');
        if (colon <= 0 || colon == decoded.decoded.size() - 1)
            return std::nullopt;
        wellFormed = true;
        const QString user = QString::fromUtf8(decoded.decoded.left(colon));
        const QString password = QString::fromUtf8(decoded.decoded.mid(colon + 1));
        if (!m_endpoint.m_credentials.matches(user, password))
            return std::nullopt;
        return user;
    }

    void runCall(const QString& responseUri, const remoting::RemotingMessage& call, const QString& client) {
        // The destination is checked before the sign-in, so a wrong destination gets the same
        // error with or without a login.
        if (call.destination != QLatin1String(SpectrumService::Destination)) {
            log(QStringLiteral("call to unknown destination"));
            addError(responseUri, &call, client, serverProcessing,
                     QStringLiteral("UnknownDestination : no destination '%1' is registered")
                         .arg(call.destination.left(64)));
            return;
        }
        // After a logout earlier in the packet this asks a newly made session, not the one that
        // was signed in.
        if (!session().isAuthenticated()) {
            log(QStringLiteral("%1 refused: not signed in").arg(call.operation.left(64)));
            addError(responseUri, &call, client, clientAuthentication,
                     QStringLiteral("Login required before authorization can proceed."));
            return;
        }
        // The service reports failure through the outcome, whose fault code, text, detail and root
        // cause are passed on to the client.
        const ServiceOutcome outcome = m_endpoint.m_spectrum.invoke(call.operation, call.body.value());
        if (outcome.isFault()) {
            const ServiceOutcome::Fault& fault = outcome.faultInfo();
            log(QStringLiteral("%1: %2").arg(call.operation.left(64), fault.code));
            addError(responseUri, &call, client, fault.code, fault.string, fault.detail, fault.rootCause);
            return;
        }
        log(QStringLiteral("%1: result").arg(call.operation));
        // outcome.body() is a function that writes the result into the AMF writer, not the result
        // itself.
        acknowledge(responseUri, call, client, {}, outcome.body());
    }

    void acknowledge(const QString& responseUri, const remoting::AbstractMessage& request,
                     const QString& client, const QVariantMap& headers,
                     const ServiceOutcome::BodyWriter& body) {
        // Uses the small message form if a message in this session has announced support for it.
        addAcknowledge(responseUri, request, client, headers, body, session().smallMessages);
    }

    void addAcknowledge(const QString& responseUri, const remoting::AbstractMessage& request,
                        const QString& client, const QVariantMap& headers,
                        const ServiceOutcome::BodyWriter& body, bool small) {
        ReplyComposer::Acknowledge ack;
        // Keeps the client id the request carried and falls back to the session's client id when
        // it had none.
        ack.clientId = request.clientId.isEmpty() ? client : request.clientId;
        ack.messageId = remoting::AbstractMessage::createMessageId();
        // The client matches an answer to its request by this id; messageId is new for each
        // answer.
        ack.correlationId = request.messageId;
        ack.headers = headers;
        ack.body = body;
        ack.timestamp = now();
        m_reply.addAcknowledge(responseUri, ack, small);
    }

    // An error answering `request` (null when no message could be read), addressed as a Java server
    // addresses it: the request's destination, its message id as the correlation id.
    remoting::ErrorMessage errorFor(const remoting::AbstractMessage* request, const QString& client,
                                    const QString& code, const QString& string,
                                    const QString& detail = {}) const {
        remoting::ErrorMessage error;
        error.faultCode = code;
        error.faultString = string;
        error.faultDetail = detail;
        error.clientId = request && !request->clientId.isEmpty() ? request->clientId : client;
        // Without a destination in the request, the error keeps the one ErrorMessage starts with.
        if (request && !request->destination.isEmpty())
            error.destination = request->destination.left(64);
        error.messageId = remoting::AbstractMessage::createMessageId();
        if (request)
            error.correlationId = request->messageId;
        error.timestamp = now();
        return error;
    }

    void addError(const QString& responseUri, const remoting::AbstractMessage* request, const QString& client,
                  const QString& code, const QString& string, const QString& detail = {},
                  const QVariant& rootCause = {}) {
        remoting::ErrorMessage error = errorFor(request, client, code, string, detail);
        // An invalid QVariant, the default, means there is no root cause and leaves the field
        // untouched.
        if (rootCause.isValid())
            error.rootCause = remoting::Payload::fromVariant(rootCause);
        m_reply.addError(responseUri, error);
    }

    RemotingEndpoint& m_endpoint;
    // A reference: the request must outlive the Exchange, which holds because handle() builds and
    // runs it in one expression.
    const Request& m_request;
    // Empty until a known id is found or session() makes one, and empty again after a logout.
    QString m_sessionId;
    // Stays empty while an existing session serves the request, which tells the HTTP side to send
    // no cookie.
    QString m_newSessionId;
    ReplyComposer m_reply;
};

RemotingEndpoint::RemotingEndpoint(SessionStore& sessions, const Credentials& credentials,
                                   SpectrumService& spectrum)
    : m_sessions(sessions), m_credentials(credentials), m_spectrum(spectrum) {}

RemotingEndpoint::Reply RemotingEndpoint::handle(const Request& request) {
    // A new Exchange per request keeps ids and reply parts from leaking into the next one; what
    // lasts is in the endpoint's store and service.
    return Exchange(*this, request).run();
}

} // namespace sim
