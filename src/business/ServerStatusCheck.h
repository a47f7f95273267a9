#pragma once

#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// Asks a server's status address whether it runs, before signing in there. One check at a time: a
// new one, or abort(), ends the one before without an answer. Each outcome comes with its cause in
// words, for the user to act on.
class ServerStatusCheck : public QObject {
    Q_OBJECT

public:
    // Cancelled: the request was ended before an answer (its time-out, or the network went away).
    enum class Outcome { Reachable, SecurityError, Unreachable, Cancelled };
    Q_ENUM(Outcome)

    // How long the whole check may take, from the request to the answer's last byte, before it counts
    // as an input/output error.
    static constexpr int TIMEOUT_MS = 30000;
    // The body of the answer is not looked at: it is dropped as it arrives, so memory stays small
    // whatever its size. An answer longer than this (declared or sent) is no status answer and would
    // hold the check for as long as the server cares to send: the check stops and fails.
    static constexpr qint64 DEFAULT_MAX_BODY_BYTES = qint64(64) * 1024 * 1024;

    // What went wrong, as the network layer reported it.
    struct Failure {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorString;
        int httpStatus = 0;
        QString httpReason;
        QList<QSslError> sslErrors;
        // The server's own certificate, when the handshake got that far.
        QSslCertificate peerCertificate;
        // Set when the answer went past the body limit (its value); the check stopped reading.
        qint64 bodyLimit = 0;
    };

    explicit ServerStatusCheck(QObject* parent = nullptr);

    // False when no request could be sent for `url`.
    bool start(const QString& url);
    void abort();
    bool running() const { return m_reply != nullptr; }
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    void setMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }
    qint64 maxBodyBytes() const { return m_maxBodyBytes; }

    // One line that says why a check of `url` failed; empty when nothing failed.
    static QString causeOf(const Failure& failure, const QUrl& url, int timeoutMs);
    // Why `url` cannot be asked at all; empty when it can.
    static QString unusableAddressCause(const QString& host, const QString& port);
    // "AB:CD:..." over the certificate's DER bytes.
    static QString sha256Fingerprint(const QSslCertificate& certificate);

signals:
    void finished(ServerStatusCheck::Outcome outcome, const QString& cause);

private:
    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
    int m_timeoutMs = TIMEOUT_MS;
    qint64 m_maxBodyBytes = DEFAULT_MAX_BODY_BYTES;
};
