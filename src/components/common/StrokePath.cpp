#include "StrokePath.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Polylines = StrokeBuffers::Polylines;

// A buffer from the shared pool, or one of the node's own.
template <class T>
std::shared_ptr<T> borrow(StrokeBuffers* buffers, BufferPool<T> StrokeBuffers::*pool, std::size_t room) {
    return buffers ? (buffers->*pool).take(room) : std::make_shared<T>();
}

// Keeps, per device pixel column of each piece, the first, lowest, highest and last point in their
// order along the piece: what a one-pixel stroke of the full piece covers in that column. Writes into
// `out`, whose room is kept.
void reduceToColumns(const MLPath& path, qreal scaleX, qreal offsetX, Polylines& out) {
    out.points.clear();
    out.sizes.clear();
    out.bounds = QRectF();
    const auto& pts = path.points();
    qreal minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (std::size_t piece = 0; piece < path.pieceStarts().size(); ++piece) {
        const std::size_t begin = path.pieceStarts()[piece];
        const std::size_t count = path.pieceSize(piece);
        if (count < 2)
            continue;
        const std::size_t startSize = out.points.size();
        std::size_t i = begin;
        const std::size_t end = begin + count;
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
        const int n = int(out.points.size() - startSize);
        out.sizes.push_back(n);
        for (std::size_t k = startSize; k < out.points.size(); ++k) {
            const QPointF& p = out.points[k];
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
        }
    }
    if (any)
        out.bounds = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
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
        const bool thin = width <= 1.5;
        int segments = 0;
        for (int n : lines.sizes)
            segments += n - 1;
        const int needed = segments * (thin ? 2 : 6);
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

void StrokePath::setPathData(MLPath path) {
    m_path = std::move(path);
    m_pathText.clear();
    m_pathTextValid = false;
    m_pathDirty = true;
    update();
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
    // Columns of device pixels: the item's horizontal scale in the scene and the window's pixel ratio.
    const qreal dpr = win->effectiveDevicePixelRatio();
    const QPointF origin = mapToScene(QPointF(0, 0));
    const qreal scaleX = std::max<qreal>(1e-9, (mapToScene(QPointF(1, 0)) - origin).manhattanLength()) * dpr;
    const qreal offsetX = origin.x() * dpr;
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
        reduceToColumns(m_path, scaleX, offsetX, node->lines());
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
    reduceToColumns(m_path, scaleX, offsetX, node->lines());
    node->setContent(color, m_strokeWidth);
    return node;
}
