#include "StrokePath.h"

#include "utils/VectorState.h"

#include <QMetaMethod>
#include <QPaintEngine>
#include <QPainter>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace {

using Polylines = StrokeBuffers::Polylines;

// A buffer from the shared pool, or one of the node's own.
template <class T>
std::shared_ptr<T> borrow(StrokeBuffers* buffers, BufferPool<T> StrokeBuffers::*pool, std::size_t room) {
    return buffers ? (buffers->*pool).take(room) : std::make_shared<T>();
}

// A piece with at least this many points per device pixel column is dense: its ink is worked out per
// pixel from where its points lie in each quarter of a column, which is what stroking every point
// leaves. Sparser pieces keep their shape as a polyline.
constexpr double DensePointsPerColumn = 4;

using Column = StrokeBuffers::Column;

// The columns of a dense piece whose points advance from left to right, and the piece's bounds in
// item coordinates; false, with nothing added, when they go back (such a piece is drawn as a
// polyline). One pass: a trace of 100,000 points is read once, often straight from memory.
bool columnsOf(const std::vector<QPointF>& pts, std::size_t begin, std::size_t end, const Polylines& map,
               std::vector<Column>& out, QRectF& bounds) {
    const std::size_t start = out.size();
    const double sx = map.scaleX * 4, ox = map.offsetX * 4;
    const float sy = float(map.scaleY), oy = float(map.offsetY);
    // Quarters as integers; far beyond the plot they are no pixel column to draw.
    constexpr double limit = 1 << 28;
    Column* column = nullptr;
    const auto add = [&](qint64 quarter, float y) {
        const int x = int(quarter >> 2); // floor(quarter / 4), negatives included
        if (!column || column->x != x) [[unlikely]] {
            Column c;
            c.x = x;
            std::fill(std::begin(c.low), std::end(c.low), qInf());
            std::fill(std::begin(c.high), std::end(c.high), -qInf());
            out.push_back(c);
            column = &out.back();
        }
        const int k = int(quarter & 3);
        column->low[k] = std::min(column->low[k], y);
        column->high[k] = std::max(column->high[k], y);
    };
    double minX = pts[begin].x(), maxX = minX, minY = pts[begin].y(), maxY = minY;
    qint64 previous = std::numeric_limits<qint64>::min();
    float previousY = 0;
    // The quarter's own low and high are kept in registers while the points stay in it.
    float low = qInf(), high = -qInf();
    const auto flush = [&] {
        if (previous != std::numeric_limits<qint64>::min() && low <= high) {
            add(previous, low);
            add(previous, high);
        }
        low = qInf();
        high = -qInf();
    };
    for (std::size_t i = begin; i < end; ++i) {
        const double px = pts[i].x(), py = pts[i].y();
        const double qd = std::floor(px * sx + ox);
        if (!(qd >= -limit && qd <= limit) || qint64(qd) < previous) [[unlikely]] {
            out.resize(start);
            return false;
        }
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
        const qint64 q = qint64(qd);
        const float y = float(py) * sy + oy;
        // A step into the next quarter carries the join between the two points to both.
        if (q != previous) {
            flush();
            if (i > begin) {
                const float join = (previousY + y) / 2;
                add(previous, join);
                add(q, join);
            }
            previous = q;
        }
        low = std::min(low, y);
        high = std::max(high, y);
        previousY = y;
    }
    flush();
    bounds = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
    return true;
}

// Keeps, per device pixel column of each sparse piece, the first, lowest, highest and last point in
// their order along the piece: what a one-pixel stroke of the full piece covers in that column. Dense
// pieces become ink columns (`ink`, a one-pixel pen on the software renderer; those `prepared` with
// the trace are taken as they are) or spans (see columnsOf). Writes into `out`, whose room is kept.
void reduceToColumns(const MLPath& path, qreal scaleX, qreal offsetX, Polylines& out, bool ink,
                     std::shared_ptr<const StrokeInk> prepared) {
    vector_state::clearUpper();
    out.points.clear();
    out.sizes.clear();
    out.columns.clear();
    out.prepared = ink ? std::move(prepared) : nullptr;
    out.bounds = QRectF();
    const auto& pts = path.points();
    qreal minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    const auto include = [&](const QPointF& p) {
        if (!any) {
            minX = maxX = p.x();
            minY = maxY = p.y();
            any = true;
        } else {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    };
    const StrokeInk* const kept = out.prepared.get();
    std::optional<StrokeInkBuilder> builder;
    if (ink && !kept)
        builder.emplace(out.ink, DeviceMapping{scaleX, offsetX, out.scaleY, out.offsetY, out.deviceHeight});
    else
        out.ink.columns.clear();
    if (kept && !kept->bounds.isNull()) {
        include(kept->bounds.topLeft());
        include(kept->bounds.bottomRight());
    }
    for (std::size_t piece = 0; piece < path.pieceStarts().size(); ++piece) {
        const std::size_t begin = path.pieceStarts()[piece];
        const std::size_t count = path.pieceSize(piece);
        if (kept && kept->pieceInked(piece))
            continue;
        if (count < 2) {
            if (builder)
                builder->skipPiece();
            continue;
        }
        const std::size_t end = begin + count;
        const double columns = std::abs(std::floor(pts[end - 1].x() * scaleX + offsetX) -
                                        std::floor(pts[begin].x() * scaleX + offsetX)) +
                               1;
        const bool dense = double(count) >= DensePointsPerColumn * columns;
        if (builder) {
            bool inked = false;
            if (dense) {
                builder->beginPiece();
                builder->add(pts.data() + begin, count);
                inked = builder->endPiece();
            } else {
                builder->skipPiece();
            }
            if (inked)
                continue;
        } else if (dense && !ink) {
            QRectF pieceBounds;
            if (columnsOf(pts, begin, end, out, out.columns, pieceBounds)) {
                include(pieceBounds.topLeft());
                include(pieceBounds.bottomRight());
                continue;
            }
        }
        const std::size_t startSize = out.points.size();
        std::size_t i = begin;
        while (i < end) {
            const double column = std::floor(pts[i].x() * scaleX + offsetX);
            std::size_t first = i, low = i, high = i, last = i;
            ++i;
            while (i < end && std::floor(pts[i].x() * scaleX + offsetX) == column) {
                if (pts[i].y() < pts[low].y())
                    low = i;
                if (pts[i].y() > pts[high].y())
                    high = i;
                last = i;
                ++i;
            }
            std::size_t keep[4] = {first, std::min(low, high), std::max(low, high), last};
            std::size_t previous = SIZE_MAX;
            for (std::size_t k : keep) {
                if (k == previous)
                    continue;
                out.points.push_back(pts[k]);
                previous = k;
            }
        }
        out.sizes.push_back(int(out.points.size() - startSize));
        for (std::size_t k = startSize; k < out.points.size(); ++k)
            include(out.points[k]);
    }
    if (builder && !out.ink.bounds.isNull()) {
        include(out.ink.bounds.topLeft());
        include(out.ink.bounds.bottomRight());
    }
    if (any)
        out.bounds = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

// The pen's colour at each ink strength 0 to 255, `opacity` in it, premultiplied.
void inkColours(QRgb colour, qreal opacity, quint32 (&table)[256]) {
    for (int a = 0; a < 256; ++a) {
        const int alpha = int(std::lround(qAlpha(colour) * opacity * a / 255));
        table[a] = qRgba(qRed(colour) * alpha / 255, qGreen(colour) * alpha / 255,
                         qBlue(colour) * alpha / 255, alpha);
    }
}

// Premultiplied `src` over `dst`, each byte rounded.
quint32 sourceOver(quint32 src, quint32 dst) {
    const quint32 keep = 255 - (src >> 24);
    quint32 t = (dst & 0xff00ff) * keep;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 x = ((dst >> 8) & 0xff00ff) * keep;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return src + (x | t);
}

void setMapping(Polylines& lines, qreal scaleX, qreal offsetX, qreal scaleY, qreal offsetY) {
    lines.scaleX = scaleX;
    lines.offsetX = offsetX;
    lines.scaleY = scaleY;
    lines.offsetY = offsetY;
}

// The software scene graph draws this with the window's painter.
class PainterStrokeNode : public QSGRenderNode {
public:
    PainterStrokeNode(QQuickWindow* window, std::shared_ptr<Polylines> lines)
        : m_window(window), m_lines(std::move(lines)) {}

    // Filled by the caller; setPen follows.
    Polylines& lines() { return *m_lines; }

    void setPen(const QPen& pen) {
        m_pen = pen;
        const qreal margin = pen.widthF() + 1;
        m_rect = m_lines->bounds.adjusted(-margin, -margin, margin, margin);
        markDirty(DirtyMaterial);
    }

    void render(const RenderState* state) override {
        auto* painter = static_cast<QPainter*>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter)
            return;
        const QRegion* clip = state->clipRegion();
        if (clip && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(m_pen);
        painter->setBrush(Qt::NoBrush);
        const QPointF* p = m_lines->points.data();
        for (int n : m_lines->sizes) {
            painter->drawPolyline(p, n);
            p += n;
        }
        if (const StrokeInk& ink = m_lines->inkToDraw(); !ink.columns.empty())
            drawInk(painter, ink);
        else if (!m_lines->columns.empty())
            drawColumns(painter);
    }

    // The ink of dense pieces drawn with a one-pixel pen (see StrokeInk): each pixel at the strength
    // the trace's pass found for it. A pixel column that an earlier piece inked too takes the second
    // ink over the first.
    void drawInk(QPainter* painter, const StrokeInk& ink) {
        using InkColumn = StrokeInk::Column;
        const std::vector<InkColumn>& columns = ink.columns;
        int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
        int left = std::numeric_limits<int>::max(), right = std::numeric_limits<int>::min();
        for (const InkColumn& c : columns) {
            top = std::min(top, c.row0);
            bottom = std::max(bottom, c.row0 + c.rows);
            left = std::min(left, c.x);
            right = std::max(right, c.x);
        }
        const int rows = bottom - top, width = right - left + 1;
        if (rows <= 0 || width <= 0 || qint64(rows) * width > (qint64(1) << 26))
            return;
        if (drawInkOnto(painter, ink))
            return;
        QImage& image = m_lines->image;
        if (image.width() < width || image.height() < rows ||
            image.format() != QImage::Format_ARGB32_Premultiplied)
            image = QImage(std::max(width, image.width()), std::max(rows, image.height()),
                           QImage::Format_ARGB32_Premultiplied);
        for (int r = 0; r < rows; ++r)
            std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(r)), width, QRgb(0));
        // The painter's opacity comes in as the image is drawn.
        quint32 premultiplied[256];
        inkColours(m_pen.color().rgba(), 1, premultiplied);
        uchar* const bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        const std::uint8_t* const coverage = ink.coverage.data();
        int drawnUpTo = std::numeric_limits<int>::min();
        for (const InkColumn& c : columns) {
            const std::uint8_t* strength = coverage + c.offset;
            uchar* pixel = bits + std::size_t(c.row0 - top) * stride + std::size_t(c.x - left) * sizeof(QRgb);
            if (c.x > drawnUpTo) {
                drawnUpTo = c.x;
                for (int r = 0; r < c.rows; ++r, pixel += stride) {
                    if (const int a = strength[r])
                        *reinterpret_cast<QRgb*>(pixel) = premultiplied[a];
                }
                continue;
            }
            for (int r = 0; r < c.rows; ++r, pixel += stride) {
                const int a = strength[r];
                if (!a)
                    continue;
                auto* const d = reinterpret_cast<quint32*>(pixel);
                *d = sourceOver(premultiplied[a], *d);
            }
        }
        const qreal dpr = m_window->effectiveDevicePixelRatio();
        painter->save();
        painter->resetTransform();
        painter->drawImage(QRectF(left / dpr, top / dpr, width / dpr, rows / dpr), image,
                           QRectF(0, 0, width, rows));
        painter->restore();
    }

    // Where the painter draws on an image of the raster engine at the ink's own pixels (the software
    // scene graph's window), the inked pixels are blended straight onto it within the painter's clip,
    // with no image of the trace's whole extent to clear and blend: false where it does not.
    bool drawInkOnto(QPainter* painter, const StrokeInk& ink) {
        QPaintDevice* const device = painter->device();
        if (!device || device->devType() != QInternal::Image || !painter->paintEngine() ||
            painter->paintEngine()->type() != QPaintEngine::Raster)
            return false;
        auto* const target = static_cast<QImage*>(device);
        const qreal dpr = m_window->effectiveDevicePixelRatio();
        painter->save();
        painter->resetTransform();
        const QTransform toDevice = painter->deviceTransform();
        if ((target->format() != QImage::Format_ARGB32_Premultiplied &&
             target->format() != QImage::Format_RGB32) ||
            painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
            toDevice.type() > QTransform::TxScale || std::abs(toDevice.m11() - dpr) > 1e-9 ||
            std::abs(toDevice.m22() - dpr) > 1e-9 || toDevice.dx() != std::floor(toDevice.dx()) ||
            toDevice.dy() != std::floor(toDevice.dy())) {
            painter->restore();
            return false;
        }
        quint32 table[256];
        inkColours(m_pen.color().rgba(), std::clamp<qreal>(painter->opacity(), 0, 1), table);
        const int dx = int(toDevice.dx()), dy = int(toDevice.dy());
        QRegion clip(target->rect());
        if (painter->hasClipping())
            clip &= toDevice.map(painter->clipRegion());
        uchar* const bits = target->bits();
        const qsizetype stride = target->bytesPerLine();
        const std::uint8_t* const coverage = ink.coverage.data();
        // Most inked pixels lie on the plain background: the blend before serves again.
        int lastStrength = 0;
        quint32 lastUnder = 0, lastBlended = 0;
        for (const QRect& area : clip) {
            for (const StrokeInk::Column& c : ink.columns) {
                const int x = c.x + dx;
                if (x < area.left() || x > area.right())
                    continue;
                const int r0 = std::max(0, area.top() - (c.row0 + dy));
                const int r1 = std::min(c.rows, area.bottom() + 1 - (c.row0 + dy));
                const std::uint8_t* const strength = coverage + c.offset;
                uchar* pixel = bits + qsizetype(c.row0 + dy + r0) * stride + qsizetype(x) * 4;
                for (int r = r0; r < r1; ++r, pixel += stride) {
                    const int a = strength[r];
                    if (!a)
                        continue;
                    auto* const d = reinterpret_cast<quint32*>(pixel);
                    if (a != lastStrength || *d != lastUnder) {
                        lastStrength = a;
                        lastUnder = *d;
                        lastBlended = sourceOver(table[a], *d);
                    }
                    *d = lastBlended;
                }
            }
        }
        painter->restore();
        return true;
    }

    // The ink of the dense pieces, one coverage value per device pixel, so each pixel is blended once
    // however often the trace crosses it: each quarter of a pixel column is inked where points lie
    // within reach of it, fully near it and by half further out, widened by half the pen vertically.
    void drawColumns(QPainter* painter) {
        vector_state::clearUpper();
        const std::vector<Column>& columns = m_lines->columns;
        const float half = float(m_pen.widthF() / 2 * m_lines->scaleY);
        // Quarters the pen reaches to either side: half its width, plus the quarter pixel by which an
        // antialiased stroke of every point spreads (measured against QPainter's own drawing).
        const int reach = std::max(1, int(std::lround(m_pen.widthF() / 2 * m_lines->scaleX * 4))) + 1;
        float top = qInf(), bottom = -qInf();
        for (const Column& c : columns)
            for (int k = 0; k < 4; ++k)
                if (c.low[k] <= c.high[k]) {
                    top = std::min(top, c.low[k]);
                    bottom = std::max(bottom, c.high[k]);
                }
        if (!(top <= bottom))
            return;
        const int row0 = int(std::floor(top - half));
        const int rows = int(std::ceil(bottom + half)) - row0;
        const int x0 = columns.front().x;
        const int width = columns.back().x - x0 + 1;
        if (rows <= 0 || width <= 0 || qint64(rows) * width > (qint64(1) << 26))
            return;
        QImage& image = m_lines->image;
        if (image.width() < width || image.height() < rows ||
            image.format() != QImage::Format_ARGB32_Premultiplied)
            image = QImage(std::max(width, image.width()), std::max(rows, image.height()),
                           QImage::Format_ARGB32_Premultiplied);
        for (int r = 0; r < rows; ++r)
            std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(r)), width, QRgb(0));
        std::vector<float>& coverage = m_lines->coverage;
        std::vector<float>& steps = m_lines->steps;
        coverage.assign(std::size_t(rows) + 1, 0.f);
        steps.assign(std::size_t(rows) + 1, 0.f);
        const QRgb colour = m_pen.color().rgba();
        // Quarter q of the piece, from any column (empty outside).
        const auto quarter = [&](std::size_t column, int q, float& low, float& high) {
            while (q < 0 && column > 0) {
                if (columns[column - 1].x != columns[column].x - 1)
                    return;
                --column;
                q += 4;
            }
            while (q > 3 && column + 1 < columns.size()) {
                if (columns[column + 1].x != columns[column].x + 1)
                    return;
                ++column;
                q -= 4;
            }
            if (q < 0 || q > 3)
                return;
            low = std::min(low, columns[column].low[q]);
            high = std::max(high, columns[column].high[q]);
        };
        for (std::size_t ci = 0; ci < columns.size(); ++ci) {
            float lowest = qInf(), highest = -qInf();
            // Per quarter k: where points lie within one quarter of it (the pen covers it), and within
            // `reach` quarters (it covers about half of it).
            float intervals[8][2];
            for (int k = 0; k < 4; ++k) {
                for (int wide = 0; wide < 2; ++wide) {
                    const int d = wide ? reach : std::max(0, reach - 1);
                    float low = qInf(), high = -qInf();
                    for (int q = k - d; q <= k + d; ++q)
                        quarter(ci, q, low, high);
                    intervals[2 * k + wide][0] = low - half;
                    intervals[2 * k + wide][1] = high + half;
                }
                lowest = std::min(lowest, intervals[2 * k + 1][0]);
                highest = std::max(highest, intervals[2 * k + 1][1]);
            }
            if (!(lowest <= highest))
                continue;
            const int r0 = std::max(0, int(std::floor(lowest)) - row0);
            const int r1 = std::min(rows, int(std::ceil(highest)) - row0);
            // Each interval adds its weight to the rows it covers, in part at its two ends: as steps
            // into a running sum (steps) plus the fractions (coverage).
            for (int r = r0; r <= r1; ++r) {
                coverage[std::size_t(r)] = 0;
                steps[std::size_t(r)] = 0;
            }
            for (const auto& interval : intervals) {
                const float a = interval[0] - float(row0), b = interval[1] - float(row0);
                if (!(a < b))
                    continue;
                constexpr float w = 1.f / 8;
                const int ra = std::max(r0, int(std::floor(a))), rb = std::min(r1 - 1, int(std::floor(b)));
                if (ra > rb)
                    continue;
                if (ra == rb) {
                    coverage[std::size_t(ra)] += w * (std::min(b, float(ra + 1)) - std::max(a, float(ra)));
                    continue;
                }
                coverage[std::size_t(ra)] += w * (float(ra + 1) - std::max(a, float(ra)));
                coverage[std::size_t(rb)] += w * (std::min(b, float(rb + 1)) - float(rb));
                steps[std::size_t(ra + 1)] += w;
                steps[std::size_t(rb)] -= w;
            }
            float running = 0;
            for (int r = r0; r < r1; ++r) {
                running += steps[std::size_t(r)];
                coverage[std::size_t(r)] += running;
            }
            const int x = columns[ci].x - x0;
            for (int r = r0; r < r1; ++r) {
                const float c = std::min(1.f, coverage[std::size_t(r)]);
                if (c <= 0)
                    continue;
                const int alpha = int(std::lround(qAlpha(colour) * c));
                reinterpret_cast<QRgb*>(image.scanLine(r))[x] =
                    qRgba(qRed(colour) * alpha / 255, qGreen(colour) * alpha / 255,
                          qBlue(colour) * alpha / 255, alpha);
            }
        }
        const qreal dpr = m_window->effectiveDevicePixelRatio();
        painter->save();
        painter->resetTransform();
        painter->drawImage(QRectF(x0 / dpr, row0 / dpr, width / dpr, rows / dpr), image,
                           QRectF(0, 0, width, rows));
        painter->restore();
    }

    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return m_rect; }

private:
    QQuickWindow* m_window;
    std::shared_ptr<Polylines> m_lines;
    QPen m_pen;
    QRectF m_rect;
};

// Hardware scene graphs: line segments for thin strokes, quads for wider ones.
class GeometryStrokeNode : public QSGGeometryNode {
public:
    GeometryStrokeNode(std::shared_ptr<Polylines> lines, std::shared_ptr<StrokeBuffers::Vertices> vertices)
        : m_lines(std::move(lines)), m_vertices(std::move(vertices)) {
        setGeometry(&m_vertices->geometry);
        setMaterial(&m_material);
    }

    // Filled by the caller; setContent follows.
    Polylines& lines() { return *m_lines; }

    void setContent(const QColor& color, qreal width) {
        const Polylines& lines = *m_lines;
        // Spans are triangles; lines then become quads too, as one geometry has one drawing mode.
        const bool thin = width <= 1.5 && lines.columns.empty();
        int segments = 0;
        for (int n : lines.sizes)
            segments += n - 1;
        const int needed = segments * (thin ? 2 : 6) + int(lines.columns.size()) * 6;
        QSGGeometry& geometry = m_vertices->geometry;
        // QSGGeometry allocates afresh whenever its vertex count changes, so it is kept with room to
        // spare and the rest repeats the last vertex: lines and triangles of no extent draw nothing
        // beyond that vertex, which the trace covers anyway.
        int room = geometry.vertexCount();
        if (needed == 0)
            room = 0;
        else if (needed > room || needed < room / 4)
            room = (needed + needed / 4 + 60) / 6 * 6;
        geometry.setDrawingMode(thin ? QSGGeometry::DrawLines : QSGGeometry::DrawTriangles);
        geometry.setLineWidth(1);
        geometry.allocate(room);
        QSGGeometry::Point2D* const first = geometry.vertexDataAsPoint2D();
        QSGGeometry::Point2D* v = first;
        const QPointF* p = lines.points.data();
        for (int n : lines.sizes) {
            for (int i = 0; i + 1 < n; ++i) {
                const QPointF a = p[i], b = p[i + 1];
                if (thin) {
                    (v++)->set(float(a.x()), float(a.y()));
                    (v++)->set(float(b.x()), float(b.y()));
                    continue;
                }
                const QPointF d = b - a;
                const qreal len = std::hypot(d.x(), d.y());
                const QPointF nrm = len > 0 ? QPointF(-d.y() / len, d.x() / len) * (width / 2) : QPointF();
                const QPointF c[4] = {a + nrm, a - nrm, b + nrm, b - nrm};
                const int order[6] = {0, 1, 2, 2, 1, 3};
                for (int k : order)
                    (v++)->set(float(c[k].x()), float(c[k].y()));
            }
            p += n;
        }
        // Dense columns: each one solid from its lowest to its highest point, widened by half the pen.
        for (const Column& col : lines.columns) {
            float low = qInf(), high = -qInf();
            for (int k = 0; k < 4; ++k) {
                low = std::min(low, col.low[k]);
                high = std::max(high, col.high[k]);
            }
            const qreal x0 = (col.x - lines.offsetX) / lines.scaleX,
                        x1 = (col.x + 1 - lines.offsetX) / lines.scaleX;
            const qreal y0 = (low - lines.offsetY) / lines.scaleY - width / 2;
            const qreal y1 = (high - lines.offsetY) / lines.scaleY + width / 2;
            const QRectF r(QPointF(x0, y0), QPointF(x1, y1));
            const QPointF c[4] = {r.topLeft(), r.bottomLeft(), r.topRight(), r.bottomRight()};
            const int order[6] = {0, 1, 2, 2, 1, 3};
            for (int k : order)
                (v++)->set(float(c[k].x()), float(c[k].y()));
        }
        if (v != first) {
            const QSGGeometry::Point2D last = v[-1];
            std::fill(v, first + room, last);
        }
        QColor c = color;
        // A thin stroke is drawn one pixel wide; its coverage goes into the colour's strength.
        if (thin && width < 1)
            c.setAlphaF(c.alphaF() * float(width));
        m_material.setColor(c);
        markDirty(DirtyGeometry | DirtyMaterial);
    }

private:
    std::shared_ptr<Polylines> m_lines;
    std::shared_ptr<StrokeBuffers::Vertices> m_vertices;
    QSGFlatColorMaterial m_material;
};

} // namespace

StrokePath::StrokePath(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

void StrokePath::setPath(const QString& text) {
    setPathData(MLPath::parse(text.toLatin1()));
}

QString StrokePath::path() const {
    if (!m_pathTextValid) {
        m_pathText = QString::fromLatin1(m_path.text());
        m_pathTextValid = true;
    }
    return m_pathText;
}

DeviceMapping StrokePath::deviceMapping(QQuickWindow* win) const {
    // Columns of device pixels: the item's horizontal scale in the scene and the window's pixel ratio.
    const qreal dpr = win->effectiveDevicePixelRatio();
    const QPointF origin = mapToScene(QPointF(0, 0));
    DeviceMapping m;
    m.scaleX = std::max<qreal>(1e-9, (mapToScene(QPointF(1, 0)) - origin).manhattanLength()) * dpr;
    m.offsetX = origin.x() * dpr;
    m.scaleY = std::max<qreal>(1e-9, (mapToScene(QPointF(0, 1)) - origin).manhattanLength()) * dpr;
    m.offsetY = origin.y() * dpr;
    m.height = win->height() * dpr;
    return m;
}

bool StrokePath::inksPixels(const DeviceMapping& m) const {
    return std::abs(m_strokeWidth * m.scaleX - 1) < 1e-9 && std::abs(m_strokeWidth * m.scaleY - 1) < 1e-9;
}

std::optional<DeviceMapping> StrokePath::inkMapping() const {
    QQuickWindow* win = window();
    if (!win)
        return std::nullopt;
    const QSGRendererInterface* renderer = win->rendererInterface();
    const auto api = renderer ? renderer->graphicsApi() : QQuickWindow::graphicsApi();
    if (api != QSGRendererInterface::Software)
        return std::nullopt;
    const DeviceMapping m = deviceMapping(win);
    if (!inksPixels(m))
        return std::nullopt;
    return m;
}

void StrokePath::setPathData(MLPath path, std::shared_ptr<const StrokeInk> ink) {
    m_path = std::move(path);
    m_ink = std::move(ink);
    m_pathText.clear();
    m_pathTextValid = false;
    m_pathDirty = true;
    update();
    static const QMetaMethod changed = QMetaMethod::fromSignal(&StrokePath::pathChanged);
    if (isSignalConnected(changed))
        emit pathChanged();
}

void StrokePath::setBuffers(std::shared_ptr<StrokeBuffers> buffers) {
    m_buffers = std::move(buffers);
}

void StrokePath::setStrokeColor(const QColor& c) {
    if (m_strokeColor == c)
        return;
    m_strokeColor = c;
    m_strokeDirty = true;
    update();
    emit strokeChanged();
}

void StrokePath::setStrokeWidth(qreal w) {
    if (m_strokeWidth == w)
        return;
    m_strokeWidth = w;
    m_strokeDirty = true;
    update();
    emit strokeChanged();
}

void StrokePath::setStrokeOpacity(qreal o) {
    if (m_strokeOpacity == o)
        return;
    m_strokeOpacity = o;
    m_strokeDirty = true;
    update();
    emit strokeChanged();
}

QSGNode* StrokePath::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
    QQuickWindow* win = window();
    if (!win || m_path.isEmpty()) {
        delete oldNode;
        m_pathDirty = m_strokeDirty = true;
        return nullptr;
    }
    const DeviceMapping device = deviceMapping(win);
    const qreal scaleX = device.scaleX, offsetX = device.offsetX;
    if (!m_pathDirty && !m_strokeDirty && oldNode)
        return oldNode;
    QColor color = m_strokeColor;
    color.setAlphaF(color.alphaF() * float(m_strokeOpacity));
    m_pathDirty = m_strokeDirty = false;
    // What the reduction will keep, roughly: the pool lends the buffer that fits it best.
    const auto& pts = m_path.points();
    const auto columns = std::size_t(std::abs(pts.back().x() - pts.front().x()) * scaleX) + 2;
    const std::size_t room = std::min(pts.size(), 4 * columns);

    if (win->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        auto* node = static_cast<PainterStrokeNode*>(oldNode);
        if (!node)
            node = new PainterStrokeNode(win, borrow(m_buffers.get(), &StrokeBuffers::polylines, room));
        setMapping(node->lines(), scaleX, offsetX, device.scaleY, device.offsetY);
        node->lines().deviceHeight = device.height;
        // A pen of one device pixel: the dense pieces' ink as stroking every segment leaves it, as
        // made with the trace when that was for this very mapping.
        const bool onePixel = inksPixels(device);
        reduceToColumns(m_path, scaleX, offsetX, node->lines(), onePixel,
                        m_ink && m_ink->mapping == device ? m_ink : nullptr);
        QPen pen(color);
        pen.setWidthF(m_strokeWidth);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::BevelJoin);
        node->setPen(pen);
        return node;
    }
    auto* node = static_cast<GeometryStrokeNode*>(oldNode);
    if (!node) {
        node = new GeometryStrokeNode(borrow(m_buffers.get(), &StrokeBuffers::polylines, room),
                                      borrow(m_buffers.get(), &StrokeBuffers::vertices, 2 * room));
    }
    setMapping(node->lines(), scaleX, offsetX, device.scaleY, device.offsetY);
    reduceToColumns(m_path, scaleX, offsetX, node->lines(), false, nullptr);
    node->setContent(color, m_strokeWidth);
    return node;
}
