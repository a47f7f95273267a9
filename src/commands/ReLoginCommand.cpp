/*
 * Logs in again after a lost session and then settles both lines. The event leads to one
 * authenticateAgain() call; its reply, its fault or a refusal to send it ends in restartLines() or
 * failLines(). Each of the three entry points does nothing unless the session is signing in, and
 * both endings call recoveryEnded() before they touch a line.
 */
#include "commands/ReLoginCommand.h"

#include "business/SpectrumDelegate.h"
#include "commands/MonitoringSession.h"
#include "events/getData/StartMonitoringEvent.h"
#include "events/security/ReLoginEvent.h"
#include "model/SpectrumModel.h"
#include "utils/Truthy.h"

ReLoginCommand::ReLoginCommand() = default;
ReLoginCommand::~ReLoginCommand() = default;

SpectrumDelegate& ReLoginCommand::delegate() {
    // Made on first use, because shared_from_this() cannot be called in the constructor, before a
    // shared_ptr owns the command.
    if (!m_delegate)
        m_delegate = std::make_unique<SpectrumDelegate>(shared_from_this());
    return *m_delegate;
}

void ReLoginCommand::executeCommand(const std::shared_ptr<BaseEvent>& event) {
    if (!dynamic_cast<const ReLoginEvent*>(event.get()))
        return;
    if (!session().isSigningIn())
        return;
    // A false return counts as a failed login at once, and the lines fail with the fault the
    // session was lost with.
    if (!delegate().authenticateAgain())
        failLines(RemoteFault{session().lostWith()});
}

void ReLoginCommand::resultHandler(const RemoteResult& reply) {
    if (!session().isSigningIn())
        return;
    if (isTruthy(reply.result))
        restartLines();
    else
        failLines(RemoteFault{session().lostWith()});
}

void ReLoginCommand::fault(const RemoteFault& info) {
    if (!session().isSigningIn())
        return;
    failLines(info);
}

void ReLoginCommand::restartLines() {
    MonitoringSession& s = session();
    s.recoveryEnded();
    // Line A first: line B on the same modem then shares its start.
    for (int line = 0; line < 2; ++line) {
        const ModemOptionsVO* option = s.model().modemOption(line);
        const QString address = option->runningIP();
        if (!option->isTurnOn() || address.isEmpty())
            continue;
        // The profile and timeout come from the session, where StartMonitoringCommand keeps those
        // of a line's start.
        const MonitoringSession::LineRun& run = s.line(line);
        cEventDispatcher().dispatchEvent(
            std::make_shared<StartMonitoringEvent>(address, run.profile, run.timeout, line));
    }
}

void ReLoginCommand::failLines(const RemoteFault& info) {
    MonitoringSession& s = session();
    s.recoveryEnded();
    for (int line = 0; line < 2; ++line) {
        const ModemOptionsVO* option = s.model().modemOption(line);
        if (!option->isTurnOn() || option->runningIP().isEmpty())
            continue;
        s.failLine(line, option->runningIP(), info, true);
    }
}
