/*
 * Carries the address, line and analysis profile for a monitoring run.
 */
#pragma once

#include "events/BaseEvent.h"
#include "vo/SpectrumAnalysisProfile.h"

#include <QString>

class StartMonitoringEvent : public BaseEvent {
public:
    static inline const QString EVENT_START_MONITORING = QStringLiteral("startMonitoring");

    /* The timeout precedes the line, so naming line B means giving both: (ip, profile, 300, 1). */
    StartMonitoringEvent(QString ip, SpectrumAnalysisProfile profile, int timeout = 300, int lineIdx = 0)
        : BaseEvent(EVENT_START_MONITORING, true), ip(std::move(ip)), profile(std::move(profile)),
          timeout(timeout), lineIdx(lineIdx) {}

    QString ip;
    SpectrumAnalysisProfile profile;
    int timeout;
    int lineIdx;
};
