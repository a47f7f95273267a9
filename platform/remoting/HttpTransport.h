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
    explicit HttpTransport(QObject* parent = nullptr);
    ~HttpTransport() override;

    void addTrustedCaCertificates(const QList<QSslCertificate>& certificates);
    QList<QSslCertificate> extraCaCertificates() const { return m_extraCas; }
    QNetworkCookieJar* cookieJar() const;

    // POSTs an AMF packet. The exchange is a child of this transport.
    HttpExchange* post(const QUrl& url, const QByteArray& packet, int idleTimeoutMs);

private:
    QNetworkAccessManager* m_network;
    QList<QSslCertificate> m_extraCas;
};

} // namespace remoting
