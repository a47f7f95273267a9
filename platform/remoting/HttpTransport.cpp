#include "remoting/HttpTransport.h"

#include "remoting/HttpExchange.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace remoting {

HttpTransport::HttpTransport(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {
    m_network->setCookieJar(new QNetworkCookieJar(m_network));
    // A POST that is redirected is a failed call, not a silent GET elsewhere.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpTransport::~HttpTransport() {
    // Exchanges hold replies of the access manager: they go first.
    qDeleteAll(findChildren<HttpExchange*>(Qt::FindDirectChildrenOnly));
}

void HttpTransport::addTrustedCaCertificates(const QList<QSslCertificate>& certificates) {
    m_extraCas.append(certificates);
}

QNetworkCookieJar* HttpTransport::cookieJar() const {
    return m_network->cookieJar();
}

HttpExchange* HttpTransport::post(const QUrl& url, const QByteArray& packet, int idleTimeoutMs) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-amf"));
    request.setTransferTimeout(idleTimeoutMs);
    // HTTP/1.1 only: over HTTP/2 Qt takes a stream's data as fast as the server sends it, whatever
    // the read buffer, so the bound on what is held would not hold. Remoting servers speak HTTP/1.1.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Asked for in our own words, so that Qt hands a compressed body over as it came: the exchange
    // inflates it, counting what it inflates to (Qt's own inflating stalls under a read buffer bound).
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    if (!m_extraCas.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_extraCas);
        request.setSslConfiguration(tls);
    }
    return new HttpExchange(m_network->post(request, packet), idleTimeoutMs, m_maxReplyBytes, this);
}

} // namespace remoting
