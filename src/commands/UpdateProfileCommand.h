#pragma once

#include "commands/StartMonitoringCommand.h"

// Sends a running line's new analysis profile; success is treated like a start.
class UpdateProfileCommand : public StartMonitoringCommand {
public:
    void executeCommand(const std::shared_ptr<BaseEvent>& event) override;
    void resultHandler(const RemoteResult& reply) override;
    void fault(const RemoteFault& info) override;
};
