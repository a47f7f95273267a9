#pragma once

#include "BufferPool.h"
#include "StrokeInk.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSGGeometry>
#include <memory>
#include <vector>

// What the scene-graph nodes of drawing surfaces fill at every refresh, kept for the next one: each
// refresh brings new traces and so new nodes. A node borrows one buffer of each kind it needs when it
// is made and gives them back when the scene graph deletes it. Touched only while the scene graph
// synchronises items, so only by one thread at a time.
class StrokeBuffers {
public:
    // One device pixel column of a dense piece: the lowest and highest point (device y) in each
    // quarter of the column; an empty quarter has low > high.
    struct Column {
        int x = 0;
        float low[4];
        float high[4];
    };

    // What to draw: polylines (the points of all pieces one after another, and each piece's length),
    // and for dense pieces their columns, whose ink is computed per pixel (see StrokePath.cpp).
    struct Polylines {
        std::vector<QPointF> points;
        std::vector<int> sizes;
        std::vector<Column> columns;
        // For a one-pixel pen on the software renderer: the dense pieces' ink, made with the trace
        // (prepared) or by this drawing (ink).
        StrokeInk ink;
        std::shared_ptr<const StrokeInk> prepared;
        const StrokeInk& inkToDraw() const { return prepared ? *prepared : ink; }
        // Item coordinates to device pixels: device = item * scale + offset.
        qreal scaleX = 1, offsetX = 0, scaleY = 1, offsetY = 0;
        // The window's height in device pixels: ink below it, or above its top, is never seen.
        qreal deviceHeight = 0;
        QRectF bounds;
        // The software drawing's working room for the dense pieces, kept for the next drawing.
        QImage image;
        std::vector<float> coverage;
        std::vector<float> steps;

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
