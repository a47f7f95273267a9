#pragma once

#include "bus/CommandRegistry.h"

#include <QString>
#include <memory>

class MonitoringSession;

// The front controller: maps each request type to the command class that serves it. It makes the
// monitoring session once and hands it to every command it makes.
class SpectrumController {
public:
    SpectrumController();
    ~SpectrumController();

    MonitoringSession& session() const { return *m_session; }

private:
    template <class C> void addCommand(const QString& type);

    std::shared_ptr<MonitoringSession> m_session;
    bus::CommandRegistry m_registry;
};
