/*
 * Fills the command registry while the controller is constructed, tying each request type to one
 * command class, for monitoring, fetching, login and profile updates. The registry is private and
 * has no accessor, so a new request type has to be added in this constructor.
 */
#include "controller/SpectrumController.h"

#include "commands/FetchDataBCommand.h"
#include "commands/FetchDataCommand.h"
#include "commands/LoginCommand.h"
#include "commands/LogoutCommand.h"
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

SpectrumController::SpectrumController() {
    m_registry.addCommand<StartMonitoringCommand>(StartMonitoringEvent::EVENT_START_MONITORING);
    // FetchDataEvent has two types, each with a command of its own, so the type alone decides
    // which command serves a fetch.
    m_registry.addCommand<FetchDataCommand>(FetchDataEvent::EVENT_TYPE);
    m_registry.addCommand<StopMonitoringCommand>(StopMonitoringEvent::EVENT_STOP_MONITORING);
    m_registry.addCommand<FetchDataBCommand>(FetchDataEvent::EVENT_TYPE_B);
    m_registry.addCommand<LoginCommand>(UserAuthenticateEvent::USER_AUTHENTICATE);
    m_registry.addCommand<LogoutCommand>(LogoutEvent::LOGOUT);
    m_registry.addCommand<UpdateProfileCommand>(UpdateProfileEvent::EVENT_TYPE);
    m_registry.addCommand<ReLoginCommand>(ReLoginEvent::RE_LOGIN);
}
