/*
 * Maps one point list, under a lock, into lent path and ink storage, then moves the result into
 * the trace buffers if those still exist; release() drops it all.
 */
#include "PreparedTrace.h"

PreparedTrace::PreparedTrace(std::weak_ptr<TraceBuffers> buffers, const TraceScale& scale,
                             const std::optional<DeviceMapping>& device,
                             std::shared_ptr<std::vector<QPointF>> pathPoints, std::shared_ptr<StrokeInk> ink)
    : m_buffers(std::move(buffers)), m_scale(scale), m_device(device), m_pathPoints(std::move(pathPoints)),
      m_ink(std::move(ink)) {}

void PreparedTrace::run(const SharedPointList& trace) {
    const std::lock_guard<std::mutex> running(m_running);
    // The path takes m_pathPoints below and leaves it null, so a second run stops here even after
    // deliver() has cleared m_list.
    if (m_released || !trace || !m_pathPoints || m_list)
        return;
    m_list = trace;
    m_path = MLPath(std::move(m_pathPoints));
    if (m_device && m_ink) {
        m_ink->mapping = *m_device;
        m_order = mapPath(*trace, m_scale, m_path, m_ink.get());
    } else {
        // Without a device mapping, deliver() passes on null ink.
        m_ink = nullptr;
        m_order = mapPath(*trace, m_scale, m_path);
    }
}

void PreparedTrace::deliver() {
    const std::shared_ptr<TraceBuffers> buffers = m_buffers.lock();
    if (!buffers || !m_list)
        return;
    buffers->adoptTrace(m_list, m_scale, m_device, std::move(m_path), m_order, std::move(m_ink));
    // A repeated deliver() then returns early instead of handing over moved-from members.
    m_list = nullptr;
}

void PreparedTrace::release() {
    const std::lock_guard<std::mutex> running(m_running);
    m_released = true;
    m_pathPoints = nullptr;
    m_ink = nullptr;
    m_path = MLPath();
    m_list = nullptr;
}
