#pragma once

#include "MLPath.h"
#include "StrokeInk.h"
#include "TraceBuffers.h"
#include "TraceMapping.h"
#include "model/TraceWork.h"

#include <memory>
#include <mutex>
#include <optional>

// A line's next trace mapped on the reply reader's thread: its path, the ink of its dense pieces and
// the frequencies' order, for the scale and device mapping the chart had when the fetch went out,
// into buffers lent by the chart's pools then (the pools are the interface thread's). Delivered, it
// becomes the trace the chart keeps for the list; the chart draws from it when its scale and mapping
// are still those, and maps the list itself otherwise.
class PreparedTrace final : public TraceWork {
public:
    PreparedTrace(std::weak_ptr<TraceBuffers> buffers, const TraceScale& scale,
                  const std::optional<DeviceMapping>& device,
                  std::shared_ptr<std::vector<QPointF>> pathPoints, std::shared_ptr<StrokeInk> ink);

    void run(const SharedPointList& trace) override;
    void deliver() override;
    // On the interface thread, when the chart that lent the buffers goes: the work lets them go (after
    // a pass in progress ends) and does nothing more. A fetch still on the wire, or a reply waiting
    // for a reader, holds its work for as long as it likes; the buffers are no longer held with it.
    void release();

    // What run() made (for checks).
    const SharedPointList& list() const { return m_list; }
    const MLPath& path() const { return m_path; }

private:
    std::weak_ptr<TraceBuffers> m_buffers;
    TraceScale m_scale;
    std::optional<DeviceMapping> m_device;
    std::shared_ptr<std::vector<QPointF>> m_pathPoints;
    std::shared_ptr<StrokeInk> m_ink;
    SharedPointList m_list;
    MLPath m_path;
    FrequencyOrder m_order;
    std::mutex m_running; // run() against release()
    bool m_released = false;
};
