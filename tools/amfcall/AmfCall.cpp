/*
 * Runs ping, login and call against one endpoint by turning an asynchronous remoting token into a
 * process exit code. Each command first has prepare() build the channel set, then passes its token
 * to await(), which spins a local event loop until a result or fault arrives. A call with a user
 * name signs in first on the same channel set that the remote object then uses. A QCoreApplication
 * must exist before these methods run, since the waiting is done by a Qt event loop.
 */
#include "AmfCall.h"

#include "OutcomeJson.h"
#include "PasswordPrompt.h"
#include "remoting/AsyncToken.h"
#include "remoting/Channel.h"
#include "remoting/ChannelSet.h"
#include "remoting/FaultEvent.h"
#include "remoting/RemoteObject.h"
#include "remoting/Responder.h"
#include "remoting/ResultEvent.h"

#include <QEventLoop>
#include <QFile>
#include <QSslCertificate>
#include <QTextStream>

namespace {
// Opens stdout on first use and keeps the one QFile for the whole process, so successive outcomes
// share a buffer and position.
QFile& standardOutput() {
    static QFile out;
    if (!out.isOpen())
        out.open(stdout, QIODevice::WriteOnly);
    return out;
}

void complain(const QString& message) {
    QTextStream(stderr) << "amfcall: " << message << '\n';
}
} // namespace

AmfCall::AmfCall(Options options) : m_options(std::move(options)) {}

bool AmfCall::prepare() {
    if (m_options.endpoint.isEmpty()) {
        complain(QStringLiteral("--endpoint URL is required"));
        return false;
    }
    m_channelSet = remoting::ChannelSet::forEndpoint(m_options.endpoint, m_options.channelId);
    m_channelSet->setRequestTimeout(m_options.timeoutMs);
    m_channelSet->setMaxReplyBytes(m_options.maxReplyBytes);
    m_channelSet->channel().setConnectTimeout(m_options.timeoutMs);
    m_channelSet->channel().setHttpIdleTimeout(m_options.timeoutMs);
    // An empty list covers a missing file as well as one without a PEM certificate, so either one
    // stops the command before a request is sent.
    for (const QString& file : m_options.caFiles) {
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(file, QSsl::Pem);
        if (certificates.isEmpty()) {
            complain(QStringLiteral("no PEM certificate in %1").arg(file));
            return false;
        }
        m_channelSet->addTrustedCaCertificates(certificates);
    }
    return true;
}

int AmfCall::await(const std::shared_ptr<remoting::AsyncToken>& token, bool quietOnResult) {
    QEventLoop loop;
    int status = 1;
    // Both lambdas capture loop and status by reference, which holds because this frame stays
    // inside exec() until one of them quits the loop.
    token->addResponder(remoting::Responder::create(
        [&](const remoting::ResultEvent& event) {
            status = 0;
            if (!quietOnResult)
                OutcomeJson::writeResult(standardOutput(), event);
            loop.quit();
        },
        [&](const remoting::FaultEvent& event) {
            status = 1;
            OutcomeJson::writeFault(standardOutput(), event);
            loop.quit();
        }));
    // The request time-out bounds the wait: every call ends in a result or a fault.
    loop.exec();
    return status;
}

int AmfCall::ping() {
    if (!prepare())
        return 2;
    return await(m_channelSet->ping());
}

std::optional<int> AmfCall::signIn(bool printResult) {
    const std::optional<QString> password = PasswordPrompt::read(m_options.user);
    if (!password) {
        complain(QStringLiteral("no password: set %1 or run on a terminal")
                     .arg(QString::fromLatin1(PasswordPrompt::EnvironmentVariable)));
        return 2;
    }
    // Before a call the login result stays unprinted, so stdout carries only the call's own
    // outcome; a login fault is still printed and ends the command with 1.
    const int status = await(m_channelSet->login(m_options.user, *password), !printResult);
    if (status != 0)
        return status;
    return std::nullopt;
}

int AmfCall::login() {
    if (m_options.user.isEmpty()) {
        complain(QStringLiteral("login needs --user NAME"));
        return 2;
    }
    if (!prepare())
        return 2;
    return signIn(true).value_or(0);
}

int AmfCall::call(const QString& destination, const QString& operation, const QVariantList& arguments) {
    if (!prepare())
        return 2;
    if (!m_options.user.isEmpty()) {
        if (const std::optional<int> failed = signIn(false))
            return *failed;
    }
    remoting::RemoteObject remote(destination);
    remote.setChannelSet(m_channelSet);
    remote.setRequestTimeout(m_options.timeoutMs);
    return await(remote.call(operation, arguments));
}
