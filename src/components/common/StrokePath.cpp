#include "StrokePath.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <cmath>

namespace {

// Polylines ready to draw: points of all pieces one after another, and each piece's length.
struct Polylines {
    std::vector<QPointF> points;
    std::vector<int> sizes;
    QRectF bounds;
};

// Keeps, per device pixel column of each piece, the first, lowest, highest and last point in their
// order along the piece: what a one-pixel stroke of the full piece covers in that column.
Polylines reduceToColumns(const MLPath& path, qreal scaleX, qreal offsetX) {
    Polylines out;
    const auto& pts = path.points();
    out.points.reserve(std::min<std::size_t>(pts.size(), 4096));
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
    return out;
}

// The software scene graph draws this with the window's painter.
class PainterStrokeNode : public QSGRenderNode {
public:
    explicit PainterStrokeNode(QQuickWindow* window) : m_window(window) {}

    void setContent(Polylines lines, const QPen& pen) {
        m_lines = std::move(lines);
        m_pen = pen;
        const qreal margin = pen.widthF() + 1;
        m_rect = m_lines.bounds.adjusted(-margin, -margin, margin, margin);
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
        const QPointF* p = m_lines.points.data();
        for (int n : m_lines.sizes) {
            painter->drawPolyline(p, n);
            p += n;
        }
    }

    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return m_rect; }

private:
    QQuickWindow* m_window;
    Polylines m_lines;
    QPen m_pen;
    QRectF m_rect;
};

// Hardware scene graphs: line segments for thin strokes, quads for wider ones.
class GeometryStrokeNode : public QSGGeometryNode {
public:
    GeometryStrokeNode() : m_geometry(QSGGeometry::defaultAttributes_Point2D(), 0) {
        setGeometry(&m_geometry);
        setMaterial(&m_material);
    }

    void setContent(const Polylines& lines, const QColor& color, qreal width) {
        const bool thin = width <= 1.5;
        int segments = 0;
        for (int n : lines.sizes)
            segments += n - 1;
        m_geometry.setDrawingMode(thin ? QSGGeometry::DrawLines : QSGGeometry::DrawTriangles);
        m_geometry.setLineWidth(1);
        m_geometry.allocate(segments * (thin ? 2 : 6));
        QSGGeometry::Point2D* v = m_geometry.vertexDataAsPoint2D();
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
        QColor c = color;
        // A thin stroke is drawn one pixel wide; its coverage goes into the colour's strength.
        if (thin && width < 1)
            c.setAlphaF(c.alphaF() * float(width));
        m_material.setColor(c);
        markDirty(DirtyGeometry | DirtyMaterial);
    }

private:
    QSGGeometry m_geometry;
    QSGFlatColorMaterial m_material;
};

} // namespace

StrokePath::StrokePath(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

void StrokePath::setPath(const QString& text) {
    setPathData(MLPath::parse(text.toLatin1()));
}

void StrokePath::setPathData(MLPath path) {
    m_path = std::move(path);
    m_pathDirty = true;
    update();
    emit pathChanged();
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
    Polylines lines = reduceToColumns(m_path, scaleX, offsetX);
    QColor color = m_strokeColor;
    color.setAlphaF(color.alphaF() * float(m_strokeOpacity));
    m_pathDirty = m_strokeDirty = false;

    if (win->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        auto* node = static_cast<PainterStrokeNode*>(oldNode);
        if (!node)
            node = new PainterStrokeNode(win);
        QPen pen(color);
        pen.setWidthF(m_strokeWidth);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::BevelJoin);
        node->setContent(std::move(lines), pen);
        return node;
    }
    auto* node = static_cast<GeometryStrokeNode*>(oldNode);
    if (!node)
        node = new GeometryStrokeNode;
    node->setContent(lines, color, m_strokeWidth);
    return node;
}
