/*
 * Runs the simulator as a child process and finds out where it listens. The public start calls
 * differ in whether PEM files are written first; they meet in launch(), which sets up the password
 * source, starts the process and reads its stdout until a line names the port. That port and the
 * secure flag then make up origin(), so the URLs mean something after a successful start. When the
 * ready line does not come, the collected output goes into the error text and the child is
 * stopped.
 */
#include "SimServer.h"

#include "TestCertificates.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslKey>
#include <csignal>
#include <sys/prctl.h>

namespace simtest {

SimServer::SimServer() {
    // Base 36 keeps the 64 random bits to digits and lower-case letters, which fit an environment
    // variable or a one-line file without quoting.
    const quint64 random = QRandomGenerator::system()->generate64();
    m_password = QStringLiteral("pw-") + QString::number(random, 36);
}

SimServer::~SimServer() {
    stop();
}

QString SimServer::executable() {
    return QStringLiteral(AMBRELIX_SIM_PATH);
}

QString SimServer::origin() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_secure ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port);
}

bool SimServer::start(const QStringList& options) {
    m_secure = false;
    return launch(options);
}

bool SimServer::startTls(const testsupport::TestCertificates& certificates, const QStringList& options) {
    return launchTls(certificates.serverConfiguration(), options);
}

bool SimServer::startTls(testsupport::TestCertificates& certificates,
                         testsupport::TestCertificates::Server kind, const QStringList& options) {
    const QSslConfiguration tls = certificates.serverConfiguration(kind);
    // A null certificate means that this kind could not be made; the reason is taken over so that
    // errorString() explains the failure.
    if (tls.localCertificate().isNull()) {
        m_error = certificates.errorString();
        return false;
    }
    return launchTls(tls, options);
}

bool SimServer::launchTls(const QSslConfiguration& tls, const QStringList& options) {
    // The simulator takes PEM files: the server certificate with its chain, and the key.
    QFile chain(m_files.filePath(QStringLiteral("server-chain.pem")));
    QFile key(m_files.filePath(QStringLiteral("server-key.pem")));
    if (!m_files.isValid() || !chain.open(QIODevice::WriteOnly) || !key.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write the certificate files");
        return false;
    }
    for (const QSslCertificate& certificate : tls.localCertificateChain())
        chain.write(certificate.toPem());
    key.write(tls.privateKey().toPem());
    // Closing flushes the write buffers; the child opens these files by name and must find them
    // complete.
    chain.close();
    key.close();
    m_secure = true;
    return launch(QStringList{QStringLiteral("--tls-cert"), chain.fileName(), QStringLiteral("--tls-key"),
                              key.fileName()} +
                  options);
}

bool SimServer::launch(const QStringList& options) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Values inherited from the developer's shell would otherwise reach the child and compete with
    // the chosen source.
    environment.remove(QStringLiteral("AMBRELIX_SIM_PASSWORD"));
    environment.remove(QStringLiteral("AMBRELIX_SIM_USER"));
    QStringList arguments{QStringLiteral("--user"), QString::fromLatin1(User)};
    switch (m_passwordSource) {
    case PasswordSource::Environment:
        environment.insert(QStringLiteral("AMBRELIX_SIM_PASSWORD"), m_password);
        break;
    case PasswordSource::File: {
        // The file object ends with this block, which flushes and closes it before the process
        // starts.
        QFile file(m_files.filePath(QStringLiteral("password")));
        if (!file.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write the password file");
            return false;
        }
        file.write(m_password.toUtf8() + "\n");
        arguments << QStringLiteral("--password-file") << file.fileName();
        break;
    }
    case PasswordSource::None:
        m_password.clear();
        break;
    }
    m_process.setProcessEnvironment(environment);
    // Stdout is searched for the ready line, while stderr is kept apart for the error text.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // A test killed by a time-out leaves no server behind.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(executable(), arguments + options);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(executable(), m_process.errorString());
        return false;
    }
    static const QRegularExpression ready(QStringLiteral("^listening on https?://127\\.0\\.0\\.1:(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (m_process.canReadLine() || m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            // Reads can split the output anywhere, so the match runs over everything collected so
            // far.
            m_banner += QString::fromLocal8Bit(m_process.readAll());
            const QRegularExpressionMatch match = ready.match(m_banner);
            if (match.hasMatch()) {
                m_port = quint16(match.captured(1).toUInt());
                if (m_passwordSource == PasswordSource::None) {
                    static const QRegularExpression printed(QStringLiteral("^password: (\\S+)$"),
                                                            QRegularExpression::MultilineOption);
                    m_password = printed.match(m_banner).captured(1);
                }
                return true;
            }
        }
        // A child that exits early, say over a bad option, ends the wait at once instead of after
        // ten seconds.
        if (m_process.state() != QProcess::Running)
            break;
    }
    m_error = QStringLiteral("the simulator did not come up: %1 %2")
                  .arg(m_banner, QString::fromLocal8Bit(m_process.readAllStandardError()));
    stop();
    return false;
}

void SimServer::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    // SIGTERM gives the child up to five seconds to leave by itself; SIGKILL follows.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

} // namespace simtest
