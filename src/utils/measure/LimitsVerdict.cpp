/*
 * Judges channel levels and tilts against optional limits and words the result. Values and limits
 * are both brought to whole tenths before they are compared. check() classes a single level;
 * verdict() counts the classes per line, adds the tilt and joins the lines that failed, while one
 * flag across all lines tells a pass from having had nothing to judge.
 */
#include "LimitsVerdict.h"

#include "MeasureFormat.h"

#include <QStringList>

namespace {

// A limit that has no tenths counts as one that is not set.
std::optional<std::int64_t> tenthsOf(const std::optional<double>& limit) {
    return limit ? MeasureFormat::tenths(*limit) : std::nullopt;
}

QString withUnit(std::int64_t tenths, const QString& unit) {
    const QString value = MeasureFormat::fromTenths(tenths);
    return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
}

QString channels(int count) {
    return count == 1 ? QStringLiteral("1 channel") : QStringLiteral("%1 channels").arg(count);
}

} // namespace

LimitsVerdict::Check LimitsVerdict::check(const ChannelLevels::Level& level, const Limits& limits) {
    const auto shown = level.hasLevel() ? MeasureFormat::tenths(level.level) : std::nullopt;
    if (!shown)
        return Check::NoLevel;
    // A level equal to a limit is inside. Should the lower limit lie above the upper one, a level
    // between them is Below, since this test comes first.
    if (const auto lower = tenthsOf(limits.lower); lower && *shown < *lower)
        return Check::Below;
    if (const auto upper = tenthsOf(limits.upper); upper && *shown > *upper)
        return Check::Above;
    return Check::Inside;
}

QString LimitsVerdict::verdict(const std::vector<Line>& lines, const Limits& limits, const QString& unit) {
    if (!limits.any())
        return QString();
    bool judged = false;
    QStringList failures;
    for (const Line& line : lines) {
        int below = 0, above = 0;
        for (const auto& level : line.levels) {
            switch (check(level, limits)) {
            case Check::Below:
                ++below;
                break;
            case Check::Above:
                ++above;
                break;
            case Check::Inside:
                break;
            case Check::NoLevel:
                // Goes on to the next level, past the line that sets `judged`, so a channel
                // without a level cannot bring about a "Pass".
                continue;
            }
            judged = true;
        }
        QStringList parts;
        // A count above zero means check() found that limit with tenths, which is why it can be
        // dereferenced here and for `above`.
        if (below > 0)
            parts << QStringLiteral("%1 below %2")
                         .arg(channels(below), withUnit(*tenthsOf(limits.lower), unit));
        if (above > 0)
            parts << QStringLiteral("%1 above %2")
                         .arg(channels(above), withUnit(*tenthsOf(limits.upper), unit));
        const auto maxTilt = tenthsOf(limits.maxTilt);
        const auto tilt = line.tilt.valid ? MeasureFormat::tenths(line.tilt.dB) : std::nullopt;
        if (maxTilt && tilt) {
            judged = true;
            // The sign of the tilt limit is ignored: -5 and 5 both allow -5.0 to 5.0 dB, ends
            // included.
            const std::int64_t bound = *maxTilt < 0 ? -*maxTilt : *maxTilt;
            if (*tilt > bound)
                parts << QStringLiteral("tilt %1 dB > %2 dB")
                             .arg(MeasureFormat::fromTenths(*tilt), MeasureFormat::fromTenths(bound));
            else if (*tilt < -bound)
                parts << QStringLiteral("tilt %1 dB < %2 dB")
                             .arg(MeasureFormat::fromTenths(*tilt), MeasureFormat::fromTenths(-bound));
        }
        if (!parts.isEmpty())
            failures
                << QStringLiteral("Line %1: %2").arg(line.lineNumber).arg(parts.join(QStringLiteral(", ")));
    }
    if (!judged)
        return QString();
    return failures.isEmpty() ? QStringLiteral("Pass") : failures.join(QStringLiteral("; "));
}
