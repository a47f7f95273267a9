/*
 * Sends AMF packets by POST through one QNetworkAccessManager and wraps the reply in an
 * HttpExchange. The cookie jar is shared by the posts, while the extra certificates and the reply
 * limit are read when a post starts, so changing them affects later posts only.
 */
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
    // Qt aborts a transfer that moves no bytes for this long, which HttpExchange::outcome()
    // reports as IdleTimeout.
    request.setTransferTimeout(idleTimeoutMs);
    if (!m_extraCas.isEmpty()) {
        // The certificates go into a copy of the default configuration, so the default CAs still
        // apply and other requests in the program are unaffected.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_extraCas);
        request.setSslConfiguration(tls);
    }
    return new HttpExchange(m_network->post(request, packet), idleTimeoutMs, m_maxReplyBytes, this);
}

} // namespace remoting
