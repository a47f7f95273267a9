/*
 * Builds a server's QSslConfiguration from two PEM files, or returns an empty optional with the
 * reason in *error. The certificates are read and parsed before the key file is opened, and the
 * first failure ends the load. The caller must pass a valid error pointer; it is written only on
 * failure.
 */
#include "TlsFiles.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

namespace sim {

namespace {

constexpr qint64 MaxPemSize = 1024 * 1024;

std::optional<QByteArray> readSmallFile(const QString& fileName, QString* error) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString());
        return std::nullopt;
    }
    // Checked before reading, so an oversized file is not pulled into memory; exactly 1 MiB still
    // passes.
    if (file.size() > MaxPemSize) {
        *error = QStringLiteral("%1 is too large for a PEM file").arg(fileName);
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

std::optional<QSslConfiguration> TlsFiles::load(const QString& certificateFile, const QString& keyFile,
                                                QString* error) {
    const std::optional<QByteArray> certificates = readSmallFile(certificateFile, error);
    if (!certificates)
        return std::nullopt;
    const QList<QSslCertificate> chain = QSslCertificate::fromData(*certificates, QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull()) {
        *error = QStringLiteral("%1 holds no PEM certificate").arg(certificateFile);
        return std::nullopt;
    }
    const std::optional<QByteArray> keyBytes = readSmallFile(keyFile, error);
    if (!keyBytes)
        return std::nullopt;
    QSslKey key;
    // QSslKey has to be told the algorithm, so each is tried until one yields a key. No passphrase
    // is given, so an encrypted key fails all three.
    for (QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        key = QSslKey(*keyBytes, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            break;
    }
    if (key.isNull()) {
        *error = QStringLiteral("%1 holds no unencrypted PEM private key (RSA, EC or DSA)").arg(keyFile);
        return std::nullopt;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    // A server that asks no client certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

} // namespace sim
