/*
 * Takes a whole number but stores it as a double, the type RFModelCommon uses for vCenter; the id
 * is optional.
 */
#pragma once

#include "bus/Event.h"

#include <QString>

class VCenterChangedEvent : public bus::Event {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("vCenterChanged");

    VCenterChangedEvent(qint32 vCenter, QString id = QString())
        : bus::Event(EVENT_TYPE, true), vCenter(double(vCenter)), id(std::move(id)) {}

    double vCenter;
    QString id;
};
