#include "commands/StartMonitoringCommand.h"

#include "business/SpectrumDelegate.h"
#include "events/ShowAlertEvent.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/MonitoringResultEvent.h"
#include "events/getData/StartMonitoringEvent.h"
#include "events/getData/StopMonitoringEvent.h"
#include "events/getData/UpdateProfileEvent.h"
#include "model/SpectrumModel.h"
#include "utils/ResourceUtils.h"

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
ModemOptionsVO* StartMonitoringCommand::otherLine() const {
    return appModel->modemOption((lineIdx + 1) % 2);
}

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
    cEventDispatcher().dispatchEvent(std::make_shared<MonitoringResultEvent>(type, ip, lineIdx));
}

void StartMonitoringCommand::executeCommand(const std::shared_ptr<BaseEvent>& event) {
    const auto* e = dynamic_cast<const StartMonitoringEvent*>(event.get());
    if (!e)
        return;
    ip = e->ip;
    lineIdx = e->lineIdx;
    if (otherLineShares()) {
        thisLine()->setMonitorSuccess(otherLine()->monitorSuccess());
        raiseMonitoringResult(MonitoringResultEvent::SUCCESS);
        return;
    }
    delegate().startMonitoring(*e);
}

void StartMonitoringCommand::resultHandler(const RemoteResult& reply) {
    if (!lineStillRuns(thisLine()))
        return;
    thisLine()->setMonitorSuccess(true);
    // The sharing short-cut may have copied the flag before this start had succeeded.
    if (lineStillRuns(otherLine()))
        otherLine()->setMonitorSuccess(true);
    if (reply.result.typeId() == QMetaType::Bool && reply.result.toBool())
        raiseMonitoringResult(MonitoringResultEvent::SUCCESS);
}

void StartMonitoringCommand::fault(const RemoteFault& info) {
    handleStartFault(info, true);
}

void StartMonitoringCommand::handleStartFault(const RemoteFault& info, bool clearStartedFlag) {
    const QString title = QStringLiteral("Error for Line") + QString::number(lineIdx + 1);
    // A fault for an address the line no longer runs must not stop a healthy monitor.
    if (!lineStillRuns(thisLine()))
        return;
    if (clearStartedFlag)
        thisLine()->setMonitorSuccess(false);
    auto& bus = cEventDispatcher();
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
