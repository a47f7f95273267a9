#pragma once

#include "bus/Event.h"

#include <QString>

class ModemItemInput;

class ModemItemEvent : public bus::Event {
public:
    static inline const QString ON_SHOW_MODEM = QStringLiteral("onShowModem");
    static inline const QString STOP_MONITOR = QStringLiteral("stopMonitor");

    ModemItemEvent(QString type, bool selected = false, QString ip = QString(),
                   ModemItemInput* item = nullptr)
        : bus::Event(type, true), selected(selected), ip(std::move(ip)), item(item) {}

    bool selected;
    QString ip;
    ModemItemInput* item;
};
