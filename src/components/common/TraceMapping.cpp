#include "TraceMapping.h"

#include "utils/VectorState.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Alert levels copied into every position: the known ones share static text, so a trace of 100,000
// points copies no reference counts.
const QString& internedLevel(const QString& level) {
    static const QString ok = QStringLiteral("OK");
    static const QString warning = QStringLiteral("WARNING");
    static const QString alert = QStringLiteral("ALERT");
    static const QString empty;
    if (level.isEmpty())
        return empty;
    if (level == ok)
        return ok;
    if (level == warning)
        return warning;
    if (level == alert)
        return alert;
    return level;
}

// The one mapping both passes share.
struct Positions {
    double xMin, xScale, yMin, ySpan, h;
    explicit Positions(const TraceScale& s)
        : xMin(s.xMin), xScale(s.width / (s.xMax - s.xMin)), yMin(s.yMin), ySpan(s.yMax - s.yMin),
          h(s.height) {}
    double x(double f) const { return (f - xMin) * xScale; }
    double y(double a) const { return std::isnan(a) ? qQNaN() : h - (a - yMin) / ySpan * h; }
};

// The frequencies' order, seen point by point: whether they ascend among all points but the last,
// up to the first 0 or NaN.
struct OrderFinder {
    explicit OrderFinder(std::size_t n) : last(n == 0 ? 0 : n - 1), searching(n > 1) { found.stop = last; }
    void see(std::size_t i, double f) {
        if (searching) [[likely]] {
            if (i == last) {
                searching = false;
            } else if (f == 0 || std::isnan(f)) [[unlikely]] {
                found.stop = i;
                found.stopIsBad = true;
                searching = false;
            } else {
                descends |= f < previous;
                previous = f;
            }
        }
    }
    FrequencyOrder order() const {
        FrequencyOrder o = found;
        o.ascending = !descends;
        return o;
    }

    FrequencyOrder found;
    std::size_t last;
    bool searching;
    bool descends = false;
    double previous = -std::numeric_limits<double>::infinity();
};

// `take(p, x, y)` receives each position.
template <class Take> FrequencyOrder walk(const PointList& points, const TraceScale& s, Take take) {
    vector_state::clearUpper();
    const Positions at(s);
    OrderFinder finder(points.size());
    std::size_t i = 0;
    for (const FrequencyLineChartPointVO& p : points) {
        const double f = p.xValue();
        finder.see(i++, f);
        take(p, at.x(f), at.y(p.yValue()));
    }
    return finder.order();
}

} // namespace

FrequencyOrder mapPositions(const PointList& points, const TraceScale& scale, ChartDotList& dots) {
    static const QString notAvailable = QStringLiteral("N_A");
    dots.reserve(dots.size() + points.size());
    // The points of a reply share a handful of alert texts: the last one met is looked up once.
    const QChar* lastText = nullptr;
    qsizetype lastSize = -1;
    const QString* lastLevel = &notAvailable;
    return walk(points, scale, [&](const FrequencyLineChartPointVO& p, double x, double y) {
        if (std::isnan(y)) {
            dots.emplace_back(x, y, notAvailable);
            return;
        }
        if (p.alertLevel.constData() != lastText || p.alertLevel.size() != lastSize) {
            lastText = p.alertLevel.constData();
            lastSize = p.alertLevel.size();
            lastLevel = &internedLevel(p.alertLevel);
        }
        dots.emplace_back(x, y, *lastLevel);
    });
}

namespace {

// The path's points, appended a chunk at a time: the chunk is made room for in the path's storage
// (cheap: it is the next few kilobytes, written at once) and then written without a check per point.
struct Chunk {
    explicit Chunk(std::vector<QPointF>& points) : out(points), base(points.size()) {}
    std::vector<QPointF>& out;
    std::size_t base;
    QPointF* at = nullptr;
    std::size_t used = 0, room = 0;
    static constexpr std::size_t Size = 512;

    // Gives back what was not written.
    void close() {
        if (room)
            out.resize(base + used);
        room = used = 0;
    }
    void open(std::size_t size) {
        base = out.size();
        out.resize(base + size);
        at = out.data() + base;
        room = size;
    }
};

// The ink follows the path a block of points behind, so it reads them while they are still in the
// cache; the path's pieces and the ink's pieces begin at the same points. A trace that fits in the
// cache whole is inked piece by piece once each piece is complete, so that a piece too sparse for
// ink (fewer points than DensePointsPerColumn per pixel column its ends span, the builder's own test)
// is never inked only to be taken back: what a 1,200-point sweep always is.
class InkFollower {
public:
    static constexpr std::size_t WholeTrace = 8192;

    InkFollower(StrokeInk& ink, const std::vector<QPointF>& points, std::size_t count)
        : m_device(ink.mapping), m_builder(ink, m_device), m_points(points), m_whole(count <= WholeTrace) {}

    // Points of the current piece up to `end` are in the path: inks them, unless the whole trace
    // waits for its pieces to end.
    void follow(std::size_t end) {
        if (m_whole)
            return;
        begin();
        m_builder.add(m_points.data() + m_inked, end - m_inked);
        m_inked = end;
    }
    // The current piece ends at `end`, and the next begins there.
    void endPiece(std::size_t end) {
        if (!m_begun && sparse(end)) {
            m_builder.skipPiece();
        } else {
            follow(end);
            if (m_whole) {
                begin();
                m_builder.add(m_points.data() + m_inked, end - m_inked);
            }
            m_builder.endPiece();
        }
        m_begun = false;
        m_inked = m_pieceStart = end;
    }

private:
    void begin() {
        if (!m_begun) {
            m_builder.beginPiece();
            m_begun = true;
        }
    }
    bool sparse(std::size_t end) const {
        const std::size_t count = end - m_pieceStart;
        const auto column = [&](std::size_t i) {
            return std::floor(m_points[i].x() * m_device.scaleX + m_device.offsetX);
        };
        const double columns = std::abs(column(end - 1) - column(m_pieceStart)) + 1;
        return double(count) < StrokeInkBuilder::DensePointsPerColumn * columns;
    }

    const DeviceMapping m_device;
    StrokeInkBuilder m_builder;
    const std::vector<QPointF>& m_points;
    const bool m_whole;
    bool m_begun = false;
    std::size_t m_inked = 0, m_pieceStart = 0;
};

} // namespace

namespace {

// Points from i to `end` that continue the current piece (inside the width, an amplitude, and while
// `Searching` a frequency that keeps the order's search going), their positions written to `out`
// until `room` are: how many points it took. It stops before the first point that does anything
// else, leaving that point to its caller whole. A function of its own without a call, so that its
// state stays in registers.
template <bool Searching>
[[gnu::noinline]] std::size_t continuePiece(const FrequencyLineChartPointVO* points, std::size_t i,
                                            std::size_t end, const Positions& positions, double w,
                                            QPointF* out, std::size_t room, OrderFinder& finder) {
    const Positions at = positions;
    const std::size_t first = i;
    end = std::min(end, i + room);
    double previous = finder.previous;
    bool descends = finder.descends;
    for (; i < end; ++i) {
        const double f = points[i].frequency;
        const double x = at.x(f);
        const double y = at.y(points[i].amplitude);
        if (!(x >= 0 && x <= w) || std::isnan(y) || (Searching && (f == 0 || std::isnan(f)))) [[unlikely]]
            break;
        if (Searching) {
            descends |= f < previous;
            previous = f;
        }
        *out++ = QPointF(x, y);
    }
    finder.previous = previous;
    finder.descends = descends;
    return i - first;
}

} // namespace

FrequencyOrder mapPath(const PointList& points, const TraceScale& scale, MLPath& path, StrokeInk* ink) {
    vector_state::clearUpper();
    const std::size_t n = points.size();
    path.reserve(n);
    Q_ASSERT(!ink || path.isEmpty());
    const Positions at(scale);
    const double w = scale.width;
    OrderFinder finder(n);
    // Appended to directly within a piece (the path holds its points alone after reserve()).
    Chunk chunk(path.piecePoints());
    std::optional<InkFollower> follower;
    if (ink)
        follower.emplace(*ink, chunk.out, n);
    // A path that holds points already goes on from its last one.
    bool gap = false, open = !path.isEmpty();
    for (std::size_t i = 0; i < n; ++i) {
        if (open && !gap && chunk.used < chunk.room) {
            // The search stops at the last point, which the loop below takes.
            const std::size_t end = finder.searching ? std::min(n, finder.last) : n;
            const auto run = finder.searching ? continuePiece<true> : continuePiece<false>;
            const std::size_t taken =
                run(points.data(), i, end, at, w, chunk.at + chunk.used, chunk.room - chunk.used, finder);
            chunk.used += taken;
            i += taken;
            if (i == n)
                break;
        }
        // Point i in full.
        const double f = points[i].frequency;
        finder.see(i, f);
        const double x = at.x(f);
        if (!(x >= 0 && x <= w))
            continue;
        const double y = at.y(points[i].amplitude);
        if (std::isnan(y)) {
            gap = true;
            continue;
        }
        if (chunk.used < chunk.room && !gap) {
            chunk.at[chunk.used++] = QPointF(x, y);
            continue;
        }
        // The chunk is full (its points go to the ink), or a piece begins.
        chunk.close();
        if (!open || gap) {
            if (open && follower)
                follower->endPiece(chunk.out.size());
            open = true;
            gap = false;
            path.moveTo(x, y);
        } else {
            if (follower)
                follower->follow(chunk.out.size());
            chunk.out.emplace_back(x, y);
        }
        if (const std::size_t rest = n - i - 1)
            chunk.open(std::min(Chunk::Size, rest));
    }
    chunk.close();
    if (open && follower)
        follower->endPiece(chunk.out.size());
    return finder.order();
}
