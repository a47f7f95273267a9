#pragma once

#include "events/BaseEvent.h"
#include "vo/FrequencyLineChartPointVO.h"

#include <QString>
#include <atomic>

class FetchSuccessEvent : public BaseEvent {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("FetchSuccess");

    FetchSuccessEvent(QString ip, int lineIdx)
        : BaseEvent(EVENT_TYPE, true), ip(std::move(ip)), lineIdx(lineIdx) {}

    QString ip;
    int lineIdx;

    // The sweep as it arrived, before averaging and the hold rule made the line's trace of it, and how
    // the line took it. Only while someone holds an ArrivedWanted (a recording): keeping the sweep
    // apart costs a copy of it whenever the trace is made in its place.
    SharedPointList arrived;
    int averaging = 0;
    int averageFilled = 0;
    bool holdRestarted = false;

    class ArrivedWanted {
    public:
        ArrivedWanted() { s_arrivedWanted.fetch_add(1, std::memory_order_relaxed); }
        ~ArrivedWanted() { s_arrivedWanted.fetch_sub(1, std::memory_order_relaxed); }
        ArrivedWanted(const ArrivedWanted&) = delete;
        ArrivedWanted& operator=(const ArrivedWanted&) = delete;
    };
    static bool arrivedWanted() { return s_arrivedWanted.load(std::memory_order_relaxed) > 0; }

private:
    static inline std::atomic<int> s_arrivedWanted{0};
};
