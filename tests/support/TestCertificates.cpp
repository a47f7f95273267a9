/*
 * Builds test certificates by running the openssl tool in a temporary folder and hands them out as
 * Qt TLS objects. create() has to succeed first: it writes the CA pair that makeServer() later
 * signs with, and the "server" files that stand for Server::Signed. The other kinds are made on
 * demand by the non-const serverConfiguration(), which calls makeServer() and then reads the
 * result through the const overload. State passes between the steps as files in m_dir whose names
 * come from baseName(), while m_error keeps the text of a failed step.
 */
#include "TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>

namespace testsupport {

namespace {
// Options shared by the "req" calls: make a new P-256 key and, through -nodes, store it
// unencrypted. Without -nodes openssl would ask for a pass phrase, and the key could not be loaded
// without one.
const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                           QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

// Gives a null certificate when the file cannot be opened, so callers can test the result with
// isNull().
QSslCertificate readCertificate(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QSslCertificate();
    return QSslCertificate(&file, QSsl::Pem);
}
} // namespace

// Makes the CA first, then the server's key and signing request, then the signed certificate. The
// order matters because the last step reads ca.pem, ca.key and server.csr, and && stops at the
// first failure, so m_error describes the step that broke.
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
    // The signing request below carries a subject and no alternative names, so the address and
    // host name that clients check reach the certificate through this file.
    extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                     "basicConstraints=CA:FALSE\n"
                     "keyUsage=critical,digitalSignature,keyEncipherment\n"
                     "extendedKeyUsage=serverAuth\n");
    // Closing flushes the buffered text to disk before openssl, a separate process, reads it
    // through -extfile.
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

// Runs one openssl command to its end, blocking the caller. Returns true just for a normal exit
// with code 0; otherwise m_error is set.
bool TestCertificates::runOpenssl(const QStringList& arguments) {
    QProcess openssl;
    // openssl reports its problems on standard error; merging the channels lets the readAll()
    // below pick them up for the message.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start openssl: ") + openssl.errorString();
        return false;
    }
    // With its input closed, an openssl that asks a question reads end of file instead of waiting
    // for an answer until the timeout.
    openssl.closeWriteChannel();
    // waitForFinished() comes first because the exit status and code mean something only once the
    // process has ended. On a timeout of 60 seconds the QProcess destructor kills the child.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        // The first argument is the openssl subcommand, so the text reads like "openssl req
        // failed: ...". Passing both values to a single arg() call keeps percent signs in the
        // tool's output from being taken as placeholders.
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

// Gives the common stem of a kind's .key, .csr, .ext and .pem files. The stem for Signed has to
// match the names that create() writes, or the pair made there would not be found.
QString TestCertificates::baseName(Server kind) {
    switch (kind) {
    case Server::Signed:
        return QStringLiteral("server");
    case Server::SelfSigned:
        return QStringLiteral("self-signed");
    case Server::Expired:
        return QStringLiteral("expired");
    case Server::WrongHost:
        return QStringLiteral("wrong-host");
    case Server::UnknownIssuer:
        return QStringLiteral("unknown-issuer");
    }
    return QString();
}

// Makes the key and certificate of one kind. Needs the ca.pem and ca.key from create() for the
// kinds that our CA signs.
bool TestCertificates::makeServer(Server kind) {
    const QString name = baseName(kind);
    // The .pem file is the last product of each path, so its presence marks the kind as done.
    // After a successful create(), Signed returns here without running openssl again.
    if (QFile::exists(path(name + QStringLiteral(".pem"))))
        return true;
    const QString key = path(name + QStringLiteral(".key"));
    const QString csr = path(name + QStringLiteral(".csr"));
    const QString pem = path(name + QStringLiteral(".pem"));
    const QString ext = path(name + QStringLiteral(".ext"));
    QFile extensions(ext);
    if (!extensions.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write ") + ext;
        return false;
    }
    // The alternative name and the subject below change together for WrongHost, so neither of them
    // matches localhost or 127.0.0.1.
    extensions.write(kind == Server::WrongHost ? "subjectAltName=DNS:other.example\n"
                                               : "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    extensions.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    extensions.close();
    const QString subject =
        kind == Server::WrongHost ? QStringLiteral("/CN=other.example") : QStringLiteral("/CN=localhost");

    // A self-signed certificate needs no signing request and no CA: "req -x509" writes key and
    // certificate in one step. Its names are given with -addext, as the .ext file is read only by
    // the signing commands further down.
    if (kind == Server::SelfSigned)
        return runOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                          QStringList{QStringLiteral("-keyout"), key, QStringLiteral("-out"), pem,
                                      QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                      subject, QStringLiteral("-addext"),
                                      QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    if (!runOpenssl(QStringList{QStringLiteral("req")} + ecKey +
                    QStringList{QStringLiteral("-keyout"), key, QStringLiteral("-out"), csr,
                                QStringLiteral("-subj"), subject}))
        return false;

    QString caPem = path(QStringLiteral("ca.pem"));
    QString caKey = path(QStringLiteral("ca.key"));
    // Swaps in a second CA made on the spot. The shared signing step at the end then works
    // unchanged, but the issuer is not the one caCertificate() returns.
    if (kind == Server::UnknownIssuer) {
        caPem = path(QStringLiteral("other-ca.pem"));
        caKey = path(QStringLiteral("other-ca.key"));
        if (!runOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                        QStringList{QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), caPem,
                                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                    QStringLiteral("/CN=Nobody's test CA"), QStringLiteral("-addext"),
                                    QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                    QStringLiteral("-addext"),
                                    QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}))
            return false;
    }
    if (kind == Server::Expired) {
        // "x509 -days" takes no dates in the past; "ca" takes explicit ones.
        QFile config(path(QStringLiteral("ca.cnf")));
        if (!config.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write ") + config.fileName();
            return false;
        }
        // "ca" keeps its state in files named by this configuration. The policy asks for a common
        // name alone, which the request's subject supplies.
        config.write(
            QStringLiteral("[ca]\ndefault_ca=test\n[test]\ndatabase=%1\nnew_certs_dir=%2\nserial=%3\n"
                           "default_md=sha256\npolicy=any\n[any]\ncommonName=supplied\n")
                .arg(path(QStringLiteral("index.txt")), m_dir.path(), path(QStringLiteral("serial")))
                .toUtf8());
        config.close();
        QFile index(path(QStringLiteral("index.txt")));
        QFile serial(path(QStringLiteral("serial")));
        // "ca" expects both files to exist beforehand: an empty index means nothing has been
        // issued yet, and serial holds the next number in hexadecimal. Both are closed before
        // openssl starts, so the number is on disk by then.
        if (!index.open(QIODevice::WriteOnly) || !serial.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write the CA database");
            return false;
        }
        serial.write("1000\n");
        index.close();
        serial.close();
        // -batch suppresses the confirmation questions, which would find no input. The dates give
        // a validity from 1 to 31 January 2020, while the rest of the certificate stays sound,
        // leaving expiry as the one fault.
        return runOpenssl({QStringLiteral("ca"), QStringLiteral("-batch"), QStringLiteral("-notext"),
                           QStringLiteral("-config"), config.fileName(), QStringLiteral("-cert"), caPem,
                           QStringLiteral("-keyfile"), caKey, QStringLiteral("-in"), csr,
                           QStringLiteral("-out"), pem, QStringLiteral("-startdate"),
                           QStringLiteral("20200101000000Z"), QStringLiteral("-enddate"),
                           QStringLiteral("20200131000000Z"), QStringLiteral("-extfile"), ext});
    }
    return runOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr,
                       QStringLiteral("-CA"), caPem, QStringLiteral("-CAkey"), caKey,
                       QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-extfile"), ext, QStringLiteral("-out"), pem});
}

QSslCertificate TestCertificates::serverCertificate(Server kind) const {
    return readCertificate(path(baseName(kind) + QStringLiteral(".pem")));
}

// std::as_const picks the const overload; a plain call would choose this method again and recurse
// without end.
QSslConfiguration TestCertificates::serverConfiguration(Server kind) {
    if (!makeServer(kind))
        return QSslConfiguration();
    return std::as_const(*this).serverConfiguration(kind);
}

// Assembles the configuration from files already on disk and makes nothing itself, so kinds other
// than Signed must have been made through the non-const overload before.
QSslConfiguration TestCertificates::serverConfiguration(Server kind) const {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> chain{serverCertificate(kind)};
    // The server's own certificate goes first and its issuer after it, as TLS expects. SelfSigned
    // has no separate issuer, and UnknownIssuer leaves its CA out.
    if (kind == Server::Signed || kind == Server::Expired || kind == Server::WrongHost)
        chain << caCertificate();
    tls.setLocalCertificateChain(chain);
    QFile keyFile(path(baseName(kind) + QStringLiteral(".key")));
    // The algorithm has to agree with ecKey; changing the key type there means changing QSsl::Ec
    // here too.
    if (keyFile.open(QIODevice::ReadOnly))
        tls.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
    // On the server side this means that no certificate is asked of the client.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

} // namespace testsupport
