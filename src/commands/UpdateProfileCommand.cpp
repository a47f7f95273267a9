/*
 * Sends a line's changed profile to its modem and reports a true reply as SUCCESS, provided the
 * line still runs that address.
 */
#include "commands/UpdateProfileCommand.h"

#include "business/SpectrumDelegate.h"
#include "events/getData/MonitoringResultEvent.h"
#include "events/getData/UpdateProfileEvent.h"

void UpdateProfileCommand::executeCommand(const std::shared_ptr<BaseEvent>& event) {
    const auto* e = dynamic_cast<const UpdateProfileEvent*>(event.get());
    if (!e)
        return;
    ip = e->ip;
    lineIdx = e->lineIdx;
    // Recorded before the reply, so the line's record holds what was last asked for.
    lineRun(lineIdx).profile = e->profile;
    delegate().updateProfile(e->ip, e->profile);
}

void UpdateProfileCommand::resultHandler(const RemoteResult& reply) {
    if (!lineStillRuns(thisLine()))
        return;
    if (reply.result.typeId() == QMetaType::Bool && reply.result.toBool())
        raiseMonitoringResult(MonitoringResultEvent::SUCCESS);
}

void UpdateProfileCommand::fault(const RemoteFault& info) {
    // False leaves the started flag alone.
    handleStartFault(info, false);
}
