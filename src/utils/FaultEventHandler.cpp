#include "utils/FaultEventHandler.h"

#include "bus/EventBus.h"
#include "events/ShowMobilePromptEvent.h"

#include <stdexcept>

namespace {
FaultEventHandler* s_instance = nullptr;
}

FaultEventHandler::FaultEventHandler() {
    if (s_instance)
        throw std::logic_error("Only one FaultEventHandler instance should be instantiated");
    s_instance = this;
}

FaultEventHandler* FaultEventHandler::getInstance() {
    if (!s_instance)
        new FaultEventHandler();
    return s_instance;
}

QString FaultEventHandler::faultText(const RemoteFault& info) {
    if (!info.fault)
        return QStringLiteral("null");
    const Fault& f = *info.fault;
    return QStringLiteral("FAULT: faultCode=\"") + f.faultCode + QStringLiteral("\" faultString=\"") +
           f.faultString + QStringLiteral("\" faultDetail=\"") + f.faultDetail + QStringLiteral("\"");
}

void FaultEventHandler::addFaultEvent(const RemoteFault& info) {
    bus::EventBus::instance().dispatchEvent(
        std::make_shared<ShowMobilePromptEvent>(faultText(info), QStringLiteral("Error")));
}
