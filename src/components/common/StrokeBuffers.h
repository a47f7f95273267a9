#pragma once

#include "BufferPool.h"

#include <QPointF>
#include <QRectF>
#include <QSGGeometry>
#include <vector>

// What the scene-graph nodes of drawing surfaces fill at every refresh, kept for the next one: each
// refresh brings new traces and so new nodes. A node borrows one buffer of each kind it needs when it
// is made and gives them back when the scene graph deletes it. Touched only while the scene graph
// synchronises items, so only by one thread at a time.
class StrokeBuffers {
public:
    // Polylines ready to draw: the points of all pieces one after another, and each piece's length.
    struct Polylines {
        std::vector<QPointF> points;
        std::vector<int> sizes;
        QRectF bounds;

        std::size_t capacity() const { return points.capacity(); }
    };

    // Vertices of the hardware scene graphs.
    struct Vertices {
        QSGGeometry geometry{QSGGeometry::defaultAttributes_Point2D(), 0};

        std::size_t capacity() const { return std::size_t(geometry.vertexCount()); }
    };

    BufferPool<Polylines> polylines;
    BufferPool<Vertices> vertices;
};
