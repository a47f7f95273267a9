#include "TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>

namespace testsupport {

namespace {
const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                           QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

QSslCertificate readCertificate(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QSslCertificate();
    return QSslCertificate(&file, QSsl::Pem);
}
} // namespace

bool TestCertificates::create() {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return false;
    }
    QFile extensions(path(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write ") + extensions.fileName();
        return false;
    }
    extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                     "basicConstraints=CA:FALSE\n"
                     "keyUsage=critical,digitalSignature,keyEncipherment\n"
                     "extendedKeyUsage=serverAuth\n");
    extensions.close();

    return runOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                      QStringList{QStringLiteral("-keyout"), path(QStringLiteral("ca.key")),
                                  QStringLiteral("-out"), path(QStringLiteral("ca.pem")),
                                  QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                  QStringLiteral("/CN=Throw-away test CA"), QStringLiteral("-addext"),
                                  QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                  QStringLiteral("-addext"),
                                  QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}) &&
           runOpenssl(QStringList{QStringLiteral("req")} + ecKey +
                      QStringList{QStringLiteral("-keyout"), path(QStringLiteral("server.key")),
                                  QStringLiteral("-out"), path(QStringLiteral("server.csr")),
                                  QStringLiteral("-subj"), QStringLiteral("/CN=localhost")}) &&
           runOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                       path(QStringLiteral("server.csr")), QStringLiteral("-CA"),
                       path(QStringLiteral("ca.pem")), QStringLiteral("-CAkey"),
                       path(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                       extensions.fileName(), QStringLiteral("-out"), path(QStringLiteral("server.pem"))});
}

bool TestCertificates::runOpenssl(const QStringList& arguments) {
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start openssl: ") + openssl.errorString();
        return false;
    }
    openssl.closeWriteChannel();
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1 failed: %2")
                      .arg(arguments.value(0), QString::fromLocal8Bit(openssl.readAll()));
        return false;
    }
    return true;
}

QString TestCertificates::caCertificatePath() const {
    return path(QStringLiteral("ca.pem"));
}

QSslCertificate TestCertificates::caCertificate() const {
    return readCertificate(caCertificatePath());
}

QSslConfiguration TestCertificates::serverConfiguration() const {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain({readCertificate(path(QStringLiteral("server.pem"))), caCertificate()});
    QFile keyFile(path(QStringLiteral("server.key")));
    if (keyFile.open(QIODevice::ReadOnly))
        tls.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

} // namespace testsupport
