/*
 * Carries a changed profile for one address and line. Unlike StartMonitoringEvent it has no
 * timeout, so the third argument here is the line.
 */
#pragma once

#include "events/BaseEvent.h"
#include "vo/SpectrumAnalysisProfile.h"

#include <QString>

class UpdateProfileEvent : public BaseEvent {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("updateProfile");

    UpdateProfileEvent(QString ip, SpectrumAnalysisProfile profile, int lineIdx = 0)
        : BaseEvent(EVENT_TYPE, true), ip(std::move(ip)), profile(std::move(profile)), lineIdx(lineIdx) {}

    QString ip;
    SpectrumAnalysisProfile profile;
    int lineIdx;
};
