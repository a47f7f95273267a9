#pragma once

#include "ChannelLevels.h"

#include <QString>
#include <optional>
#include <vector>

// Channel-level limits and the verdict over the lines shown. Utility class: pure functions.
//
// Each limit is optional: a lowest and a highest channel level (in the amplitude unit) and a largest
// tilt in either direction (dB). Levels and tilt are judged as shown, in tenths, so a level shown as
// "0.0" is never "below 0.0".
class LimitsVerdict {
public:
    LimitsVerdict() = delete;

    struct Limits {
        std::optional<double> lower;
        std::optional<double> upper;
        std::optional<double> maxTilt;
        bool any() const { return lower || upper || maxTilt; }
        bool operator==(const Limits&) const = default;
    };

    enum class Check { Inside, Below, Above, NoLevel };

    // What one line's measurement brings to the verdict.
    struct Line {
        int lineNumber = 1; // as users read it: 1 or 2
        std::vector<ChannelLevels::Level> levels;
        ChannelLevels::Tilt tilt;
    };

    static Check check(const ChannelLevels::Level& level, const Limits& limits);

    // "Pass"; or what failed, line by line ("Line 1: 2 channels below 0.0 dBmV, tilt 6.1 dB > 5.0 dB",
    // lines joined by "; "). Empty when no limit is set or no line has a level to judge.
    static QString verdict(const std::vector<Line>& lines, const Limits& limits, const QString& unit);
};
