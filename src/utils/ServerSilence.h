#pragma once

#include <QString>
#include <QtGlobal>

// When a line counts as left without an answer by the server, and what the chart then says. A line
// is silent once it has had no sweep for three refresh periods and its last fetch failed, or is still
// outstanding after 30 s; a held or switched-off line never is. Pure, for a table test.
namespace ServerSilence {

inline constexpr qint64 kOutstandingLimitMs = 30000;
inline constexpr int kPeriodsWithoutSweep = 3;

struct Line {
    bool on = false;
    bool held = false;
    // Since when the line waits for a sweep: its last sweep, or its start when it has had none.
    qint64 waitingSinceMs = 0;
    bool lastFetchFailed = false;
    bool fetchOutstanding = false;
    qint64 fetchSentMs = 0;
};

bool isSilent(const Line& line, qint64 nowMs, double refreshMs);

// "No answer from the server since 14:02:11 — retrying every 1 s": the local time of `sinceMs` (ms
// since the epoch) and the refresh period in seconds (0.3 s, 1 s, 1.5 s).
QString bannerText(qint64 sinceMs, double refreshMs);

} // namespace ServerSilence
