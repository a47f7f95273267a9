#include "remoting/HttpExchange.h"

#include <QNetworkReply>
#include <QSslError>

namespace remoting {

namespace {
const QByteArray amfContentType = "application/x-amf";

bool isConnectError(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::ProtocolUnknownError:
        return true;
    default:
        return false;
    }
}
} // namespace

HttpExchange::HttpExchange(QNetworkReply* reply, int idleTimeoutMs, QObject* parent)
    : QObject(parent), m_reply(reply), m_idleTimeoutMs(idleTimeoutMs) {
    reply->setParent(this);
    // Errors are only recorded for the fault detail; the reply is never told to ignore them.
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        for (const QSslError& error : errors)
            m_tlsErrors.append(error.errorString());
    });
    connect(reply, &QNetworkReply::finished, this, &HttpExchange::onFinished);
}

HttpExchange::~HttpExchange() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void HttpExchange::abort() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    deleteLater();
}

void HttpExchange::onFinished() {
    const HttpOutcome result = outcome();
    m_reply->disconnect(this);
    deleteLater();
    emit finished(result);
}

HttpOutcome HttpExchange::outcome() const {
    HttpOutcome result;
    const QNetworkReply::NetworkError error = m_reply->error();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!m_tlsErrors.isEmpty()) {
        result.status = HttpOutcome::Status::Unreachable;
        result.cause = QStringLiteral("TLS: ") + m_tlsErrors.join(QStringLiteral("; "));
        return result;
    }
    // The exchange stops listening before it aborts a reply itself, so a cancel seen here is the idle
    // time-out.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        result.status = HttpOutcome::Status::IdleTimeout;
        result.cause = QStringLiteral("HTTP: no data for the idle time-out of %1 ms").arg(m_idleTimeoutMs);
        return result;
    }
    if (status != 0 && status != 200) {
        result.status = HttpOutcome::Status::Failed;
        result.cause = QStringLiteral("HTTP: Status %1").arg(status);
        return result;
    }
    if (error != QNetworkReply::NoError) {
        result.status =
            isConnectError(error) ? HttpOutcome::Status::Unreachable : HttpOutcome::Status::Failed;
        result.cause = QStringLiteral("HTTP: Failed (%1)").arg(m_reply->errorString());
        return result;
    }
    const QByteArray type = m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (!type.trimmed().toLower().startsWith(amfContentType)) {
        result.status = HttpOutcome::Status::Failed;
        result.cause = QStringLiteral("HTTP: Content-Type '%1' is not %2")
                           .arg(QString::fromLatin1(type), QString::fromLatin1(amfContentType));
        return result;
    }
    result.status = HttpOutcome::Status::Delivered;
    result.body = m_reply->readAll();
    return result;
}

} // namespace remoting
