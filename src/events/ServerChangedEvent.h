/*
 * Carries a new host and port together.
 */
#pragma once

#include "bus/Event.h"

#include <QString>

class ServerChangedEvent : public bus::Event {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("serverChanged");

    /* Host comes first here although port is the first field; both are strings, so swapped
       arguments still compile. */
    ServerChangedEvent(QString host, QString port)
        : bus::Event(EVENT_TYPE, true), port(std::move(port)), host(std::move(host)) {}

    QString port;
    QString host;
};
