/*
 * Keeps the run's list of extra certificate authorities and parses PEM files into candidates for
 * it. Reading a file does not trust its contents: the caller has to pass the certificates to
 * add(), after which all() and configuration() include them.
 */
#include "business/ExtraCertificateAuthorities.h"

#include <QFile>

namespace {
// Process-wide on purpose: the trust is the run's, like the system store it extends.
QList<QSslCertificate>& extras() {
    // Built on the first call, so it also exists for a caller that runs during static
    // initialisation.
    static QList<QSslCertificate> list;
    return list;
}
constexpr qint64 MAX_PEM_SIZE = 4 * 1024 * 1024;
} // namespace

namespace ExtraCertificateAuthorities {

void add(const QList<QSslCertificate>& certificates) {
    // Null certificates and ones already listed are skipped, so adding the same file twice changes
    // nothing.
    for (const QSslCertificate& c : certificates)
        if (!c.isNull() && !extras().contains(c))
            extras().append(c);
}

QList<QSslCertificate> all() {
    return extras();
}

void clear() {
    extras().clear();
}

std::optional<QSslConfiguration> configuration() {
    if (extras().isEmpty())
        return std::nullopt;
    // Works on a copy, leaving the process-wide default configuration unchanged.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(extras());
    return tls;
}

// `error` is written on every failure and must not be null; on success it is left as it was.
std::optional<QList<QSslCertificate>> readPemFile(const QString& fileName, QString* error) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString());
        return std::nullopt;
    }
    // Checked before readAll() so that a huge file is not loaded into memory; exactly 4194304
    // bytes still passes.
    if (file.size() > MAX_PEM_SIZE) {
        *error = QStringLiteral("%1 is too large for a certificate file").arg(fileName);
        return std::nullopt;
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty()) {
        *error = QStringLiteral("%1 holds no PEM certificate").arg(fileName);
        return std::nullopt;
    }
    return certificates;
}

} // namespace ExtraCertificateAuthorities
