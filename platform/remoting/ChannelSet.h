#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <memory>

class QNetworkCookieJar;

namespace remoting {

class AbstractMessage;
class AsyncToken;
class Channel;
class HttpTransport;

// One channel and the server session that goes with it: the session cookie (a cookie jar of its own),
// the AppendToGatewayUrl suffix, the DSId and the signed-in state. Every new channel set is a new,
// signed-out session. Pending calls keep their channel set alive until their outcome is delivered.
class ChannelSet : public std::enable_shared_from_this<ChannelSet> {
public:
    static constexpr int DefaultRequestTimeoutMs = 120000;

    static std::shared_ptr<ChannelSet> create(std::unique_ptr<Channel> channel);
    // A channel set for an endpoint: a secure channel for https://, a plain one otherwise.
    static std::shared_ptr<ChannelSet> forEndpoint(const QString& endpoint, const QString& channelId = {});

    ChannelSet(const ChannelSet&) = delete;
    ChannelSet& operator=(const ChannelSet&) = delete;
    ~ChannelSet();

    Channel& channel() const { return *m_channel; }

    // Trusted besides the system's CAs for this channel set's HTTPS connections.
    void addTrustedCaCertificates(const QList<QSslCertificate>& certificates);
    QNetworkCookieJar* cookieJar() const;
    // Largest reply accepted (64 MiB unless set); a larger one fails its call, the fault naming the limit.
    qint64 maxReplyBytes() const;
    void setMaxReplyBytes(qint64 bytes);

    // Time-out of login and logout (milliseconds).
    int requestTimeout() const { return m_requestTimeoutMs; }
    void setRequestTimeout(int milliseconds) { m_requestTimeoutMs = milliseconds; }

    // True after a login whose result was truthy, until a logout succeeds.
    bool isAuthenticated() const { return m_authenticated; }

    // CLIENT_PING: connects the channel if it is not yet connected (then this is the connect ping).
    std::shared_ptr<AsyncToken> ping();
    // LOGIN to destination "auth": base64 of "user:password" (UTF-8), header DSCredentialsCharset.
    std::shared_ptr<AsyncToken> login(const QString& user, const QString& password);
    // LOGOUT to destination "auth"; on success the next message connects afresh.
    std::shared_ptr<AsyncToken> logout();

    // The credentials of this session's last successful login, kept in memory only (never stored) so
    // that a server that lost the session can be signed in to again; forgotten at logout.
    bool hasCredentials() const { return !m_user.isEmpty(); }
    // LOGIN again with those credentials in a fresh session (connecting anew, without the old session
    // cookie); null when there are none.
    std::shared_ptr<AsyncToken> loginAgain();

    // Sends any message through the channel; a time-out of 0 or less waits for ever.
    std::shared_ptr<AsyncToken> send(std::shared_ptr<AbstractMessage> message, int requestTimeoutMs);

private:
    explicit ChannelSet(std::unique_ptr<Channel> channel);

    std::unique_ptr<HttpTransport> m_transport;
    std::unique_ptr<Channel> m_channel;
    int m_requestTimeoutMs = DefaultRequestTimeoutMs;
    bool m_authenticated = false;
    QString m_user;
    QString m_password;
};

} // namespace remoting
