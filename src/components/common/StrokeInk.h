#pragma once

#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Item coordinates to device pixels of a drawing surface (device = item * scale + offset), and the
// window's height in device pixels: ink above the window's top or below its bottom is never seen.
struct DeviceMapping {
    double scaleX = 1, offsetX = 0, scaleY = 1, offsetY = 0;
    double height = 0;
    bool operator==(const DeviceMapping&) const = default;
};

// The ink a one-pixel pen leaves on the software renderer when it strokes every segment of a path's
// dense pieces, per device pixel column: what the segments whose middle lies in a column leave
// uncovered, log(1 - ink) summed over them, so the stroke blends once however often it crosses a
// pixel. Made once per trace (in the pass that maps its points), for one device mapping, and only
// read afterwards; a drawing whose mapping differs makes its own.
struct StrokeInk {
    // Rows row0 .. row0 + rows - 1 of pixel column x: in `crossings` from `offset`, rows + 1 values
    // each for the steep segments' ink on the pixel to the left, the column's own and the one to the
    // right, then for the flat segments' ink on the column's own pixels.
    struct Column {
        int x = 0;
        int row0 = 0;
        int rows = 0;
        std::size_t offset = 0;
    };

    DeviceMapping mapping;
    std::vector<Column> columns;
    std::vector<float> crossings;
    // Per piece of the path, in order: whether its ink is here (a piece that is sparse, or whose
    // points go back, is drawn as a polyline instead).
    std::vector<std::uint8_t> inkedPieces;
    // The inked pieces' points, in item coordinates (null when none).
    QRectF bounds;

    bool pieceInked(std::size_t piece) const { return piece < inkedPieces.size() && inkedPieces[piece]; }
    std::size_t capacity() const { return crossings.capacity(); }
};

// Makes a StrokeInk from the points of a path, piece by piece, as they come: begin a piece, add its
// points in item coordinates, end it. A piece is kept when it has at least DensePointsPerColumn
// points per pixel column it spans and its points never go back (by more than what stays within one
// quarter of a pixel); otherwise what it added is taken back. Each point is read once: its segment's
// ink goes at once into the current column's rows, which are written out when the next column
// begins.
class StrokeInkBuilder {
public:
    static constexpr double DensePointsPerColumn = 4;

    // Empties `ink` and makes it for `mapping`.
    StrokeInkBuilder(StrokeInk& ink, const DeviceMapping& mapping);

    void beginPiece();
    // The piece's next points, in item coordinates.
    void add(const QPointF* points, std::size_t count);
    // Whether the piece was kept.
    bool endPiece();
    // A piece left out (a single point, or known to be sparse): noted as not inked.
    void skipPiece() { m_ink.inkedPieces.push_back(0); }

private:
    // floor() of a value well within the range of int64 (without SSE 4.1, std::floor is a longer
    // sequence).
    static double floorOf(double v) {
        const auto i = static_cast<long long>(v);
        return double(i - (v < double(i)));
    }
    static constexpr double Limit = 1 << 26;

    void finishColumn();
    void flatSegment(double xa, double ya, double xb, double yb);
    void fail();

    StrokeInk& m_ink;
    double m_sx, m_ox, m_sy, m_oy, m_top, m_bottom;
    // The piece: points added, where its columns and crossings began, its first and last quarter
    // pixel, its rows.
    bool m_open = false;
    bool m_failed = false;
    std::size_t m_count = 0;
    std::size_t m_startColumns = 0, m_startCrossings = 0;
    double m_firstQuarter = 0, m_previousQuarter = 0;
    double m_pieceLow = 0, m_pieceHigh = 0;
    double m_lastX = 0, m_lastY = 0;
    // The current column (none before a piece's first segment) and the rows its points reach.
    bool m_inColumn = false;
    int m_column = 0;
    double m_low = 0, m_high = 0;
    // The current column's ink by window row, from RowOffset rows above the window's top, four
    // values a row: the steep segments' steps for the pixel to the left, the column's own and the one
    // to the right, then the flat segments' ink. Emptied again as each column is written out.
    static constexpr int RowOffset = 4;
    std::vector<float> m_rows;
};
