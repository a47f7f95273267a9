/*
 * Starts a modem's monitor for one line, or joins the line to the monitor the other line has or is
 * starting. A request goes out under a token from beginStart(); its reply or fault first ends that
 * start and later settles the other line if it was waiting for it. What a waiting line needs is
 * kept in the session's LineRun, because ip, lineIdx and the token belong to one command object.
 */
#include "commands/StartMonitoringCommand.h"

#include "business/SpectrumDelegate.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/MonitoringResultEvent.h"
#include "events/getData/StartMonitoringEvent.h"
#include "events/getData/StopMonitoringEvent.h"
#include "events/getData/UpdateProfileEvent.h"
#include "model/SpectrumModel.h"

namespace {
qint32 lineOf(const BaseEvent& e) {
    if (auto* s = dynamic_cast<const StartMonitoringEvent*>(&e))
        return s->lineIdx;
    if (auto* f = dynamic_cast<const FetchDataEvent*>(&e))
        return f->lineIdx;
    if (auto* u = dynamic_cast<const UpdateProfileEvent*>(&e))
        return u->lineIdx;
    if (auto* t = dynamic_cast<const StopMonitoringEvent*>(&e))
        return t->lineIdx;
    return 0;
}
} // namespace

StartMonitoringCommand::StartMonitoringCommand() : appModel(SpectrumModel::getInstance()) {}
StartMonitoringCommand::~StartMonitoringCommand() = default;

QString StartMonitoringCommand::trackingKey(const BaseEvent& event) const {
    return commandClass() + QLatin1Char('#') + QString::number(lineOf(event));
}

ModemOptionsVO* StartMonitoringCommand::thisLine() const {
    return appModel->modemOption(lineIdx);
}
// (lineIdx + 1) % 2 swaps the lines: 0 gives 1 and 1 gives 0.
ModemOptionsVO* StartMonitoringCommand::otherLine() const {
    return appModel->modemOption((lineIdx + 1) % 2);
}

// Without the empty test, two lines that have no address would count as sharing one.
bool StartMonitoringCommand::otherLineShares() const {
    return !ip.isEmpty() && otherLine()->runningIP() == ip;
}

bool StartMonitoringCommand::linesShare() const {
    const QString a = appModel->modemAOption()->runningIP();
    return !a.isEmpty() && a == appModel->modemBOption()->runningIP();
}

bool StartMonitoringCommand::lineStillRuns(const ModemOptionsVO* line) const {
    return line->isTurnOn() && line->runningIP() == ip;
}

SpectrumDelegate& StartMonitoringCommand::delegate() {
    if (!m_delegate)
        m_delegate = std::make_unique<SpectrumDelegate>(shared_from_this());
    return *m_delegate;
}

void StartMonitoringCommand::raiseMonitoringResult(const QString& type) {
    if (type == MonitoringResultEvent::SUCCESS)
        session().restartHold(lineIdx);
    cEventDispatcher().dispatchEvent(std::make_shared<MonitoringResultEvent>(type, ip, lineIdx));
}

void StartMonitoringCommand::executeCommand(const std::shared_ptr<BaseEvent>& event) {
    const auto* e = dynamic_cast<const StartMonitoringEvent*>(event.get());
    if (!e)
        return;
    ip = e->ip;
    lineIdx = e->lineIdx;
    // Stored even when the start is shared below, because a later re-login starts the line again
    // from these values.
    lineRun(lineIdx).profile = e->profile;
    lineRun(lineIdx).timeout = e->timeout;
    const bool otherStartOutstanding = session().startOutstanding((lineIdx + 1) % 2, ip);
    // Only a monitor that runs or is being started can be shared; otherwise this line starts its own.
    if (otherLineShares() && (otherLine()->monitorSuccess() || otherStartOutstanding)) {
        MonitoringSession::LineRun& run = lineRun(lineIdx);
        // A running monitor leaves nothing to wait for. For one still being started, the address
        // is noted so that settleWaitingLine() in the command that sent it can find this line.
        if (otherLine()->monitorSuccess()) {
            run.waitingIp.clear();
        } else {
            run.waitingIp = ip;
            run.waitingProfile = e->profile;
            run.waitingTimeout = e->timeout;
        }
        // The flag is copied as it stands: true for a running monitor, false for one still being
        // started, which settleWaitingLine(true) sets later. SUCCESS is raised in both cases.
        thisLine()->setMonitorSuccess(otherLine()->monitorSuccess());
        raiseMonitoringResult(MonitoringResultEvent::SUCCESS);
        return;
    }
    // Taken before the request goes out, so that its answer has a token to end the start with.
    m_startToken = session().beginStart(lineIdx, ip);
    delegate().startMonitoring(*e);
}

void StartMonitoringCommand::endPendingStart() {
    session().endStart(lineIdx, m_startToken);
}

void StartMonitoringCommand::settleWaitingLine(bool started) {
    const int other = (lineIdx + 1) % 2;
    MonitoringSession::LineRun& run = lineRun(other);
    if (run.waitingIp != ip)
        return;
    // Cleared before the dispatch below, so that the new start can record a wait of its own
    // without losing it here.
    run.waitingIp.clear();
    ModemOptionsVO* line = otherLine();
    // The waiting line may have been switched off, moved to another address or marked started
    // meanwhile; it then needs neither the flag nor a start.
    if (!lineStillRuns(line) || line->monitorSuccess())
        return;
    if (started) {
        line->setMonitorSuccess(true);
        return;
    }
    // The start it relied on failed: it gets one of its own, with its own alert if that fails too.
    cEventDispatcher().dispatchEvent(
        std::make_shared<StartMonitoringEvent>(ip, run.waitingProfile, run.waitingTimeout, other));
}

void StartMonitoringCommand::resultHandler(const RemoteResult& reply) {
    endPendingStart();
    // The sharing short-cut may have copied the flag before this start had succeeded; that line is
    // settled even when this one has been switched off meanwhile.
    settleWaitingLine(true);
    if (!lineStillRuns(thisLine()))
        return;
    thisLine()->setMonitorSuccess(true);
    // Any reply sets the flag, but only a real boolean true raises SUCCESS; a value of another
    // type that merely converts to true does not.
    if (reply.result.typeId() == QMetaType::Bool && reply.result.toBool())
        raiseMonitoringResult(MonitoringResultEvent::SUCCESS);
}

void StartMonitoringCommand::fault(const RemoteFault& info) {
    // The start must be ended before the other line is settled: settling may dispatch that line's
    // own start, which would otherwise find this one outstanding and wait on it again.
    endPendingStart();
    handleStartFault(info, true);
    settleWaitingLine(false);
}

void StartMonitoringCommand::handleStartFault(const RemoteFault& info, bool clearStartedFlag) {
    session().failLine(lineIdx, ip, info, clearStartedFlag);
}
