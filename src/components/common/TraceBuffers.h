#pragma once

#include "BufferPool.h"
#include "ChartDotVO.h"
#include "MLPath.h"
#include "StrokeBuffers.h"
#include "StrokeInk.h"
#include "TraceMapping.h"
#include "vo/FrequencyLineChartPointVO.h"

#include <QPointF>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

// The big buffers a chart's traces fill at every refresh, kept for the next one, since every refresh
// brings new series: the position lists, the points of the traces' path data and, for the scene graph,
// what their drawings reduce and upload. Owned by the chart and shared with the series it accepts.
//
// Every line's result redraws both traces, so the other line's trace is drawn again from a list that
// did not change. The latest positions mapped from each list, and the paths drawn from them, are kept
// for that: a list counts as unchanged while it is the same list, at the same address and size, with
// the same first and last point (the model replaces a line's list at each result and only ever empties
// one in place), at the same scales and plot size.
class TraceBuffers {
public:
    BufferPool<ChartDotList> positions;
    BufferPool<std::vector<QPointF>> pathPoints;
    // The dense pieces' ink made with the traces' paths (read by the scene graph, never changed).
    BufferPool<StrokeInk> inks;
    // Used by the scene graph only (see StrokeBuffers).
    std::shared_ptr<StrokeBuffers> drawing = std::make_shared<StrokeBuffers>();

    using Scale = TraceScale;

    // A trace drawn straight from a list's points (no positions made): its path, the frequencies'
    // order, the ink of its dense pieces for the device mapping it is drawn at (when its drawing
    // uses such ink), and the positions once somebody asks for them.
    struct Trace {
        std::weak_ptr<PointList> list;
        Scale scale{};
        MLPath path;
        FrequencyOrder order;
        std::optional<DeviceMapping> device;
        std::shared_ptr<const StrokeInk> ink;
        SharedChartDotList dots;
        bool alive() const { return !list.expired(); }
    };
    // The trace kept for `list` at `scale`, or null; with `device`, only one made for that mapping.
    Trace* trace(const SharedPointList& list, const Scale& scale,
                 const std::optional<DeviceMapping>* device = nullptr) {
        for (Traced& t : m_traces) {
            if (t.trace.alive() && t.trace.scale == scale && (!device || t.trace.device == *device) &&
                t.key == keyOf(*list) && t.trace.list.lock() == list)
                return &t.trace;
        }
        return nullptr;
    }
    // Maps `list` in one pass into a path, and with `device` the ink of its dense pieces, kept for
    // the next drawing of the same list at the same scale and mapping.
    Trace& keepTrace(const SharedPointList& list, const Scale& scale,
                     const std::optional<DeviceMapping>& device = std::nullopt) {
        Traced& slot = freeSlot(m_traces, m_nextTrace, [](const Traced& t) { return !t.trace.alive(); });
        slot.key = keyOf(*list);
        slot.trace.list = list;
        slot.trace.scale = scale;
        slot.trace.dots = nullptr;
        slot.trace.device = device;
        slot.trace.ink = nullptr;
        MLPath path(pathPoints.take(list->size()));
        if (device) {
            std::shared_ptr<StrokeInk> ink = inks.take(2 * list->size());
            ink->mapping = *device;
            slot.trace.order = mapPath(*list, scale, path, ink.get());
            slot.trace.ink = std::move(ink);
        } else {
            slot.trace.order = mapPath(*list, scale, path);
        }
        slot.trace.path = std::move(path);
        return slot.trace;
    }
    // A trace of `list` made elsewhere (see PreparedTrace), kept as keepTrace() would have made it.
    void adoptTrace(const SharedPointList& list, const Scale& scale,
                    const std::optional<DeviceMapping>& device, MLPath path, const FrequencyOrder& order,
                    std::shared_ptr<const StrokeInk> ink) {
        if (!list || trace(list, scale, &device))
            return;
        Traced& slot = freeSlot(m_traces, m_nextTrace, [](const Traced& t) { return !t.trace.alive(); });
        slot.key = keyOf(*list);
        slot.trace.list = list;
        slot.trace.scale = scale;
        slot.trace.dots = nullptr;
        slot.trace.device = device;
        slot.trace.ink = std::move(ink);
        slot.trace.order = order;
        slot.trace.path = std::move(path);
    }
    // The positions of a trace, mapped on the first request and kept with it.
    SharedChartDotList positionsOf(Trace& t) {
        if (!t.dots) {
            if (const SharedPointList list = t.list.lock()) {
                std::shared_ptr<ChartDotList> dots = this->positions.take(list->size());
                dots->clear();
                mapPositions(*list, t.scale, *dots);
                t.dots = std::move(dots);
            } else {
                t.dots = std::make_shared<const ChartDotList>();
            }
        }
        return t.dots;
    }

    // The positions last mapped from `list` at `scale`, or null.
    SharedChartDotList mappedDots(const SharedPointList& list, const Scale& scale) const {
        for (const Mapping& m : m_mappings) {
            if (m.dots && m.scale == scale && m.key == keyOf(*list) && m.list.lock() == list)
                return m.dots;
        }
        return nullptr;
    }
    void keepDots(const SharedPointList& list, const Scale& scale, SharedChartDotList dots) {
        Mapping& slot =
            freeSlot(m_mappings, m_nextMapping, [](const Mapping& m) { return !m.dots || m.list.expired(); });
        slot = Mapping{list, keyOf(*list), scale, std::move(dots)};
    }

    // The path last drawn from `dots` within `width`, or null.
    const MLPath* drawnPath(const SharedChartDotList& dots, double width) const {
        for (const Drawn& d : m_paths) {
            if (d.dots && d.dots == dots && d.width == width)
                return &d.path;
        }
        return nullptr;
    }
    void keepPath(const SharedChartDotList& dots, double width, const MLPath& path) {
        // A path drawn from positions no mapping keeps any more will not be asked for again.
        Drawn& slot = freeSlot(m_paths, m_nextPath, [this](const Drawn& d) {
            if (!d.dots)
                return true;
            for (const Mapping& m : m_mappings)
                if (m.dots == d.dots)
                    return false;
            return true;
        });
        slot = Drawn{dots, width, path};
    }

private:
    struct ListKey {
        const FrequencyLineChartPointVO* data = nullptr;
        std::size_t size = 0;
        double first[2] = {0, 0};
        double last[2] = {0, 0};
        bool operator==(const ListKey& o) const {
            // Bitwise, so that a NaN amplitude matches itself.
            return data == o.data && size == o.size && std::memcmp(first, o.first, sizeof first) == 0 &&
                   std::memcmp(last, o.last, sizeof last) == 0;
        }
    };
    static ListKey keyOf(const PointList& list) {
        ListKey k;
        k.data = list.data();
        k.size = list.size();
        if (!list.empty()) {
            k.first[0] = list.front().frequency;
            k.first[1] = list.front().amplitude;
            k.last[0] = list.back().frequency;
            k.last[1] = list.back().amplitude;
        }
        return k;
    }
    struct Mapping {
        std::weak_ptr<PointList> list;
        ListKey key;
        Scale scale{};
        SharedChartDotList dots;
    };
    struct Drawn {
        SharedChartDotList dots;
        double width = 0;
        MLPath path;
    };
    // A slot that `unused` accepts, else the oldest one.
    template <class T, std::size_t N, class F>
    static T& freeSlot(std::array<T, N>& ring, std::size_t& next, F unused) {
        for (T& s : ring)
            if (unused(s))
                return s;
        return ring[next++ % N];
    }

    struct Traced {
        ListKey key;
        Trace trace;
    };

    std::array<Mapping, 4> m_mappings;
    std::array<Traced, 4> m_traces;
    std::size_t m_nextTrace = 0;
    std::array<Drawn, 4> m_paths;
    std::size_t m_nextMapping = 0;
    std::size_t m_nextPath = 0;
};
