#pragma once

#include "StrokeInk.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRgb>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <vector>

class QPainter;

// The ink of a path's sparse pieces (those a dense piece's ink does not cover) as the software
// renderer's antialiased pen of at most one device pixel leaves it: each segment stroked on its own,
// its coverage split between the two pixels beside its course on every row (steep) or column (flat)
// it crosses, the part rows or columns at its ends by the part they span, each pixel blended over
// what the segments before it left. Made once per drawing of a trace as the alpha of the trace's
// colour at full strength per device pixel, only in the rows each pixel column's segments reach, and
// blended at the trace's opacity at every repaint; so a repaint costs the inked pixels only.
class SparseInk {
public:
    // Forgets the pieces and the ink (memory is kept for the next drawing).
    void clear();
    // A piece's points in item coordinates, mapped to device pixels by `mapping`; pieces are stroked
    // in the order they are added.
    void addPiece(const QPointF* points, std::size_t count, const DeviceMapping& mapping);
    // Strokes the pieces added, each into ink of its own (so far-apart pieces, as the lines of a grid,
    // cost only the pixels near them), for a surface of `device` pixels; a pen thinner than a pixel
    // inks each pixel by `strength` 256ths of its coverage.
    void render(QSize device, int strength = 256);
    // Blends the ink in `colour` (its alpha times the painter's opacity) onto what `painter` draws
    // on, whose device pixels are the ink's at `devicePixelRatio`.
    void draw(QPainter* painter, QRgb colour, qreal alpha, qreal devicePixelRatio) const;

    bool isEmpty() const { return m_inked == 0; }
    // The added pieces' points in item coordinates (null when none).
    QRectF bounds() const { return m_bounds; }

private:
    // One piece's ink over the device pixels `rect`, by column: column c's alpha of row r (from the
    // rect's top) at alpha[c * rect.height() + r], set only from rows low[c] to high[c].
    struct Layer {
        QRect rect;
        std::vector<std::uint8_t> alpha;
        std::vector<int> low, high;
    };
    struct Piece {
        std::size_t size;
        double minX, maxX, minY, maxY;
    };
    void drawImage(QPainter* painter, const Layer& layer, QRgb colour, qreal dpr) const;

    // Device points of all pieces one after another.
    std::vector<QPointF> m_points;
    std::vector<Piece> m_pieces;
    QRectF m_bounds;
    std::vector<Layer> m_layers;
    std::size_t m_inked = 0;
};
