#pragma once

#include "TraceCsvWriter.h"

#include <QList>

class SpectrumLineChartHelper;

// The placed markers of a chart and, for each line that is on, the point under each: the point the
// marker's read-out takes its amplitude from (at or just below the read-out's frequency), so an
// export can give the bin's own frequency beside the read-out's. Utility class.
class MarkerPoints {
public:
    MarkerPoints() = delete;

    static QList<TraceCsvWriter::Marker> of(const SpectrumLineChartHelper* chart);
};
