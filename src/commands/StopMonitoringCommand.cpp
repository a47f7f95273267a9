/*
 * Switches the line's success flag off at once, then asks for a stop only if the other line does
 * not share the modem. A true reply and a fault raise the same STOP_SUCCESS.
 */
#include "commands/StopMonitoringCommand.h"

#include "business/SpectrumDelegate.h"
#include "events/getData/MonitoringResultEvent.h"
#include "events/getData/StopMonitoringEvent.h"
#include "vo/ModemOptionsVO.h"

void StopMonitoringCommand::executeCommand(const std::shared_ptr<BaseEvent>& event) {
    const auto* e = dynamic_cast<const StopMonitoringEvent*>(event.get());
    if (!e)
        return;
    ip = e->ip;
    lineIdx = e->lineIdx;
    thisLine()->setMonitorSuccess(false);
    if (otherLineShares())
        return;
    delegate().stopMonitoring(ip);
}

void StopMonitoringCommand::resultHandler(const RemoteResult& reply) {
    // A reply that is false or no bool raises nothing.
    if (reply.result.typeId() == QMetaType::Bool && reply.result.toBool())
        raiseMonitoringResult(MonitoringResultEvent::STOP_SUCCESS);
}

void StopMonitoringCommand::fault(const RemoteFault&) {
    raiseMonitoringResult(MonitoringResultEvent::STOP_SUCCESS);
}
