#include "commands/LoginCommand.h"

#include "business/CallFailureCause.h"
#include "business/SpectrumDelegate.h"
#include "events/security/UserAuthenticateEvent.h"
#include "utils/Truthy.h"

LoginCommand::LoginCommand() = default;
LoginCommand::~LoginCommand() = default;

void LoginCommand::executeCommand(const std::shared_ptr<BaseEvent>& event) {
    const auto* e = dynamic_cast<const UserAuthenticateEvent*>(event.get());
    if (!e)
        return;
    // The delegate keeps only a weak reference to this command, so owning it here creates no
    // cycle.
    m_delegate = std::make_unique<SpectrumDelegate>(shared_from_this());
    m_delegate->authenticate(e->username, e->password);
}

void LoginCommand::resultHandler(const RemoteResult& reply) {
    report(isTruthy(reply.result));
}

void LoginCommand::fault(const RemoteFault& info) {
    report(false, CallFailureCause::forSignIn(info.fault));
}

void LoginCommand::report(bool success, const QString& cause) {
    auto event = std::make_shared<UserAuthenticateEvent>(
        success ? UserAuthenticateEvent::SUCCESS : UserAuthenticateEvent::FAILURE, QString(""), QString(""));
    event->cause = cause;
    cEventDispatcher().dispatchEvent(event);
}
