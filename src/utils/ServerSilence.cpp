/*
 * Decides from times handed in whether a line has gone unanswered, and words the banner shown for
 * it.
 */
#include "ServerSilence.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace ServerSilence {

bool isSilent(const Line& line, qint64 nowMs, double refreshMs) {
    if (!line.on || line.held || !std::isfinite(refreshMs) || refreshMs <= 0)
        return false;
    // At 1000 ms per refresh, a line waiting 2999 ms stops here and one waiting 3000 ms goes on.
    if (double(nowMs - line.waitingSinceMs) < kPeriodsWithoutSweep * refreshMs)
        return false;
    if (line.lastFetchFailed)
        return true;
    return line.fetchOutstanding && nowMs - line.fetchSentMs >= kOutstandingLimitMs;
}

QString bannerText(qint64 sinceMs, double refreshMs) {
    const QString time = QDateTime::fromMSecsSinceEpoch(sinceMs).toString(QStringLiteral("HH:mm:ss"));
    // Whole tenths: the periods offered are 300 to 2000 ms.
    const double seconds = std::round(refreshMs / 100.0) / 10.0;
    // Format 'g' drops trailing zeros, so 1000 ms reads "1".
    return QStringLiteral("No answer from the server since %1 \u2014 retrying every %2 s")
        .arg(time, QLocale::c().toString(seconds, 'g', 4));
}

} // namespace ServerSilence
