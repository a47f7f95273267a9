#pragma once

#include "remoting/Fault.h"

#include <QString>
#include <optional>

// The default fault handling: the fault becomes a prompt titled "Error" on the bus. Takes the
// remoting layer's fault record; a failure without one reads "null".
class FaultEventHandler {
public:
    FaultEventHandler();
    static FaultEventHandler* getInstance();

    void addFaultEvent(const std::optional<remoting::Fault>& fault);
    // The fault text form, shared by every place that shows a fault to the user.
    static QString faultText(const std::optional<remoting::Fault>& fault);
};
