/*
 * Joins one channel to an HTTP transport and tracks the login on top of it. Every call goes
 * through send(), which ties the token to this set before the channel sees it. login() and
 * logout() attach a first responder that updates the stored user, password and authenticated flag
 * before the caller's responders run. loginAgain() clears the old session and repeats the login
 * with the stored credentials.
 */
#include "remoting/ChannelSet.h"

#include "remoting/AMFChannel.h"
#include "remoting/AsyncToken.h"
#include "remoting/CommandMessage.h"
#include "remoting/HttpTransport.h"
#include "remoting/Responder.h"
#include "remoting/ResultEvent.h"
#include "remoting/SecureAMFChannel.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrl>

namespace remoting {

namespace {
// The server says yes with true or a non-empty text such as "success".
bool isTruthy(const amf::Value& value) {
    if (value.isBool())
        return value.toBool();
    if (value.isString())
        return !value.toString().isEmpty();
    if (value.isNumber())
        return value.toDouble() != 0;
    // Any other value that is neither null nor undefined, such as an object, counts as yes.
    return !value.isNullOrUndefined();
}
} // namespace

ChannelSet::ChannelSet(std::unique_ptr<Channel> channel)
    : m_transport(std::make_unique<HttpTransport>()), m_channel(std::move(channel)) {
    // The channel gets a plain pointer, so the transport must outlive it.
    m_channel->attach(m_transport.get());
}

ChannelSet::~ChannelSet() {
    // The channel goes first because its destructor aborts exchanges started through the
    // transport.
    m_channel.reset();
}

// The set must live in a shared_ptr, as send() calls shared_from_this().
std::shared_ptr<ChannelSet> ChannelSet::create(std::unique_ptr<Channel> channel) {
    return std::shared_ptr<ChannelSet>(new ChannelSet(std::move(channel)));
}

std::shared_ptr<ChannelSet> ChannelSet::forEndpoint(const QString& endpoint, const QString& channelId) {
    // The scheme alone picks the channel type. Anything but https, even an unusable endpoint, gets
    // the plain channel, and the problem surfaces as a fault on the first send.
    const bool secure = QUrl(endpoint).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (secure)
        return create(std::make_unique<SecureAMFChannel>(channelId, endpoint));
    return create(std::make_unique<AMFChannel>(channelId, endpoint));
}

void ChannelSet::addTrustedCaCertificates(const QList<QSslCertificate>& certificates) {
    m_transport->addTrustedCaCertificates(certificates);
}

qint64 ChannelSet::maxReplyBytes() const {
    return m_transport->maxReplyBytes();
}

void ChannelSet::setMaxReplyBytes(qint64 bytes) {
    m_transport->setMaxReplyBytes(bytes);
}

QNetworkCookieJar* ChannelSet::cookieJar() const {
    return m_transport->cookieJar();
}

std::shared_ptr<AsyncToken> ChannelSet::send(std::shared_ptr<AbstractMessage> message, int requestTimeoutMs) {
    auto token = AsyncToken::create(message);
    // Must precede the channel's send(), which may complete the token at once. Until delivery the
    // set owns the channel, the channel the pending token, and the token the set; the token's
    // release() breaks that ring.
    token->keepAlive(shared_from_this());
    m_channel->send(std::move(message), token, requestTimeoutMs);
    return token;
}

// On a disconnected channel this ping is itself the connect ping, running on the request time-out
// instead of the connect time-out.
std::shared_ptr<AsyncToken> ChannelSet::ping() {
    auto message = std::make_shared<CommandMessage>(CommandMessage::ClientPing);
    message->messageId = AbstractMessage::createMessageId();
    message->body = Payload::fromVariant(QVariantMap());
    return send(std::move(message), m_requestTimeoutMs);
}

std::shared_ptr<AsyncToken> ChannelSet::login(const QString& user, const QString& password) {
    auto message = std::make_shared<CommandMessage>(CommandMessage::Login);
    message->messageId = AbstractMessage::createMessageId();
    message->destination = QString::fromLatin1(CommandMessage::AuthDestination);
    // The credentials travel as Base64 of the UTF-8 text "user:password": "a" and "b" give "a:b",
    // sent as "YTpi".
    message->body = Payload::fromVariant(QString::fromLatin1((user + u':' + password).toUtf8().toBase64()));
    message->setHeader(QString::fromLatin1(AbstractMessage::DSCredentialsCharset), QStringLiteral("UTF-8"));
    std::shared_ptr<AsyncToken> token = send(std::move(message), m_requestTimeoutMs);
    std::weak_ptr<ChannelSet> self = weak_from_this();
    // Attaching after send() misses nothing, even if the send failed at once, because the outcome
    // is delivered from the event loop.
    token->addFirstResponder(Responder::create(
        [self, user, password](const ResultEvent& event) {
            auto set = self.lock();
            if (!set)
                return;
            // A refusal clears the flag but keeps earlier credentials. With no fault handler
            // given, a fault changes neither.
            set->m_authenticated = isTruthy(event.result());
            if (set->m_authenticated) {
                set->m_user = user;
                set->m_password = password;
            }
        },
        nullptr));
    return token;
}

std::shared_ptr<AsyncToken> ChannelSet::loginAgain() {
    if (!hasCredentials())
        return nullptr;
    // The server lost the session: its id, the client id it gave and the session cookie are stale (a
    // restarted server may even have given the old client id to another session). Start afresh.
    m_authenticated = false;
    // Must come before login(): on a connected channel it makes the login wait behind a new
    // connect ping, sent with DSId "nil".
    m_channel->resetSession();
    if (QNetworkCookieJar* jar = cookieJar()) {
        // Only cookies that match the endpoint are removed; others in the jar remain.
        for (const QNetworkCookie& cookie : jar->cookiesForUrl(QUrl(m_channel->endpoint())))
            jar->deleteCookie(cookie);
    }
    // Copies: a successful login writes them again.
    const QString user = m_user;
    const QString password = m_password;
    return login(user, password);
}

std::shared_ptr<AsyncToken> ChannelSet::logout() {
    auto message = std::make_shared<CommandMessage>(CommandMessage::Logout);
    message->messageId = AbstractMessage::createMessageId();
    message->destination = QString::fromLatin1(CommandMessage::AuthDestination);
    message->body = Payload::fromVariant(QVariantMap());
    std::shared_ptr<AsyncToken> token = send(std::move(message), m_requestTimeoutMs);
    std::weak_ptr<ChannelSet> self = weak_from_this();
    // The state is cleared on the server's acknowledge, not when the request is sent. The channel
    // stores any DSId from that acknowledge before this runs, so resetting here discards it too,
    // and a message sent by the caller's responder connects afresh.
    token->addFirstResponder(Responder::create(
        [self](const ResultEvent&) {
            if (auto set = self.lock()) {
                set->m_authenticated = false;
                set->m_user.clear();
                set->m_password.clear();
                set->m_channel->resetSession();
            }
        },
        nullptr));
    return token;
}

} // namespace remoting
