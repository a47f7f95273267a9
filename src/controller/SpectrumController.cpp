/*
 * Ties each request type to a factory for its command class, keyed by the event's type string. The
 * session has to exist before the first registration, because each factory takes its own shared
 * pointer to it at that moment. Commands for different requests therefore share state through the
 * session alone.
 */
#include "controller/SpectrumController.h"

#include "commands/FetchDataBCommand.h"
#include "commands/FetchDataCommand.h"
#include "commands/LoginCommand.h"
#include "commands/LogoutCommand.h"
#include "commands/MonitoringSession.h"
#include "commands/ReLoginCommand.h"
#include "commands/StartMonitoringCommand.h"
#include "commands/StopMonitoringCommand.h"
#include "commands/UpdateProfileCommand.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/StartMonitoringEvent.h"
#include "events/getData/StopMonitoringEvent.h"
#include "events/getData/UpdateProfileEvent.h"
#include "events/security/LogoutEvent.h"
#include "events/security/ReLoginEvent.h"
#include "events/security/UserAuthenticateEvent.h"

template <class C> void SpectrumController::addCommand(const QString& type) {
    // The registry makes commands without arguments; the session is handed over once made.
    m_registry.addCommand(type, [session = m_session] {
        // Each call makes a new command, so nothing held in a command carries over to the next
        // request.
        auto command = std::make_shared<C>();
        command->setSession(session);
        return command;
    });
}

SpectrumController::SpectrumController() : m_session(std::make_shared<MonitoringSession>()) {
    addCommand<StartMonitoringCommand>(StartMonitoringEvent::EVENT_START_MONITORING);
    addCommand<FetchDataCommand>(FetchDataEvent::EVENT_TYPE);
    addCommand<StopMonitoringCommand>(StopMonitoringEvent::EVENT_STOP_MONITORING);
    // Line B fetches under its own type: FetchDataEvent picks EVENT_TYPE_B when lineIdx is 1 and
    // EVENT_TYPE for any other index.
    addCommand<FetchDataBCommand>(FetchDataEvent::EVENT_TYPE_B);
    addCommand<LoginCommand>(UserAuthenticateEvent::USER_AUTHENTICATE);
    addCommand<LogoutCommand>(LogoutEvent::LOGOUT);
    addCommand<UpdateProfileCommand>(UpdateProfileEvent::EVENT_TYPE);
    addCommand<ReLoginCommand>(ReLoginEvent::RE_LOGIN);
}

SpectrumController::~SpectrumController() = default;
