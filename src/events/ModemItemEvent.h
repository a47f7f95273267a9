#pragma once

#include "bus/Event.h"

#include <QString>

class ModemItemInput;

// A line input's request to start or stop its line. The input fills in its line and the address it
// shows, so the driver needs nothing of the input itself; `item` names the raising input.
class ModemItemEvent : public bus::Event {
public:
    static inline const QString ON_SHOW_MODEM = QStringLiteral("onShowModem");
    static inline const QString STOP_MONITOR = QStringLiteral("stopMonitor");

    ModemItemEvent(QString type, bool selected = false, QString ip = QString(),
                   ModemItemInput* item = nullptr, int lineIdx = 0, QString inputIp = QString())
        : bus::Event(type, true), selected(selected), ip(std::move(ip)), item(item), lineIdx(lineIdx),
          inputIp(std::move(inputIp)) {}

    bool selected;
    // The address to start or stop.
    QString ip;
    ModemItemInput* item;
    // 0 for line A ("modemA"), 1 for line B.
    int lineIdx;
    // The address the input shows when it raises the event.
    QString inputIp;
};
