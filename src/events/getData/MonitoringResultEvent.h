/*
 * Reports how starting or stopping the monitoring of one address and line ended, with the outcome
 * in the type and an optional text.
 */
#pragma once

#include "events/BaseEvent.h"

#include <QString>

class MonitoringResultEvent : public BaseEvent {
public:
    static inline const QString SUCCESS = QStringLiteral("startMonitorSuccess");
    static inline const QString FAIL = QStringLiteral("monitoringFail");
    static inline const QString STOP_SUCCESS = QStringLiteral("stopMonitorSuccess");

    /* `type` is not moved, because the base and eventType both need it. */
    MonitoringResultEvent(QString type, QString ip, int lineIdx, QString msg = QString())
        : BaseEvent(type, true), eventType(type), ip(std::move(ip)), lineIdx(lineIdx), msg(std::move(msg)) {}

    QString eventType;
    QString ip;
    int lineIdx;
    QString msg;
};
