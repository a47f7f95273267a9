#pragma once

#include "vo/LabelValueObject.h"

#include <QList>

// Where a gesture on the chart takes a scale setting, always to a value its list offers. Lists are
// in the controls' order (ascending). Utility class: not to be instantiated.
class ScaleSteps {
public:
    ScaleSteps() = delete;

    // The values of a setting list, in its order.
    static QList<double> valuesOf(const QList<LabelValueObject>& entries);

    // Index of the offered value nearest `value` (the lower one of two as near); -1 for an empty list
    // or NaN.
    static int nearestIndex(const QList<double>& values, double value);
    // The offered value nearest `value`; `value` itself for an empty list.
    static double nearest(const QList<double>& values, double value);
    // `steps` entries on from the entry nearest `current` (negative: back), held at the list's ends.
    static double step(const QList<double>& values, double current, int steps);

    // A pinch along one axis: `scale` is the fingers' distance now over their distance at the start
    // (above 1: spreading, so less per division). The offered unit nearest startUnit / scale on a
    // logarithmic scale, held at the ends; a scale that is not a positive number changes nothing.
    static double unitForPinch(const QList<double>& units, double startUnit, double scale);
    // Wheel zoom: `notches` turns away from the user (positive) zoom in, one entry each.
    static double unitForWheel(const QList<double>& units, double current, int notches);

    // A drag by `dx` of a plot `width` wide moves the content with the finger: the centre moves the
    // other way by dx / width of the ten divisions, snapped to the offered centres.
    static double hCenterForDrag(const QList<double>& centres, double startCenter, double dx, double width,
                                 double hUnit);
    // Downwards (positive dy) shows higher amplitudes: the content follows the finger.
    static double vCenterForDrag(const QList<double>& centres, double startCenter, double dy, double height,
                                 double vUnit);
};
