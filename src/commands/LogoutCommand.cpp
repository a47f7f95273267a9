#include "commands/LogoutCommand.h"

#include "business/SpectrumDelegate.h"
#include "events/security/LogoutEvent.h"
#include "utils/AlertPresenter.h"
#include "utils/FaultEventHandler.h"
#include "utils/Truthy.h"

LogoutCommand::LogoutCommand() = default;
LogoutCommand::~LogoutCommand() = default;

void LogoutCommand::executeCommand(const std::shared_ptr<BaseEvent>&) {
    m_delegate = std::make_unique<SpectrumDelegate>(shared_from_this());
    m_delegate->logout();
}

// A reply that arrives but is not truthy is a failure without an alert; the alert belongs to
// faults alone.
void LogoutCommand::resultHandler(const RemoteResult& reply) {
    cEventDispatcher().dispatchEvent(
        std::make_shared<LogoutEvent>(isTruthy(reply.result) ? LogoutEvent::SUCCESS : LogoutEvent::FAILURE));
}

void LogoutCommand::fault(const RemoteFault& info) {
    if (AlertPresenter* alerts = AlertPresenter::current())
        alerts->showAlert(QStringLiteral("Error: ") + FaultEventHandler::faultText(info.fault),
                          QStringLiteral("LogoutCommand"));
    // The sign-out has ended: the form waiting for it must stop looking busy (OK stays disabled).
    cEventDispatcher().dispatchEvent(std::make_shared<LogoutEvent>(LogoutEvent::FAILURE));
}
