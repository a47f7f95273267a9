/*
 * Starts monitoring for one of two lines and lets a line reuse the other's monitor when both run
 * the same address. The per-line LineRun records outlive the commands and carry pending starts,
 * waiting lines and run counts between them. A start either shares and reports at once, or goes to
 * the server and is finished by resultHandler() or fault(), which also settle a line that was
 * waiting on it. Fetch and re-login commands build on the same helpers and records.
 */
#include "commands/StartMonitoringCommand.h"

#include "business/SpectrumDelegate.h"
#include "commands/ReLoginCommand.h"
#include "events/ShowAlertEvent.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/MonitoringResultEvent.h"
#include "events/getData/StartMonitoringEvent.h"
#include "events/getData/StopMonitoringEvent.h"
#include "events/getData/UpdateProfileEvent.h"
#include "model/SpectrumModel.h"
#include "utils/ResourceUtils.h"

#include <array>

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

StartMonitoringCommand::LineRun& StartMonitoringCommand::lineRun(int line) {
    static std::array<LineRun, 2> runs;
    return runs[line == 1 ? 1 : 0];
}

void StartMonitoringCommand::resetLineRuns() {
    lineRun(0) = LineRun{};
    lineRun(1) = LineRun{};
    ReLoginCommand::resetRecovery();
}

StartMonitoringCommand::StartMonitoringCommand() : appModel(SpectrumModel::getInstance()) {}
StartMonitoringCommand::~StartMonitoringCommand() = default;

QString StartMonitoringCommand::trackingKey(const BaseEvent& event) const {
    // The suffix #0 or #1 gives each line its own entry; without it, a start for line B would
    // supersede the one line A is waiting for.
    return commandClass() + QLatin1Char('#') + QString::number(lineOf(event));
}

ModemOptionsVO* StartMonitoringCommand::thisLine() const {
    return appModel->modemOption(lineIdx);
}
ModemOptionsVO* StartMonitoringCommand::otherLine() const {
    return appModel->modemOption((lineIdx + 1) % 2);
}

bool StartMonitoringCommand::otherLineShares() const {
    // Without the empty check, two lines with no address would count as sharing a modem.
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
    // Created on first use, because shared_from_this() does not work until a shared_ptr owns the
    // command, which is not yet so in the constructor.
    if (!m_delegate)
        m_delegate = std::make_unique<SpectrumDelegate>(shared_from_this());
    return *m_delegate;
}

void StartMonitoringCommand::raiseMonitoringResult(const QString& type) {
    if (type == MonitoringResultEvent::SUCCESS) {
        LineRun& run = lineRun(lineIdx);
        // A fetch raised in epoch 3 finds 4 here and its reply is dropped. Both fields change
        // before the dispatch, so a fetch that a listener raises already belongs to the new run.
        ++run.epoch;
        run.takeLive = true;
    }
    cEventDispatcher().dispatchEvent(std::make_shared<MonitoringResultEvent>(type, ip, lineIdx));
}

void StartMonitoringCommand::executeCommand(const std::shared_ptr<BaseEvent>& event) {
    const auto* e = dynamic_cast<const StartMonitoringEvent*>(event.get());
    if (!e)
        return;
    ip = e->ip;
    lineIdx = e->lineIdx;
    // Kept so that a re-login can start the line again with the same settings.
    lineRun(lineIdx).profile = e->profile;
    lineRun(lineIdx).timeout = e->timeout;
    const int other = (lineIdx + 1) % 2;
    LineRun& otherRun = lineRun(other);
    const bool otherStartOutstanding = otherRun.pendingToken != 0 && otherRun.pendingIp == ip;
    // Only a monitor that runs or is being started can be shared; otherwise this line starts its own.
    if (otherLineShares() && (otherLine()->monitorSuccess() || otherStartOutstanding)) {
        LineRun& run = lineRun(lineIdx);
        // If the other monitor already runs, its flag is copied and nothing is left to wait for.
        // If it is only being started, the flag stays false and the waiting fields let
        // settleWaitingLine() finish the job once that start ends.
        if (otherLine()->monitorSuccess()) {
            run.waitingIp.clear();
        } else {
            run.waitingIp = ip;
            run.waitingProfile = e->profile;
            run.waitingTimeout = e->timeout;
        }
        thisLine()->setMonitorSuccess(otherLine()->monitorSuccess());
        raiseMonitoringResult(MonitoringResultEvent::SUCCESS);
        return;
    }
    static quint64 tokens = 0;
    // Tokens begin at 1 and are shared by both lines, leaving 0 to mean no pending start.
    m_startToken = ++tokens;
    lineRun(lineIdx).pendingIp = ip;
    lineRun(lineIdx).pendingToken = m_startToken;
    delegate().startMonitoring(*e);
}

void StartMonitoringCommand::endPendingStart() {
    LineRun& run = lineRun(lineIdx);
    // When a newer start has replaced token 7 with 8, the end of start 7 must leave the record
    // alone.
    if (m_startToken != 0 && run.pendingToken == m_startToken) {
        run.pendingToken = 0;
        run.pendingIp.clear();
    }
}

void StartMonitoringCommand::settleWaitingLine(bool started) {
    const int other = (lineIdx + 1) % 2;
    LineRun& run = lineRun(other);
    if (run.waitingIp != ip)
        return;
    // Cleared before anything is dispatched, so a waiting line is settled once per wait.
    run.waitingIp.clear();
    ModemOptionsVO* line = otherLine();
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
    // Only a boolean true raises the success event and begins a new epoch; other replies just set
    // the started flag.
    if (reply.result.typeId() == QMetaType::Bool && reply.result.toBool())
        raiseMonitoringResult(MonitoringResultEvent::SUCCESS);
}

void StartMonitoringCommand::fault(const RemoteFault& info) {
    // The order matters: the pending mark and the started flag are cleared before the waiting line
    // is restarted. Otherwise its new start would find this line apparently usable and share the
    // failed monitor again.
    endPendingStart();
    handleStartFault(info, true);
    settleWaitingLine(false);
}

// Also ends a line for failed fetches and failed re-logins, which set ip and lineIdx beforehand.
// Line index 1 is shown as Line2.
void StartMonitoringCommand::handleStartFault(const RemoteFault& info, bool clearStartedFlag) {
    const QString title = QStringLiteral("Error for Line") + QString::number(lineIdx + 1);
    // A fault for an address the line no longer runs must not stop a healthy monitor.
    if (!lineStillRuns(thisLine()))
        return;
    if (clearStartedFlag)
        thisLine()->setMonitorSuccess(false);
    auto& bus = cEventDispatcher();
    // With fault details, listeners get the FAIL event before the alert; without them there is no
    // code to report, and only the generic alert is raised.
    if (info.fault) {
        const QString code = info.fault->faultCode;
        bus.dispatchEvent(
            std::make_shared<MonitoringResultEvent>(MonitoringResultEvent::FAIL, ip, lineIdx, code));
        bus.dispatchEvent(std::make_shared<ShowAlertEvent>(
            ResourceUtils::messageOrKey(QStringLiteral("SystemMessages"), code), title));
        return;
    }
    bus.dispatchEvent(std::make_shared<ShowAlertEvent>(GENERIC_START_ERROR, title));
}
