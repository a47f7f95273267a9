#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkCookieJar;

namespace remoting {

class HttpExchange;

// The HTTP side of one channel set: its own connection pool and cookie jar (so the server's session
// cookie belongs to that channel set alone) and the CA certificates it trusts besides the system's.
// Certificates are always verified.
class HttpTransport : public QObject {
    Q_OBJECT

public:
    // 64 MiB: far above any reply of a remoting server (a 100,000-point list is about 2.2 MB), far
    // below what would hurt a phone.
    static constexpr qint64 DefaultMaxReplyBytes = qint64(64) * 1024 * 1024;

    explicit HttpTransport(QObject* parent = nullptr);
    ~HttpTransport() override;

    void addTrustedCaCertificates(const QList<QSslCertificate>& certificates);
    QList<QSslCertificate> extraCaCertificates() const { return m_extraCas; }
    QNetworkCookieJar* cookieJar() const;
    // Largest reply body accepted; a larger one, declared or sent, fails the POST naming the limit.
    qint64 maxReplyBytes() const { return m_maxReplyBytes; }
    void setMaxReplyBytes(qint64 bytes) { m_maxReplyBytes = bytes; }

    // POSTs an AMF packet. The exchange is a child of this transport.
    HttpExchange* post(const QUrl& url, const QByteArray& packet, int idleTimeoutMs);

private:
    QNetworkAccessManager* m_network;
    QList<QSslCertificate> m_extraCas;
    qint64 m_maxReplyBytes = DefaultMaxReplyBytes;
};

} // namespace remoting
