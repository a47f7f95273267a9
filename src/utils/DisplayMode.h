#pragma once

#include <QString>

// How a line's new sweep is combined with its trace. The model keeps the mode as its text.
enum class DisplayMode { Live, Max, Min };

namespace displaymode {
inline const QString LIVE = QStringLiteral("live");
inline const QString MAX = QStringLiteral("max");
inline const QString MIN = QStringLiteral("min");

// Any text but "max" and "min" is live.
inline DisplayMode fromText(const QString& text) {
    if (text == MAX)
        return DisplayMode::Max;
    if (text == MIN)
        return DisplayMode::Min;
    return DisplayMode::Live;
}

inline const QString& text(DisplayMode mode) {
    switch (mode) {
    case DisplayMode::Max:
        return MAX;
    case DisplayMode::Min:
        return MIN;
    case DisplayMode::Live:
        break;
    }
    return LIVE;
}
} // namespace displaymode
