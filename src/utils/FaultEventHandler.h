#pragma once

#include "business/RemoteReply.h"

#include <QString>

// The default fault handling: the fault becomes a prompt titled "Error" on the bus.
class FaultEventHandler {
public:
    FaultEventHandler();
    static FaultEventHandler* getInstance();

    void addFaultEvent(const RemoteFault& info);
    // The fault text form, shared by every place that shows a fault to the user.
    static QString faultText(const RemoteFault& info);
};
