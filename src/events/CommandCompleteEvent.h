/*
 * Defines a bus event of one fixed type that does not bubble; viewType starts as the same text and
 * can be overwritten.
 */
#pragma once

#include "events/BaseEvent.h"

#include <QString>

class CommandCompleteEvent : public BaseEvent {
public:
    static inline const QString COMMAND_COMPLETE_EVENT = QStringLiteral("commandCompleteEvent");

    explicit CommandCompleteEvent() : BaseEvent(COMMAND_COMPLETE_EVENT, false) {}

    QString viewType = QStringLiteral("commandCompleteEvent");
};
