/*
 * Sends one GET to a status address, throws the body away and turns the way the request ended into
 * an outcome and a sentence for the user. Handlers connected in start() gather TLS errors, the
 * peer certificate and two stop flags in shared state; the finished handler packs these into a
 * Failure and has causeOf() word it. m_reply marks the current request: a handler whose reply no
 * longer matches it reports nothing, which is how abort() and a newer start() silence an older
 * check.
 */
#include "business/ServerStatusCheck.h"

#include "business/ExtraCertificateAuthorities.h"
#include "business/ServerAddress.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

namespace {

using Failure = ServerStatusCheck::Failure;

QString quoted(const QString& s) {
    return QStringLiteral("\u201c") + s + QStringLiteral("\u201d");
}

// The port written in the address wins; without one the scheme decides, so an https address with
// no port gives 443.
int portOf(const QUrl& url) {
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

// OpenSSL's words when the other side answers a TLS hello in plain text.
bool plainTextInsteadOfTls(const QString& errorString) {
    // The match ignores case and looks for a fragment, since the words arrive inside a longer
    // error text.
    for (const char* sign : {"wrong version number", "packet length too long", "http request"})
        if (errorString.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    return false;
}

// Lists the subject alternative names, each once, and falls back to the common name only when
// there are none.
QString namesOf(const QSslCertificate& certificate) {
    QStringList names;
    const auto alternatives = certificate.subjectAlternativeNames();
    for (auto it = alternatives.cbegin(); it != alternatives.cend(); ++it)
        if (!names.contains(it.value()))
            names << it.value();
    if (names.isEmpty())
        names = certificate.subjectInfo(QSslCertificate::CommonName);
    return names.isEmpty() ? QStringLiteral("no host name") : names.join(QStringLiteral(", "));
}

// The leading space lets the result be appended directly to a reason; without an issuer common
// name nothing is added.
QString issuerOf(const QSslCertificate& certificate) {
    const QStringList cn = certificate.issuerInfo(QSslCertificate::CommonName);
    return cn.isEmpty() ? QString() : QStringLiteral(" (") + cn.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString certificateCause(const Failure& f, const QUrl& url) {
    // With no peer certificate recorded, the first error's certificate stands in. value(0) on an
    // empty list yields a default error, so leaf may be null, which is why it is tested before the
    // fingerprint is added.
    const QSslCertificate leaf =
        !f.peerCertificate.isNull() ? f.peerCertificate : f.sslErrors.value(0).certificate();
    QStringList reasons;
    const auto note = [&reasons](const QString& reason) {
        // One broken chain can raise several errors that map to the same words, so each reason is
        // kept once.
        if (!reasons.contains(reason))
            reasons << reason;
    };
    for (const QSslError& e : f.sslErrors) {
        // An error may carry no certificate of its own; its dates and names are then read from the
        // leaf.
        const QSslCertificate c = e.certificate().isNull() ? leaf : e.certificate();
        switch (e.error()) {
        case QSslError::SelfSignedCertificate:
            note(QStringLiteral("self-signed"));
            break;
        case QSslError::CertificateExpired:
            note(QStringLiteral("expired (valid until %1)").arg(c.expiryDate().date().toString(Qt::ISODate)));
            break;
        case QSslError::CertificateNotYetValid:
            note(QStringLiteral("not valid before %1").arg(c.effectiveDate().date().toString(Qt::ISODate)));
            break;
        case QSslError::HostNameMismatch:
            note(QStringLiteral("for the wrong host name: made out for %1, not %2")
                     .arg(namesOf(c), url.host()));
            break;
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
        case QSslError::InvalidCaCertificate:
            // Names the leaf's issuer rather than that of the failing certificate, so all the
            // chain errors grouped here give identical text and note() folds them into one reason.
            note(QStringLiteral("issued by an unknown authority") + issuerOf(leaf));
            break;
        case QSslError::CertificateRevoked:
            note(QStringLiteral("revoked"));
            break;
        default:
            note(e.errorString());
            break;
        }
    }
    QString text = QStringLiteral("The server's certificate is ") + reasons.join(QStringLiteral("; ")) +
                   QLatin1Char('.');
    if (!leaf.isNull())
        text += QStringLiteral(" SHA-256 fingerprint: ") + ServerStatusCheck::sha256Fingerprint(leaf);
    return text;
}

} // namespace

ServerStatusCheck::ServerStatusCheck(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

QString ServerStatusCheck::sha256Fingerprint(const QSslCertificate& certificate) {
    // The 32 digest bytes become 64 hex digits with 31 colons between them, 95 characters in all.
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

QString ServerStatusCheck::unusableAddressCause(const QString& host, const QString& port) {
    // The port is tested first, so a bad port is not blamed on the host when the whole address
    // fails to parse.
    if (!ServerAddress::isPort(port))
        return QStringLiteral("The port %1 is no port: give a number from 1 to %2, or leave it empty.")
            .arg(quoted(port))
            .arg(ServerAddress::HIGHEST_PORT);
    // Parsed with the plain HTTP scheme whatever the user chose, because only the host is judged
    // here. Strict mode rejects malformed input instead of repairing it.
    const QUrl url(ServerAddress::status(host, port, false), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("%1 is not a host name or address.").arg(quoted(host));
    return QString();
}

QString ServerStatusCheck::causeOf(const Failure& f, const QUrl& url, int timeoutMs) {
    // Tested before the error code, because stopping at the body limit is this class's own
    // decision and the network layer's error would only show an aborted request.
    if (f.bodyLimit > 0)
        return QStringLiteral("The server's answer at %1 is longer than %2 bytes: that is no status answer.")
            .arg(url.path())
            .arg(f.bodyLimit);
    switch (f.error) {
    case QNetworkReply::NoError:
        return QString();
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("The name %1 does not resolve to an address.").arg(quoted(url.host()));
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("%1 refused the connection on port %2: nothing listens there.")
            .arg(url.host())
            .arg(portOf(url));
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        // Rounded up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2, and 30000 ms gives
        // exactly 30.
        return QStringLiteral("No answer within %1 s.").arg((timeoutMs + 999) / 1000);
    case QNetworkReply::SslHandshakeFailedError:
        // Certificate errors come first because they name an exact cause; the error text is
        // searched only when the handshake failed without any.
        if (!f.sslErrors.isEmpty())
            return certificateCause(f, url);
        if (plainTextInsteadOfTls(f.errorString))
            return QStringLiteral(
                "The server speaks plain HTTP, not HTTPS: untick HTTPS or give its HTTPS port.");
        return QStringLiteral("The secure connection failed: ") + f.errorString;
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("The server redirected to a plain HTTP address.");
    case QNetworkReply::RemoteHostClosedError:
        // Closed before any certificate was shown: the usual sign of a plain HTTP port.
        if (url.scheme() == QLatin1String("https") && f.peerCertificate.isNull())
            return QStringLiteral("The server closed the connection before a secure one was set up: it may "
                                  "speak plain HTTP there; untick HTTPS or give its HTTPS port.");
        return QStringLiteral("The server closed the connection without an answer.");
    default:
        break;
    }
    // HTTP error answers reach this point through the default case. The reason and path are filled
    // in by one arg() call, so a percent sign in the server's reason is not taken for a
    // placeholder. simplified() closes the double space an empty reason leaves.
    if (f.httpStatus >= 400)
        return QStringLiteral("The server answered HTTP %1 %2 at %3.")
            .arg(f.httpStatus)
            .arg(f.httpReason, url.path())
            .simplified();
    return f.errorString;
}

bool ServerStatusCheck::start(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    // Checked before abort(), so an unusable address leaves a running check untouched.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    abort();
    // A fresh connection each time: a refused certificate must be checked again, not remembered.
    m_network->clearConnectionCache();
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    // Without a configuration from there, the request keeps Qt's default TLS settings.
    if (const auto tls = ExtraCertificateAuthorities::configuration())
        request.setSslConfiguration(*tls);
    QNetworkReply* reply = m_network->get(request);
    if (!reply)
        return false;
    m_reply = reply;
    // The body is dropped as it comes; a bounded buffer keeps the network layer from reading ahead.
    constexpr qint64 chunk = 256 * 1024;
    reply->setReadBufferSize(chunk);
    const qint64 maxBody = m_maxBodyBytes;
    auto overLimit = std::make_shared<bool>(false);
    const auto stop = [this, reply, overLimit] {
        *overLimit = true;
        // After the reply has finished or been replaced, m_reply no longer points to it and the
        // abort is skipped.
        if (reply == m_reply)
            reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, maxBody, stop] {
        // Refuses an oversized answer from its header alone. An answer that declares no length
        // passes here and is caught by the byte count below.
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > maxBody)
            stop();
    });
    auto received = std::make_shared<qint64>(0);
    connect(reply, &QNetworkReply::readyRead, this, [reply, maxBody, received, stop] {
        const qint64 n = reply->skip(reply->bytesAvailable());
        // skip() returns -1 on failure, which must not lower the total.
        if (n > 0)
            *received += n;
        if (*received > maxBody)
            stop();
    });
    // The time-out bounds the whole answer, not only the silence between its bytes: a server that
    // sends a byte now and then would otherwise hold the check for as long as it likes. Either way
    // the check ends as a time-out does.
    auto overTime = std::make_shared<bool>(false);
    // Owned by the reply, so the timer goes when the reply is deleted and cannot fire for one that
    // is gone.
    auto* wholeAnswer = new QTimer(reply);
    wholeAnswer->setSingleShot(true);
    connect(wholeAnswer, &QTimer::timeout, reply, [this, reply, overTime] {
        *overTime = true;
        if (reply == m_reply)
            reply->abort();
    });
    wholeAnswer->start(m_timeoutMs);
    auto sslErrors = std::make_shared<QList<QSslError>>();
    auto peer = std::make_shared<QSslCertificate>();
    connect(reply, &QNetworkReply::sslErrors, this, [reply, sslErrors, peer](const QList<QSslError>& errors) {
        *sslErrors = errors;
        *peer = reply->sslConfiguration().peerCertificate();
    });
    // Copied so that a setTimeout() call during the check does not change the seconds named in the
    // cause.
    const int timeoutMs = m_timeoutMs;
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, url, sslErrors, peer, timeoutMs, overLimit, overTime, maxBody] {
                // Comes before the test for a stale reply, so that superseded and aborted replies
                // are freed too.
                reply->deleteLater();
                if (reply != m_reply)
                    return;
                // Cleared before finished() is emitted, so a listener sees running() as false and
                // may call start() at once.
                m_reply = nullptr;
                // The flags outrank the reply's own error, since both stops go through
                // reply->abort() and would otherwise look alike. Too long an answer ends as
                // Unreachable, too slow a one as Cancelled.
                const QNetworkReply::NetworkError error = *overLimit  ? QNetworkReply::UnknownContentError
                                                          : *overTime ? QNetworkReply::OperationCanceledError
                                                                      : reply->error();
                Failure failure{error,
                                reply->errorString(),
                                reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                                *sslErrors,
                                peer->isNull() ? reply->sslConfiguration().peerCertificate() : *peer,
                                *overLimit ? maxBody : 0};
                const QString cause = causeOf(failure, url, timeoutMs);
                if (error == QNetworkReply::NoError)
                    emit finished(Outcome::Reachable, cause);
                else if (error == QNetworkReply::OperationCanceledError)
                    emit finished(Outcome::Cancelled, cause);
                else if (error == QNetworkReply::SslHandshakeFailedError ||
                         error == QNetworkReply::InsecureRedirectError)
                    emit finished(Outcome::SecurityError, cause);
                else
                    emit finished(Outcome::Unreachable, cause);
            });
    return true;
}

void ServerStatusCheck::abort() {
    if (QNetworkReply* reply = m_reply) {
        // Cleared before the reply is aborted: abort() emits finished() straight away, and the
        // handler must already see a reply that is not current so that it stays silent.
        m_reply = nullptr;
        reply->abort();
    }
}
