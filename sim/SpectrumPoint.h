#pragma once

#include <QString>

namespace sim {

enum class AlertLevel { Ok, Warning, Alert };

// The level's text on the wire.
inline QString alertLevelText(AlertLevel level) {
    switch (level) {
    case AlertLevel::Warning:
        return QStringLiteral("WARNING");
    case AlertLevel::Alert:
        return QStringLiteral("ALERT");
    case AlertLevel::Ok:
        break;
    }
    return QStringLiteral("OK");
}

// One measured bin: frequency in MHz, amplitude in bels (tens of dB) on the analyser's scale.
struct SpectrumPoint {
    double frequency = 0;
    double amplitude = 0;
    AlertLevel alertLevel = AlertLevel::Ok;
};

} // namespace sim
