#pragma once

#include "BufferPool.h"

#include <QImage>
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
    // One device pixel column of a dense piece: the lowest and highest point (device y) in each
    // quarter of the column; an empty quarter has low > high.
    struct Column {
        int x = 0;
        float low[4];
        float high[4];
    };

    // For a one-pixel pen on the software renderer: the segments of a dense piece whose middle lies in
    // one device pixel column, as what they leave uncovered (log(1 - ink), summed over segments) on
    // rows row0 .. row0 + rows - 1: in `crossings` from `offset`, rows + 1 values each for the steep
    // segments' ink on the pixel to the left, the column's own and the one to the right, then for the
    // flat segments' ink on the column's own pixels.
    struct InkColumn {
        int x = 0;
        int row0 = 0;
        int rows = 0;
        std::size_t offset = 0;
    };

    // What to draw: polylines (the points of all pieces one after another, and each piece's length),
    // and for dense pieces their columns, whose ink is computed per pixel (see StrokePath.cpp).
    struct Polylines {
        std::vector<QPointF> points;
        std::vector<int> sizes;
        std::vector<Column> columns;
        std::vector<InkColumn> inkColumns;
        std::vector<float> crossings;
        std::vector<QPointF> scratch;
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
