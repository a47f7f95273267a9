/*
 * Follows one network reply to a single HttpOutcome. The reply's header and data signals lead to
 * onMetaData and onReadyRead, which can end the exchange early through refuse; its finish signal
 * leads to onFinished, where outcome() classifies a reply that ran to its end. m_done is shared by
 * these paths and keeps a second outcome from being emitted. Deletion goes through deleteLater, so
 * an exchange must be created on the heap in a thread that runs an event loop.
 */
#include "remoting/HttpExchange.h"

#include <QNetworkReply>
#include <QSslError>

namespace remoting {

namespace {
const QByteArray amfContentType = "application/x-amf";

// Separates failures to reach the server, which outcome() reports as Unreachable, from the other
// network errors, which it reports as Failed.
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

HttpExchange::HttpExchange(QNetworkReply* reply, int idleTimeoutMs, qint64 maxBytes, QObject* parent)
    : QObject(parent), m_reply(reply), m_idleTimeoutMs(idleTimeoutMs), m_maxBytes(maxBytes) {
    // The exchange owns the reply from here on; m_reply is a QPointer, so it turns null should the
    // reply be destroyed first.
    reply->setParent(this);
    // Errors are only recorded for the fault detail; the reply is never told to ignore them.
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        for (const QSslError& error : errors)
            m_tlsErrors.append(error.errorString());
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpExchange::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &HttpExchange::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpExchange::onFinished);
}

HttpExchange::~HttpExchange() {
    // The reply is a child and is deleted only after this body has run. Disconnecting comes first
    // because abort() makes the reply emit finished, which would call back into an object being
    // destroyed.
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

namespace {
QString statusProblem(int status) {
    return QStringLiteral("HTTP: Status %1").arg(status);
}

// An empty result means the type is accepted. The test is a prefix match that ignores case, so
// "Application/X-AMF; charset=utf-8" passes.
QString contentTypeProblem(const QByteArray& type) {
    if (type.trimmed().toLower().startsWith(amfContentType))
        return {};
    return QStringLiteral("HTTP: Content-Type '%1' is not %2")
        .arg(QString::fromLatin1(type), QString::fromLatin1(amfContentType));
}

QString sizeProblem(qint64 maxBytes) {
    return QStringLiteral("HTTP: the reply is larger than the limit of %1 bytes").arg(maxBytes);
}
} // namespace

void HttpExchange::onMetaData() {
    if (m_done || m_headersChecked || !m_reply)
        return;
    // Without a status the headers are not in yet; m_headersChecked stays false, so a later signal
    // tries again.
    const QVariant statusAttribute = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid())
        return;
    m_headersChecked = true;
    const int status = statusAttribute.toInt();
    if (status != 200) {
        refuse(statusProblem(status));
        return;
    }
    if (const QString problem =
            contentTypeProblem(m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
        !problem.isEmpty()) {
        refuse(problem);
        return;
    }
    bool known = false;
    const qint64 declared = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // A missing or unreadable length leaves known false, and the limit is then enforced on the
    // bytes that actually arrive. A length equal to the limit passes.
    if (known && declared > m_maxBytes)
        refuse(QStringLiteral("HTTP: the reply declares %1 bytes, more than the limit of %2 bytes")
                   .arg(declared)
                   .arg(m_maxBytes));
}

void HttpExchange::onReadyRead() {
    if (m_done || !m_reply)
        return;
    // Before the body: a reply whose headers did not pass never has its body stored.
    onMetaData();
    // Either the reply was just refused, or it has no status yet; in the second case the bytes
    // stay in the reply for a later call or for outcome().
    if (m_done || !m_reply || !m_headersChecked)
        return;
    const qint64 available = m_reply->bytesAvailable();
    // Tested before reading, so m_body never exceeds the limit: with a limit of 100 and 90 bytes
    // stored, 10 more are taken but 11 end the exchange.
    if (m_body.size() + available > m_maxBytes) {
        refuse(sizeProblem(m_maxBytes));
        return;
    }
    m_body.append(m_reply->read(available));
}

// m_done is set and the reply disconnected before abort(), so the finish that abort() triggers
// cannot report a second outcome. deleteLater() takes effect only back in the event loop, so the
// object is still alive while the slots of finished run.
void HttpExchange::refuse(const QString& cause) {
    m_done = true;
    HttpOutcome result;
    result.status = HttpOutcome::Status::Failed;
    result.cause = cause;
    m_body.clear();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    deleteLater();
    emit finished(result);
}

void HttpExchange::onFinished() {
    if (m_done)
        return;
    m_done = true;
    const HttpOutcome result = outcome();
    m_reply->disconnect(this);
    deleteLater();
    emit finished(result);
}

// The order of the checks decides which cause is named. TLS errors come first because a refused
// handshake also shows up as a plain network error. The HTTP status comes before the general error
// because Qt sets an error for statuses such as 500 as well, and the status is the clearer reason.
HttpOutcome HttpExchange::outcome() {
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
    // A reply that never got a status reads as 0 and is judged by its network error below.
    if (status != 0 && status != 200) {
        result.status = HttpOutcome::Status::Failed;
        result.cause = statusProblem(status);
        return result;
    }
    if (error != QNetworkReply::NoError) {
        result.status =
            isConnectError(error) ? HttpOutcome::Status::Unreachable : HttpOutcome::Status::Failed;
        QString reason = m_reply->errorString();
        // Qt names no reason when the bytes are simply not what Content-Encoding promises.
        if (reason.startsWith(QLatin1String("Decompression failed")) && reason.trimmed().endsWith(u':'))
            reason = QStringLiteral("Decompression failed: the body is not valid '%1' data")
                         .arg(QString::fromLatin1(m_reply->rawHeader("Content-Encoding").left(32)));
        result.cause = QStringLiteral("HTTP: Failed (%1)").arg(reason);
        return result;
    }
    if (const QString problem =
            contentTypeProblem(m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
        !problem.isEmpty()) {
        result.status = HttpOutcome::Status::Failed;
        result.cause = problem;
        return result;
    }
    // Bytes that onReadyRead has not taken yet count as well, since they are appended to the body
    // below.
    if (m_body.size() + m_reply->bytesAvailable() > m_maxBytes) {
        result.status = HttpOutcome::Status::Failed;
        result.cause = sizeProblem(m_maxBytes);
        return result;
    }
    result.status = HttpOutcome::Status::Delivered;
    result.body = std::move(m_body);
    result.body.append(m_reply->readAll());
    m_body = QByteArray();
    return result;
}

} // namespace remoting
