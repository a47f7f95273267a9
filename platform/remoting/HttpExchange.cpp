#include "remoting/HttpExchange.h"

#include "remoting/BodyInflater.h"

#include <QNetworkReply>
#include <QSslError>
#include <algorithm>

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

QString statusProblem(int status) {
    return QStringLiteral("HTTP: Status %1").arg(status);
}

bool isAmf(const QByteArray& type) {
    return type.trimmed().toLower().startsWith(amfContentType);
}

QString contentTypeProblem(const QByteArray& type) {
    return QStringLiteral("HTTP: Content-Type '%1' is not %2")
        .arg(QString::fromLatin1(type), QString::fromLatin1(amfContentType));
}

FailureReason reason(FailureReason::Kind kind, qint64 number = 0, QString detail = QString()) {
    return FailureReason{kind, number, std::move(detail)};
}
} // namespace

HttpExchange::HttpExchange(QNetworkReply* reply, int idleTimeoutMs, qint64 maxBytes, QObject* parent)
    : QObject(parent), m_reply(reply), m_idleTimeoutMs(idleTimeoutMs), m_maxBytes(maxBytes) {
    reply->setParent(this);
    // Without a bound Qt reads the whole reply ahead of us into its own buffers, however large: the
    // size limit would only be checked once the memory was spent. A POST starts on the next turn of
    // the event loop, and the network thread takes a bound set before that for its hand-over only,
    // not for its own reading; set again once the request has started (queued behind the start), it
    // holds for both.
    reply->setReadBufferSize(ReadChunkBytes);
    QMetaObject::invokeMethod(
        reply, [reply] { reply->setReadBufferSize(ReadChunkBytes); }, Qt::QueuedConnection);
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

void HttpExchange::onMetaData() {
    if (m_done || m_headersChecked || !m_reply)
        return;
    const QVariant statusAttribute = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid())
        return;
    m_headersChecked = true;
    const int status = statusAttribute.toInt();
    if (status != 200) {
        refuse(statusProblem(status),
               reason(FailureReason::Kind::HttpStatus, status,
                      m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
        return;
    }
    if (const QByteArray type = m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        !isAmf(type)) {
        refuse(contentTypeProblem(type),
               reason(FailureReason::Kind::ContentType, 0, QString::fromLatin1(type)));
        return;
    }
    bool known = false;
    const qint64 declared = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && declared > m_maxBytes) {
        refuse(QStringLiteral("HTTP: the reply declares %1 bytes, more than the limit of %2 bytes")
                   .arg(declared)
                   .arg(m_maxBytes),
               reason(FailureReason::Kind::DeclaredTooLarge, m_maxBytes));
        return;
    }
    // The server compressed the body itself (we asked for it in our own words, so Qt hands it over
    // as it came): it is inflated here, where its decompressed size is counted too.
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed();
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0) {
        m_inflater = BodyInflater::forEncoding(encoding);
        if (!m_inflater) {
            const QString name = QString::fromLatin1(encoding.left(32));
            refuse(QStringLiteral("HTTP: Content-Encoding '%1' is not gzip or deflate").arg(name),
                   reason(FailureReason::Kind::Decompression, 0,
                          QStringLiteral("the encoding '%1' is not gzip or deflate").arg(name)));
            return;
        }
    }
    // Reserved once, untouched until written: memory grows with the bytes that come, and the body is
    // never copied into a larger block while it grows.
    const qint64 expected = known && !m_inflater ? declared : UndeclaredReserveBytes;
    m_body.reserve(qsizetype(std::min(m_maxBytes, expected)));
    // The bytes to come are bounded by the declared length, already checked against the limit.
    if (known && !m_inflater && declared > ReadChunkBytes)
        m_reply->setReadBufferSize(std::min(declared, DeclaredReadAheadBytes));
}

bool HttpExchange::take(const char* bytes, qint64 length) {
    if (m_body.size() + length > m_maxBytes) {
        if (m_inflater)
            refuse(QStringLiteral("HTTP: the decompressed reply is larger than the limit of %1 bytes")
                       .arg(m_maxBytes),
                   reason(FailureReason::Kind::DecompressedTooLarge, m_maxBytes));
        else
            refuse(QStringLiteral("HTTP: the reply is larger than the limit of %1 bytes").arg(m_maxBytes),
                   reason(FailureReason::Kind::TooLarge, m_maxBytes));
        return false;
    }
    m_body.append(bytes, qsizetype(length));
    return true;
}

void HttpExchange::onReadyRead() {
    if (m_done || !m_reply)
        return;
    // Before the body: a reply whose headers did not pass never has its body stored.
    onMetaData();
    if (m_done || !m_reply || !m_headersChecked)
        return;
    if (!m_inflater) {
        // Straight into the body's reserve: one copy of the bytes Qt holds, no chunk in between.
        while (!m_done && m_reply->bytesAvailable() > 0) {
            const qint64 available = m_reply->bytesAvailable();
            if (m_body.size() + available > m_maxBytes) {
                refuse(QStringLiteral("HTTP: the reply is larger than the limit of %1 bytes").arg(m_maxBytes),
                       reason(FailureReason::Kind::TooLarge, m_maxBytes));
                return;
            }
            const qsizetype at = m_body.size();
            m_body.resize(at + qsizetype(available));
            const qint64 read = m_reply->read(m_body.data() + at, available);
            m_body.resize(at + qsizetype(std::max<qint64>(read, 0)));
            if (read <= 0)
                break;
            m_received += read;
        }
        return;
    }
    if (m_chunk.isEmpty())
        m_chunk.resize(qsizetype(ReadChunkBytes));
    while (!m_done && m_reply->bytesAvailable() > 0) {
        const qint64 read = m_reply->read(m_chunk.data(), m_chunk.size());
        if (read <= 0)
            break;
        m_received += read;
        // Compressed bytes count too: a compressed body larger than the limit is refused as it is.
        if (m_received > m_maxBytes) {
            refuse(QStringLiteral("HTTP: the reply is larger than the limit of %1 bytes").arg(m_maxBytes),
                   reason(FailureReason::Kind::TooLarge, m_maxBytes));
            return;
        }
        const bool goOn =
            m_inflater->feed(m_chunk.constData(), read,
                             [this](const char* bytes, qint64 length) { return take(bytes, length); });
        if (m_done)
            return;
        if (!goOn) {
            refuse(QStringLiteral("HTTP: Decompression failed: %1").arg(m_inflater->error()),
                   reason(FailureReason::Kind::Decompression, 0, m_inflater->error()));
            return;
        }
    }
}

void HttpExchange::refuse(const QString& cause, FailureReason why) {
    m_done = true;
    HttpOutcome result;
    result.status = HttpOutcome::Status::Failed;
    result.cause = cause;
    result.reason = std::move(why);
    m_body = QByteArray();
    m_chunk = QByteArray();
    m_inflater.reset();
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
    // What is still buffered counts (and is checked) like everything before it.
    if (m_reply->error() == QNetworkReply::NoError)
        onReadyRead();
    if (m_done)
        return;
    m_done = true;
    const HttpOutcome result = outcome();
    m_reply->disconnect(this);
    deleteLater();
    emit finished(result);
}

HttpOutcome HttpExchange::outcome() {
    HttpOutcome result;
    result.status = HttpOutcome::Status::Failed;
    const QNetworkReply::NetworkError error = m_reply->error();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!m_tlsErrors.isEmpty()) {
        result.status = HttpOutcome::Status::Unreachable;
        result.cause = QStringLiteral("TLS: ") + m_tlsErrors.join(QStringLiteral("; "));
        result.reason = reason(FailureReason::Kind::Tls, 0, m_tlsErrors.join(QStringLiteral("; ")));
        return result;
    }
    // The exchange stops listening before it aborts a reply itself, so a cancel seen here is the idle
    // time-out.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        result.status = HttpOutcome::Status::IdleTimeout;
        result.cause = QStringLiteral("HTTP: no data for the idle time-out of %1 ms").arg(m_idleTimeoutMs);
        result.reason = reason(FailureReason::Kind::IdleTimeout, m_idleTimeoutMs);
        return result;
    }
    if (status != 0 && status != 200) {
        result.cause = statusProblem(status);
        result.reason = reason(FailureReason::Kind::HttpStatus, status,
                               m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        return result;
    }
    if (error != QNetworkReply::NoError) {
        const bool unreachable = isConnectError(error);
        result.status = unreachable ? HttpOutcome::Status::Unreachable : HttpOutcome::Status::Failed;
        result.cause = QStringLiteral("HTTP: Failed (%1)").arg(m_reply->errorString());
        result.reason = reason(unreachable ? FailureReason::Kind::Unreachable : FailureReason::Kind::Dropped,
                               0, m_reply->errorString());
        return result;
    }
    if (const QByteArray type = m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        !isAmf(type)) {
        result.cause = contentTypeProblem(type);
        result.reason = reason(FailureReason::Kind::ContentType, 0, QString::fromLatin1(type));
        return result;
    }
    if (m_inflater && !m_inflater->finish()) {
        result.cause = QStringLiteral("HTTP: Decompression failed: %1").arg(m_inflater->error());
        result.reason = reason(FailureReason::Kind::Decompression, 0, m_inflater->error());
        return result;
    }
    result.status = HttpOutcome::Status::Delivered;
    result.body = std::move(m_body);
    // Gives back the reserve a reply shorter than its room did not use.
    result.body.squeeze();
    m_body = QByteArray();
    return result;
}

} // namespace remoting
