#pragma once

#include "events/BaseEvent.h"

#include <QString>

class FetchDataEvent : public BaseEvent {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("fetchData");
    static inline const QString EVENT_TYPE_B = QStringLiteral("fetchDataB");
    // The time-out the monitoring driver places in every fetch: how long the server may wait for a
    // sweep, in seconds.
    static constexpr int DRIVER_TIMEOUT = 57;

    /* Index 1 raises `fetchDataB`, any other index `fetchData`. */
    FetchDataEvent(QString ip, int timeout = 60, int lineIdx = 0)
        : BaseEvent(lineIdx == 1 ? EVENT_TYPE_B : EVENT_TYPE, true), lineIdx(lineIdx), ip(std::move(ip)),
          timeout(timeout) {}

    int lineIdx;
    QString ip;
    int timeout;
};
