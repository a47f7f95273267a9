#include "controller/SpectrumController.h"

#include "commands/FetchDataBCommand.h"
#include "commands/FetchDataCommand.h"
#include "commands/LoginCommand.h"
#include "commands/LogoutCommand.h"
#include "commands/ReLoginCommand.h"
#include "commands/StartMonitoringCommand.h"
#include "commands/StopMonitoringCommand.h"
#include "commands/UpdateProfileCommand.h"
#include "events/security/ReLoginEvent.h"

SpectrumController::SpectrumController() {
    m_registry.addCommand<StartMonitoringCommand>(EVENT_START_MONITORING);
    m_registry.addCommand<FetchDataCommand>(QStringLiteral("fetchData"));
    m_registry.addCommand<StopMonitoringCommand>(QStringLiteral("stopMonitoring"));
    m_registry.addCommand<FetchDataBCommand>(QStringLiteral("fetchDataB"));
    m_registry.addCommand<LoginCommand>(QStringLiteral("UserAuthenticate"));
    m_registry.addCommand<LogoutCommand>(QStringLiteral("logout"));
    m_registry.addCommand<UpdateProfileCommand>(QStringLiteral("updateProfile"));
    m_registry.addCommand<ReLoginCommand>(ReLoginEvent::RE_LOGIN);
}
