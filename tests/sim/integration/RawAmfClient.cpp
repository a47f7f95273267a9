/*
 * Sends single HTTP requests and blocks until each has finished, handing back the status, headers
 * and body as plain values. All requests end in finish(), which spins the event loop while it
 * waits and disposes of the network reply.
 */
#include "RawAmfClient.h"

#include "remoting/RequestPacket.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>

RawAmfClient::Reply RawAmfClient::post(const QString& url, const QByteArray& body, const QByteArray& cookie) {
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-amf"));
    // Manual keeps the manager's cookie jar out of it both ways: the request carries just the
    // cookie passed in, and one set by the reply is reported but not stored.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!cookie.isEmpty())
        request.setRawHeader("Cookie", cookie);
    return finish(m_network.post(request, body));
}

RawAmfClient::Reply RawAmfClient::send(const QString& url, const remoting::AbstractMessage& message,
                                       const QString& responseUri, const QByteArray& cookie) {
    return post(url, remoting::RequestPacket::encode(message, responseUri), cookie);
}

RawAmfClient::Reply RawAmfClient::get(const QString& url) {
    return finish(m_network.get(QNetworkRequest{QUrl(url)}));
}

RawAmfClient::Reply RawAmfClient::finish(QNetworkReply* reply) {
    Reply result;
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // The signal of a reply that has already finished will not come again, so that is checked
    // before waiting.
    if (!reply->isFinished() && !finished.wait(15000)) {
        reply->abort();
        // Set here so that the cancellation error caused by abort() does not replace it below.
        result.error = QStringLiteral("no reply in time");
    }
    // Stays 0 when no HTTP response arrived.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && result.error.isEmpty())
        result.error = reply->errorString();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    result.setCookie = reply->rawHeader("Set-Cookie");
    result.body = reply->readAll();
    reply->deleteLater();
    return result;
}
