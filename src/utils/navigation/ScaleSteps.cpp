/*
 * Turns pinch, wheel and drag gestures into values from the offered lists. Wheel and drag snap
 * through nearestIndex, while a pinch compares logarithms. A plot without size or an unusable
 * pinch scale gives back the start value unchanged.
 */
#include "ScaleSteps.h"

#include <algorithm>
#include <cmath>

QList<double> ScaleSteps::valuesOf(const QList<LabelValueObject>& entries) {
    QList<double> out;
    out.reserve(entries.size());
    for (const LabelValueObject& e : entries)
        out.append(e.value);
    return out;
}

int ScaleSteps::nearestIndex(const QList<double>& values, double value) {
    if (values.isEmpty() || std::isnan(value))
        return -1;
    int best = 0;
    for (int i = 1; i < values.size(); ++i) {
        // Strictly nearer, so a tie keeps the earlier entry: 15 between 10 and 20 gives 10.
        if (std::abs(values[i] - value) < std::abs(values[best] - value))
            best = i;
    }
    return best;
}

double ScaleSteps::nearest(const QList<double>& values, double value) {
    const int i = nearestIndex(values, value);
    return i < 0 ? value : values[i];
}

double ScaleSteps::step(const QList<double>& values, double current, int steps) {
    const int i = nearestIndex(values, current);
    if (i < 0)
        return current;
    const qsizetype last = values.size() - 1;
    return values[std::clamp<qsizetype>(qsizetype(i) + steps, 0, last)];
}

double ScaleSteps::unitForPinch(const QList<double>& units, double startUnit, double scale) {
    if (!(scale > 0) || std::isinf(scale) || units.isEmpty() || !(startUnit > 0))
        return startUnit;
    // Logarithms compare ratios. For a wanted unit of 3.2 between 2 and 5, the result is 5 (factor
    // 1.56 against 1.6), though 2 is nearer by difference.
    const double wanted = std::log(startUnit / scale);
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < units.size(); ++i) {
        if (!(units[i] > 0))
            continue;
        const double distance = std::abs(std::log(units[i]) - wanted);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best < 0 ? startUnit : units[best];
}

double ScaleSteps::unitForWheel(const QList<double>& units, double current, int notches) {
    // Units ascend and zooming in needs a smaller one, hence the minus.
    return step(units, current, -notches);
}

double ScaleSteps::hCenterForDrag(const QList<double>& centres, double startCenter, double dx, double width,
                                  double hUnit) {
    if (!(width > 0))
        return startCenter;
    // Dragging 100 right on a width of 500 with a unit of 10 lowers the centre by 20 before
    // snapping.
    return nearest(centres, startCenter - dx / width * 10 * hUnit);
}

double ScaleSteps::vCenterForDrag(const QList<double>& centres, double startCenter, double dy, double height,
                                  double vUnit) {
    if (!(height > 0))
        return startCenter;
    // Plus here, because dy grows downwards while amplitudes grow upwards.
    return nearest(centres, startCenter + dy / height * 10 * vUnit);
}
