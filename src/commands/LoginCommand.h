#pragma once

#include "commands/BaseCommand.h"

#include <QString>
#include <memory>

class SpectrumDelegate;

// Signs in on the current strategy's channel set and reports the outcome on the bus.
class LoginCommand : public BaseCommand {
public:
    LoginCommand();
    ~LoginCommand() override;
    void executeCommand(const std::shared_ptr<BaseEvent>& event) override;
    void resultHandler(const RemoteResult& reply) override;
    void fault(const RemoteFault& info) override;

private:
    void report(bool success, const QString& cause = QString());
    std::unique_ptr<SpectrumDelegate> m_delegate;
};
