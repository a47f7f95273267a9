#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <optional>

// Certificate authorities trusted for this run on top of the system's (the desktop's --ca-file), for
// the status check and every channel set alike. Only adds trust: certificates are still verified in
// full, host name included.
namespace ExtraCertificateAuthorities {
void add(const QList<QSslCertificate>& certificates);
QList<QSslCertificate> all();
void clear();

// The system's configuration with the extra authorities added; nullopt when there are none, so the
// caller keeps Qt's own default.
std::optional<QSslConfiguration> configuration();

// Every certificate of a PEM file; nullopt with `error` set when the file cannot be read, is too large
// for a certificate file or holds no certificate.
std::optional<QList<QSslCertificate>> readPemFile(const QString& fileName, QString* error);
} // namespace ExtraCertificateAuthorities
