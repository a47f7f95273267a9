#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A throw-away certificate authority and a server certificate it signed (for 127.0.0.1 and localhost),
// made with the openssl command-line tool into a temporary folder that lives as long as this object.
class TestCertificates {
public:
    TestCertificates() = default;
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    // False, with errorString(), when openssl is missing or fails.
    bool create();
    QString errorString() const { return m_error; }

    QString caCertificatePath() const;
    QSslCertificate caCertificate() const;
    // Server side TLS: the server certificate, the CA above it and the private key.
    QSslConfiguration serverConfiguration() const;

private:
    bool runOpenssl(const QStringList& arguments);
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_error;
};

} // namespace testsupport
