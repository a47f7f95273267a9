#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A throw-away certificate authority and a server certificate it signed (for 127.0.0.1 and localhost),
// made with the openssl command-line tool into a temporary folder that lives as long as this object.
// On request also server certificates that a client must refuse, one fault each.
class TestCertificates {
public:
    enum class Server {
        Signed,        // signed by the CA, for 127.0.0.1 and localhost; the chain carries the CA
        SelfSigned,    // its own issuer, for 127.0.0.1 and localhost
        Expired,       // signed by the CA, valid only in January 2020
        WrongHost,     // signed by the CA, for other.example only
        UnknownIssuer, // signed by another CA that is never handed out; the chain has the leaf alone
    };

    TestCertificates() = default;
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    // False, with errorString(), when openssl is missing or fails.
    bool create();
    QString errorString() const { return m_error; }

    QString caCertificatePath() const;
    QSslCertificate caCertificate() const;
    // Server side TLS: the server certificate, the CA above it and the private key.
    QSslConfiguration serverConfiguration() const { return serverConfiguration(Server::Signed); }
    // Makes the certificate of `kind` on first use; a null configuration (and errorString()) on failure.
    QSslConfiguration serverConfiguration(Server kind);
    QSslConfiguration serverConfiguration(Server kind) const;
    QSslCertificate serverCertificate(Server kind) const;

private:
    bool runOpenssl(const QStringList& arguments);
    bool makeServer(Server kind);
    static QString baseName(Server kind);
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_error;
};

} // namespace testsupport
