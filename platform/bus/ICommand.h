#pragma once

#include "bus/Event.h"

namespace bus {

// What the registry runs for each event of a registered type. A new object is made per event.
class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void execute(const EventPtr& event) = 0;
};

} // namespace bus
