#pragma once

#include "TestCertificates.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace simtest {

// The simulated analysis server as a child process on 127.0.0.1 and a free port, with a fresh random
// password (handed over in the environment, never on the command line). Stopped when destroyed.
class SimServer {
public:
    static constexpr char User[] = "tester";
    // Where the simulator gets the password from; with None it makes one and prints it.
    enum class PasswordSource { Environment, File, None };

    SimServer();
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Before start(): Environment unless set.
    void setPasswordSource(PasswordSource source) { m_passwordSource = source; }

    // Plain HTTP, with extra command-line options. False with errorString() when it does not come up.
    bool start(const QStringList& options = {});
    // HTTPS with a server certificate signed by the test's own CA.
    bool startTls(const testsupport::TestCertificates& certificates, const QStringList& options = {});
    // HTTPS with the server certificate of `kind` (made on first use).
    bool startTls(testsupport::TestCertificates& certificates, testsupport::TestCertificates::Server kind,
                  const QStringList& options = {});
    void stop();

    QString errorString() const { return m_error; }
    // The password it accepts (with PasswordSource::None, the one it printed).
    const QString& password() const { return m_password; }
    quint16 port() const { return m_port; }
    bool isSecure() const { return m_secure; }
    // "http://127.0.0.1:PORT" or "https://..."
    QString origin() const;
    QString endpoint() const { return origin() + QStringLiteral("/ambrelix/messagebroker/amf"); }
    QString statusUrl() const { return origin() + QStringLiteral("/ambrelix/status"); }
    // What it wrote on stdout before it was ready.
    const QString& banner() const { return m_banner; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // All it wrote on stderr so far: with --verbose, one line per message it handled.
    QString log() {
        m_log += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_log;
    }

    static QString executable();

private:
    bool launch(const QStringList& arguments);
    bool launchTls(const QSslConfiguration& tls, const QStringList& options);

    QProcess m_process;
    QTemporaryDir m_files;
    QString m_password;
    QString m_banner;
    QString m_log;
    QString m_error;
    quint16 m_port = 0;
    bool m_secure = false;
    PasswordSource m_passwordSource = PasswordSource::Environment;
};

} // namespace simtest
