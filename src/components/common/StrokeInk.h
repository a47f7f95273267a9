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
// dense pieces, per device pixel: what the segments whose middle lies in a column or beside it leave
// uncovered, log(1 - ink) summed over them, so the stroke blends once however often it crosses a
// pixel, kept as the ink's strength (0 to 255). Made once per trace (in the pass that maps its
// points), for one device mapping, and only read afterwards; a drawing whose mapping differs makes
// its own.
struct StrokeInk {
    // Rows row0 .. row0 + rows - 1 of pixel column x: their strengths in `coverage` from `offset`.
    // A piece's columns ascend; pieces that share a pixel column each bring one of their own.
    struct Column {
        int x = 0;
        int row0 = 0;
        int rows = 0;
        std::size_t offset = 0;
    };

    DeviceMapping mapping;
    std::vector<Column> columns;
    std::vector<std::uint8_t> coverage;
    // Per piece of the path, in order: whether its ink is here (a piece that is sparse, or whose
    // points go back, is drawn as a polyline instead).
    std::vector<std::uint8_t> inkedPieces;
    // The inked pieces' points, in item coordinates (null when none).
    QRectF bounds;

    bool pieceInked(std::size_t piece) const { return piece < inkedPieces.size() && inkedPieces[piece]; }
    std::size_t capacity() const { return coverage.capacity(); }
};

// Makes a StrokeInk from the points of a path, piece by piece, as they come: begin a piece, add its
// points in item coordinates, end it. A piece is kept when it has at least DensePointsPerColumn
// points per pixel column it spans and its points never go back (by more than what stays within one
// quarter of a pixel); otherwise what it added is taken back. Each point is read once: its segment's
// ink goes at once into the current column's rows, which are summed into the pixel columns they
// reach when the next column begins; a pixel column is written out once no later column reaches it.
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
    // Device positions are worked in fixed point, shifted so that they are never negative (a shift
    // then floors): x in 64ths of a pixel from ColumnShift pixels left of 0 (what a segment's place in
    // its column is told by), y in 16ths of a row, rounded, from RowOffset rows above the window's top
    // (what a segment's end rows are inked by). x is kept within Limit pixels of 0: a piece that
    // reaches further is never dense, or goes back.
    static constexpr int XBits = 6;
    static constexpr int YBits = 4;
    static constexpr int ColumnShift = 1 << 22;
    static constexpr double Limit = ColumnShift - 4;
    static constexpr int RowOffset = 4;

    void finishColumn();
    void flatSegment(QPointF a, QPointF b);
    void fail();
    // The pixel columns summed into and not yet written out: x (shifted), the rows reached.
    struct Pending {
        int x = 0;
        int low = 0, high = 0;
        bool on = false;
    };
    float* pending(int x, int low, int high);
    void writeOut(Pending& p);
    void writeOutBefore(int x);
    void dropPending();

    StrokeInk& m_ink;
    double m_sx, m_ox, m_sy, m_oy, m_top, m_bottom;
    // The piece: points added, where its columns and coverage began, its first and last quarter
    // pixel (shifted as x), its rows (fixed point).
    bool m_open = false;
    bool m_failed = false;
    std::size_t m_count = 0;
    std::size_t m_startColumns = 0, m_startCoverage = 0;
    int m_firstQuarter = 0, m_previousQuarter = 0;
    int m_pieceLow = 0, m_pieceHigh = 0;
    // The last point: fixed point, and as added.
    int m_lastX = 0, m_lastY = 0;
    QPointF m_lastPoint;
    // The current column (shifted; none before a piece's first segment) and the rows its points
    // reach (fixed point).
    bool m_inColumn = false;
    int m_column = 0;
    int m_low = 0, m_high = 0;
    // The current column's ink by row, four values a row: the steep segments' steps for the pixel
    // to the left, the column's own and the one to the right, then the flat segments' ink. Emptied
    // again as each column is summed out.
    std::vector<float> m_rows;
    // The last steep segment's ink at its last point, not yet in the rows (see add()).
    typedef float Row4 __attribute__((vector_size(16)));
    Row4 m_endRow = {0, 0, 0, 0}, m_endBelow = {0, 0, 0, 0};
    // Up to three pixel columns' uncovered logs by row (x modulo 3), zero outside their rows.
    Pending m_pending[3];
    std::vector<float> m_sums;
    std::size_t m_rowCount = 0;
};
