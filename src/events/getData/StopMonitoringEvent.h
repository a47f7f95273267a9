/*
 * Asks for the monitoring of one address to stop; without a line index it means index 0, line A.
 */
#pragma once

#include "events/BaseEvent.h"

#include <QString>

class StopMonitoringEvent : public BaseEvent {
public:
    static inline const QString EVENT_STOP_MONITORING = QStringLiteral("stopMonitoring");

    StopMonitoringEvent(QString ip, int lineIdx = 0)
        : BaseEvent(EVENT_STOP_MONITORING, true), ip(std::move(ip)), lineIdx(lineIdx) {}

    QString ip;
    int lineIdx;
};
