#pragma once

#include "bus/CommandRegistry.h"

#include <QString>

// The front controller: maps each request type to the command class that serves it.
class SpectrumController {
public:
    static inline const QString EVENT_START_MONITORING = QStringLiteral("startMonitoring");

    SpectrumController();

private:
    bus::CommandRegistry m_registry;
};
