#pragma once

#include "vo/AlertLevel.h"

#include <QMetaType>
#include <QString>
#include <memory>
#include <type_traits>
#include <vector>

// One point of a trace. Plain data: traces hold up to 200,000 of them and are rebuilt every poll, so
// a list of them is one flat array, made and freed without a call per point.
struct FrequencyLineChartPointVO {
    double frequency = 0;
    double amplitude = 0;
    AlertLevel alertLevel;

    FrequencyLineChartPointVO() = default;
    FrequencyLineChartPointVO(double f, double a, AlertLevel level)
        : frequency(f), amplitude(a), alertLevel(level) {}
    FrequencyLineChartPointVO(double f, double a, const QString& level)
        : frequency(f), amplitude(a), alertLevel(level) {}

    double xValue() const { return frequency; }
    double yValue() const { return amplitude; }
};
static_assert(std::is_trivially_copyable_v<FrequencyLineChartPointVO> &&
                  std::is_trivially_destructible_v<FrequencyLineChartPointVO>,
              "a point list is freed and copied as plain memory");
static_assert(sizeof(FrequencyLineChartPointVO) == 24);

using PointList = std::vector<FrequencyLineChartPointVO>;
// A line's trace list, shared by the model and the line's series so that clearing one empties the other.
using SharedPointList = std::shared_ptr<PointList>;
Q_DECLARE_METATYPE(SharedPointList)
