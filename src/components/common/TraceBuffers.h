#pragma once

#include "BufferPool.h"
#include "ChartDotVO.h"
#include "StrokeBuffers.h"

#include <QPointF>
#include <memory>
#include <vector>

// The big buffers a chart's traces fill at every refresh, kept for the next one, since every refresh
// brings new series: the position lists, the points of the traces' path data and, for the scene graph,
// what their drawings reduce and upload. Owned by the chart and shared with the series it accepts.
class TraceBuffers {
public:
    BufferPool<ChartDotList> positions;
    BufferPool<std::vector<QPointF>> pathPoints;
    // Used by the scene graph only (see StrokeBuffers).
    std::shared_ptr<StrokeBuffers> drawing = std::make_shared<StrokeBuffers>();
};
