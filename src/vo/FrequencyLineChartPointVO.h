#pragma once

#include <QMetaType>
#include <QString>
#include <memory>
#include <vector>

// One point of a trace. A plain value: traces hold up to 100,000 of them and are rebuilt every poll.
struct FrequencyLineChartPointVO {
    double frequency = 0;
    double amplitude = 0;
    QString alertLevel;

    FrequencyLineChartPointVO() = default;
    FrequencyLineChartPointVO(double f, double a, QString level)
        : frequency(f), amplitude(a), alertLevel(std::move(level)) {}

    double xValue() const { return frequency; }
    double yValue() const { return amplitude; }
};

using PointList = std::vector<FrequencyLineChartPointVO>;
// A line's trace list, shared by the model and the line's series so that clearing one empties the other.
using SharedPointList = std::shared_ptr<PointList>;
Q_DECLARE_METATYPE(SharedPointList)
