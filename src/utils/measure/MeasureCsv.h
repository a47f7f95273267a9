#pragma once

#include "LimitsVerdict.h"
#include "ReferenceFile.h"

#include <QByteArray>
#include <array>

// The field measurements in the CSV export, after the traces (an empty row between): only while the
// channel view is on, a reference is shown or limits are set, so an export without them is as before.
// Rows: the Channels table (the channels in view: low and high edge, each line's level, and each
// line's Δ ref with a reference), each line's tilt, the verdict with limits, then the reference's
// name, modem, time and points.
class MeasureCsv {
public:
    MeasureCsv() = delete;

    struct Input {
        std::array<const PointList*, 2> lines{}; // null: the line is off
        double minX = 0, maxX = 0;               // the view
        LimitsVerdict::Limits limits;
        QString amplitudeUnit;
        const ReferenceTrace* reference = nullptr;
        bool channelView = false; // the channel levels are on screen
    };

    static QByteArray write(const Input& input);
};
