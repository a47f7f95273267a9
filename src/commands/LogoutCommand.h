#pragma once

#include "commands/BaseCommand.h"

#include <memory>

class SpectrumDelegate;

// Signs out of the current channel set; a fault is shown as an alert.
class LogoutCommand : public BaseCommand {
public:
    LogoutCommand();
    ~LogoutCommand() override;
    void executeCommand(const std::shared_ptr<BaseEvent>& event) override;
    void resultHandler(const RemoteResult& reply) override;
    void fault(const RemoteFault& info) override;

private:
    std::unique_ptr<SpectrumDelegate> m_delegate;
};
