#pragma once

#include "bus/CommandRegistry.h"

#include <QString>

// The front controller: maps each request type to the command class that serves it.
class SpectrumController {
public:
    SpectrumController();

private:
    bus::CommandRegistry m_registry;
};
