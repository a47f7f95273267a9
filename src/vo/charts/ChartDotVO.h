#pragma once

#include <QString>
#include <memory>
#include <vector>

// One spectrum point mapped into the plot area. y is NaN for a point without amplitude, whose alert
// level is then "N_A"; every other y is kept as given, zero (the top edge) included.
struct ChartDotVO {
    double x = 0;
    double y = 0;
    QString alertLevel;

    ChartDotVO() = default;
    ChartDotVO(double x, double y, QString alertLevel = QString())
        : x(x), y(y), alertLevel(std::move(alertLevel)) {}
};

using ChartDotList = std::vector<ChartDotVO>;
// A position list is made once per drawing and read by the chart and the series that drew it.
using SharedChartDotList = std::shared_ptr<const ChartDotList>;
