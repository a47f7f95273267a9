#pragma once

#include "commands/StartMonitoringCommand.h"

// Stops monitoring a line's modem, unless the other line still watches it. A failed stop counts as
// stopped.
class StopMonitoringCommand : public StartMonitoringCommand {
public:
    void executeCommand(const std::shared_ptr<BaseEvent>& event) override;
    void resultHandler(const RemoteResult& reply) override;
    void fault(const RemoteFault& info) override;
};
