/*
 * Turns remoting faults into error prompts on the event bus, through a single handler that
 * registers itself on construction.
 */
#include "utils/FaultEventHandler.h"

#include "bus/EventBus.h"
#include "events/ShowMobilePromptEvent.h"

#include <stdexcept>

namespace {
FaultEventHandler* s_instance = nullptr;
}

FaultEventHandler::FaultEventHandler() {
    // A second construction throws, whether the first came from getInstance or from a direct
    // constructor call.
    if (s_instance)
        throw std::logic_error("Only one FaultEventHandler instance should be instantiated");
    s_instance = this;
}

FaultEventHandler* FaultEventHandler::getInstance() {
    // The result of new needs no assignment, because the constructor stores this in s_instance.
    if (!s_instance)
        new FaultEventHandler();
    return s_instance;
}

QString FaultEventHandler::faultText(const std::optional<remoting::Fault>& fault) {
    if (!fault)
        return QStringLiteral("null");
    return QStringLiteral("FAULT: faultCode=\"") + fault->faultCode() + QStringLiteral("\" faultString=\"") +
           fault->faultString() + QStringLiteral("\" faultDetail=\"") + fault->faultDetail() +
           QStringLiteral("\"");
}

void FaultEventHandler::addFaultEvent(const std::optional<remoting::Fault>& fault) {
    bus::EventBus::instance().dispatchEvent(
        std::make_shared<ShowMobilePromptEvent>(faultText(fault), QStringLiteral("Error")));
}
