#include "TraceMapping.h"

#include "utils/VectorState.h"

#include <cmath>
#include <limits>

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

// The one mapping and order finding both passes share; `take(p, x, y)` receives each position.
template <class Take> FrequencyOrder walk(const PointList& points, const TraceScale& s, Take take) {
    vector_state::clearUpper();
    const double xScale = s.width / (s.xMax - s.xMin);
    const double ySpan = s.yMax - s.yMin;
    const double h = s.height;
    const std::size_t n = points.size();
    FrequencyOrder order;
    order.stop = n == 0 ? 0 : n - 1;
    bool searching = n > 1;
    double previous = -std::numeric_limits<double>::infinity();
    std::size_t i = 0;
    for (const FrequencyLineChartPointVO& p : points) {
        const double f = p.xValue();
        if (searching) [[likely]] {
            if (i + 1 == n) {
                searching = false;
            } else if (f == 0 || std::isnan(f)) [[unlikely]] {
                order.stop = i;
                order.stopIsBad = true;
                searching = false;
            } else {
                order.ascending = order.ascending && !(f < previous);
                previous = f;
            }
        }
        ++i;
        const double a = p.yValue();
        take(p, (f - s.xMin) * xScale, std::isnan(a) ? qQNaN() : h - (a - s.yMin) / ySpan * h);
    }
    return order;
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

FrequencyOrder mapPath(const PointList& points, const TraceScale& scale, MLPath& path, StrokeInk* ink) {
    path.reserve(points.size());
    const double w = scale.width;
    bool gap = false;
    if (!ink) {
        return walk(points, scale, [&](const FrequencyLineChartPointVO&, double x, double y) {
            if (!(x >= 0 && x <= w))
                return;
            if (std::isnan(y)) {
                gap = true;
                return;
            }
            if (path.isEmpty() || gap)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
            gap = false;
        });
    }
    // The ink follows the path a block of points behind, so it reads them while they are still in
    // the cache; the path's pieces and the ink's pieces begin at the same points. A trace that fits
    // in the cache whole is inked piece by piece once each piece is complete, so that a piece too
    // sparse for ink (fewer points than DensePointsPerColumn per pixel column its ends span, the
    // builder's own test) is never inked only to be taken back: what a 1,200-point sweep always is.
    constexpr std::size_t Block = 512;
    constexpr std::size_t WholeTrace = 8192;
    const std::size_t block = points.size() <= WholeTrace ? WholeTrace + 1 : Block;
    const DeviceMapping device = ink->mapping;
    StrokeInkBuilder builder(*ink, device);
    Q_ASSERT(path.isEmpty());
    std::size_t inked = 0, pending = 0, pieceStart = 0;
    bool open = false, begun = false;
    const auto catchUp = [&] {
        if (!begun) {
            builder.beginPiece();
            begun = true;
        }
        const std::vector<QPointF>& pts = path.points();
        builder.add(pts.data() + inked, pts.size() - inked);
        inked = pts.size();
    };
    const auto sparse = [&] {
        const std::vector<QPointF>& pts = path.points();
        const std::size_t count = pts.size() - pieceStart;
        const double columns = std::abs(std::floor(pts.back().x() * device.scaleX + device.offsetX) -
                                        std::floor(pts[pieceStart].x() * device.scaleX + device.offsetX)) +
                               1;
        return double(count) < StrokeInkBuilder::DensePointsPerColumn * columns;
    };
    const auto endPiece = [&] {
        if (!begun && sparse()) {
            builder.skipPiece();
            inked = path.points().size();
        } else {
            catchUp();
            builder.endPiece();
        }
        begun = false;
    };
    const FrequencyOrder order =
        walk(points, scale, [&](const FrequencyLineChartPointVO&, double x, double y) {
            if (!(x >= 0 && x <= w))
                return;
            if (std::isnan(y)) {
                gap = true;
                return;
            }
            if (!open || gap) [[unlikely]] {
                if (open)
                    endPiece();
                open = true;
                pending = 0;
                pieceStart = path.points().size();
                path.moveTo(x, y);
            } else {
                path.lineTo(x, y);
                if (++pending == block) [[unlikely]] {
                    catchUp();
                    pending = 0;
                }
            }
            gap = false;
        });
    if (open)
        endPiece();
    return order;
}
