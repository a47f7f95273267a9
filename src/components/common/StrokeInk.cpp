#include "StrokeInk.h"

#include "utils/VectorState.h"

#include <QtGlobal>
#include <cstring>
#include <limits>

namespace {

// Four floats added at once: a row's steps for the pixel to the left, the column's own and the one to
// the right, and its flat ink.
typedef float Row4 __attribute__((vector_size(16)));

// log(1 - share) of the pen's shares on the pixel to the left, its own and the one to the right, for
// a steep segment at each 64th of a pixel column (at the middle of that 64th); only one of the two
// neighbours, the one the segment leans to, gets a share. And the same for a segment that spans
// only part of a row, in 16ths of the row.
constexpr int ShareSteps = 64;
constexpr int PartSteps = 16;
struct ShareLogs {
    Row4 full[ShareSteps];
    Row4 part[ShareSteps][PartSteps + 1];
    ShareLogs() {
        for (int i = 0; i < ShareSteps; ++i) {
            const double d = (i + 0.5) / ShareSteps - 0.5;
            double share[3] = {std::max(0.0, -d), 1 - std::abs(d), std::max(0.0, d)};
            share[i < ShareSteps / 2 ? 2 : 0] = 0;
            for (int p = 0; p <= PartSteps; ++p) {
                for (int side = 0; side < 3; ++side) {
                    const float l = float(std::log(std::max(1e-6, 1 - share[side] * p / PartSteps)));
                    part[i][p][side] = l;
                    if (p == PartSteps)
                        full[i][side] = l;
                }
                part[i][p][3] = 0;
            }
            full[i][3] = 0;
        }
    }
};
const ShareLogs shareLogs;

// What a steep segment leaves at one of its ends, on the end's row and the row below it (steps into
// the rows' running sums), by the segment's share (64ths of the column) and the end's place in its
// row (16ths, which for a point in the last 16th of a row is the next row's first): at its top end
// the part of the row below the end and then the whole, at its bottom end the part above. (The two
// ends of a segment that starts and ends in one row do not make the part it spans: such a segment
// is inked on its own.)
struct End {
    Row4 row, below;
};
struct EndSteps {
    End of[ShareSteps][2][PartSteps];
    EndSteps() {
        for (int i = 0; i < ShareSteps; ++i) {
            const Row4 full = shareLogs.full[i];
            for (int p = 0; p < PartSteps; ++p) {
                const Row4 top = shareLogs.part[i][PartSteps - p], bottom = shareLogs.part[i][p];
                of[i][0][p] = End{top, full - top};
                of[i][1][p] = End{bottom - full, -bottom};
            }
        }
    }
};
const EndSteps endSteps;

// The strength (0 to 255) of ink whose uncovered part is exp(u), for u from -InkLogRange to 0.
constexpr float InkLogRange = 8;
constexpr int InkSteps = 2048;
struct InkAlphas {
    std::uint8_t of[InkSteps + 1];
    InkAlphas() {
        for (int i = 0; i <= InkSteps; ++i)
            of[i] = std::uint8_t(std::lround(255 * (1 - std::exp(-double(i) * InkLogRange / InkSteps))));
    }
    std::uint8_t at(float u) const {
        const float i = -u * (InkSteps / InkLogRange);
        return of[i >= InkSteps ? InkSteps : int(i + 0.5f)];
    }
};
const InkAlphas inkAlphas;

} // namespace

StrokeInkBuilder::StrokeInkBuilder(StrokeInk& ink, const DeviceMapping& mapping)
    : m_ink(ink), m_sx(mapping.scaleX), m_ox(mapping.offsetX), m_sy(mapping.scaleY), m_oy(mapping.offsetY),
      // Rows are kept to the window (and a row beyond each edge), so a far-off point costs no rows.
      m_top(-2), m_bottom(std::ceil(std::clamp(mapping.height, 0.0, 1e6)) + 2) {
    ink.mapping = mapping;
    ink.columns.clear();
    ink.coverage.clear();
    ink.inkedPieces.clear();
    ink.bounds = QRectF();
    // Rows from RowOffset above the top to a few below the bottom (where a column's rows end).
    m_rowCount = std::size_t(m_bottom) + RowOffset + 4;
    m_rows.assign(4 * m_rowCount, 0.f);
    m_sums.assign(3 * m_rowCount, 0.f);
}

void StrokeInkBuilder::beginPiece() {
    m_open = true;
    m_failed = false;
    m_count = 0;
    m_inColumn = false;
    m_startColumns = m_ink.columns.size();
    m_startCoverage = m_ink.coverage.size();
}

namespace {

// Item coordinates to fixed point, both at once.
typedef double Pair __attribute__((vector_size(16)));
struct ToFixed {
    Pair scale, offset, lowest, highest;
    struct Point {
        int x, y;
    };
    Point operator()(const QPointF& item) const {
        typedef std::int32_t Fixed __attribute__((vector_size(8)));
        Pair d = Pair{item.x(), item.y()} * scale + offset;
        d = d < highest ? d : highest;
        d = d > lowest ? d : lowest;
        const Fixed f = __builtin_convertvector(d, Fixed);
        std::uint64_t both;
        std::memcpy(&both, &f, sizeof both);
        return Point{int(std::uint32_t(both)), int(both >> 32)};
    }
};

// What the steep run carries from point to point.
struct Run {
    int lastX, lastY, low, high, column;
    Row4 endRow, endBelow;
};

// Steep segments within the run's column, from point i on, until a point that is not the end of one
// (or `count`): its index. A function of its own without a call, so that all of it stays in
// registers.
template <int XBits, int YBits>
[[gnu::noinline]] std::size_t steepRun(const QPointF* points, std::size_t i, std::size_t count,
                                       const ToFixed& fixed, Row4* rows, Run& run) {
    int lastX = run.lastX, lastY = run.lastY;
    int low = run.low, high = run.high;
    const int column = run.column;
    Row4 endRow = run.endRow, endBelow = run.endBelow;
    // The ends' steps as bytes into a share's table: a point's 16th of its row picks the entry, a
    // segment's direction the half (its top end or its bottom end).
    constexpr int entry = sizeof(End), half = PartSteps * int(sizeof(End));
    constexpr int parts = ((1 << YBits) - 1) * entry;
    static_assert(entry == 1 << 5);
    const QPointF* point = points + i;
    const QPointF* const end = points + count;
    for (; point != end; ++point) {
        const ToFixed::Point p = fixed(*point);
        // Points go back by no more than what stays within one quarter pixel: the last point's
        // quarter is the furthest yet. Segment k runs from point k - 1 to point k and belongs to
        // the column of its middle; `twice` is twice the middle. A segment is steep unless it
        // runs more than one row across per quarter pixel down.
        const int twice = lastX + p.x;
        const int ddx = p.x - lastX, ddy = p.y - lastY;
        constexpr int flatter = 2 * (XBits - YBits);
        if ((p.x >> (XBits - 2)) < (lastX >> (XBits - 2)) || (twice >> (XBits + 1)) != column ||
            (std::int64_t(ddy) * ddy << flatter) < std::int64_t(ddx) * ddx) [[unlikely]]
            break;
        low = std::min(low, p.y);
        high = std::max(high, p.y);
        // A steep segment inks the column's own pixel and the one beside it on the side it leans
        // to, by where it lies in the column (64ths), on each row by how much of the row it spans:
        // the rows it crosses fully, and its two end rows in part.
        const int share = (twice >> (XBits + 1 - 6)) & (ShareSteps - 1);
        const char* const ends = reinterpret_cast<const char*>(endSteps.of[share][0]);
        // Down the rows: the first point is the segment's top end, the second its bottom end.
        const int down = ~(ddy >> 31) & half;
        const int r0 = lastY >> YBits;
        End first = *reinterpret_cast<const End*>(ends + (half - down) + ((lastY << 5) & parts));
        End second = *reinterpret_cast<const End*>(ends + down + ((p.y << 5) & parts));
        if (r0 == (p.y >> YBits)) [[unlikely]] {
            const Row4 l = shareLogs.part[share][std::abs(ddy)];
            first = End{l, -l};
            second = End{};
        }
        rows[r0] += endRow + first.row;
        rows[r0 + 1] += endBelow + first.below;
        endRow = second.row;
        endBelow = second.below;
        lastX = p.x;
        lastY = p.y;
    }
    run = Run{lastX, lastY, low, high, column, endRow, endBelow};
    return std::size_t(point - points);
}

} // namespace

void StrokeInkBuilder::add(const QPointF* points, std::size_t count) {
    if (m_failed || count == 0)
        return;
    vector_state::clearUpper();
    // Item to fixed point (device = item * scale + offset), kept to the window's rows and x to Limit.
    constexpr double xUnit = 1 << XBits, yUnit = 1 << YBits;
    const ToFixed fixed{{m_sx * xUnit, m_sy * yUnit},
                        {(m_ox + ColumnShift) * xUnit, (m_oy + RowOffset) * yUnit + 0.5},
                        {(ColumnShift - Limit) * xUnit, (m_top + RowOffset) * yUnit + 0.5},
                        {(ColumnShift + Limit) * xUnit, (m_bottom + RowOffset) * yUnit + 0.5}};
    std::size_t i = 0;
    if (m_count == 0) {
        const ToFixed::Point p = fixed(points[0]);
        m_lastX = p.x;
        m_lastY = p.y;
        m_lastPoint = points[0];
        m_firstQuarter = m_previousQuarter = m_lastX >> (XBits - 2);
        m_pieceLow = m_pieceHigh = m_lastY;
        m_count = 1;
        i = 1;
    }
    const std::size_t start = i;
    // No column is -1. The last steep segment's ink at its end, on the last point's row and the one
    // below, is added there together with the next segment's at its start.
    Run run{m_lastX, m_lastY, m_low, m_high, m_inColumn ? m_column : -1, m_endRow, m_endBelow};
    Row4* const rows = reinterpret_cast<Row4*>(m_rows.data());
    while ((i = steepRun<XBits, YBits>(points, i, count, fixed, rows, run)) < count) {
        // Point i ends no steep segment of the run's column.
        const ToFixed::Point p = fixed(points[i]);
        if ((p.x >> (XBits - 2)) < (run.lastX >> (XBits - 2))) {
            fail();
            return;
        }
        // The last steep segment's end into the rows.
        const int r = run.lastY >> YBits;
        rows[r] += run.endRow;
        rows[r + 1] += run.endBelow;
        run.endRow = run.endBelow = Row4{0, 0, 0, 0};
        const int middleColumn = (run.lastX + p.x) >> (XBits + 1);
        if (middleColumn != run.column) {
            // A column's rows reach from the first point of its first segment to its last point.
            if (run.column >= 0) {
                m_column = run.column;
                m_low = run.low;
                m_high = run.high;
                finishColumn();
            }
            run.column = middleColumn;
            run.low = run.high = run.lastY;
            // The point again, now in its column.
            continue;
        }
        run.low = std::min(run.low, p.y);
        run.high = std::max(run.high, p.y);
        m_column = run.column;
        flatSegment(i > 0 ? points[i - 1] : m_lastPoint, points[i]);
        run.lastX = p.x;
        run.lastY = p.y;
        ++i;
    }
    m_count += count - start;
    m_lastX = run.lastX;
    m_lastY = run.lastY;
    m_lastPoint = points[count - 1];
    m_previousQuarter = run.lastX >> (XBits - 2);
    m_low = run.low;
    m_high = run.high;
    m_inColumn = run.column >= 0;
    m_column = run.column;
    m_endRow = run.endRow;
    m_endBelow = run.endBelow;
}

// A flat segment (from item point a to b) inks the column if it passes the column's centre: the two
// rows around where it does, split by the distance.
void StrokeInkBuilder::flatSegment(QPointF a, QPointF b) {
    const double xa = a.x() * m_sx + m_ox, xb = b.x() * m_sx + m_ox;
    const double ya = std::clamp(a.y() * m_sy + m_oy, m_top, m_bottom);
    const double yb = std::clamp(b.y() * m_sy + m_oy, m_top, m_bottom);
    const double centre = double(m_column - ColumnShift) + 0.5;
    if (!(std::min(xa, xb) <= centre && centre < std::max(xa, xb)))
        return;
    const double y = ya + (centre - xa) * (yb - ya) / (xb - xa) - 0.5;
    const double r = std::floor(y);
    const double f = y - r;
    const int at = std::clamp(int(r), -RowOffset, int(m_rowCount) - RowOffset - 2);
    float* flat = m_rows.data() + 4 * RowOffset + 3;
    flat[4 * at] += float(std::log(std::max(1e-6, f)));
    flat[4 * (at + 1)] += float(std::log(std::max(1e-6, 1 - f)));
}
void StrokeInkBuilder::fail() {
    m_failed = true;
    m_endRow = m_endBelow = Row4{0, 0, 0, 0};
    m_ink.columns.resize(m_startColumns);
    m_ink.coverage.resize(m_startCoverage);
    // Empties the rows an unfinished column touched (the column may have begun in this very add()).
    std::fill(m_rows.begin(), m_rows.end(), 0.f);
    m_inColumn = false;
    dropPending();
}

bool StrokeInkBuilder::endPiece() {
    if (!m_open)
        return false;
    m_open = false;
    bool keep = !m_failed && m_count >= 2;
    if (keep) {
        if (m_inColumn) {
            Row4* const rows = reinterpret_cast<Row4*>(m_rows.data());
            const int r = m_lastY >> YBits;
            rows[r] += m_endRow;
            rows[r + 1] += m_endBelow;
            m_endRow = m_endBelow = Row4{0, 0, 0, 0};
            finishColumn();
        }
        m_inColumn = false;
        const double columns = double((m_previousQuarter >> 2) - (m_firstQuarter >> 2)) + 1;
        keep = double(m_count) >= DensePointsPerColumn * columns;
    }
    if (keep) {
        writeOutBefore(std::numeric_limits<int>::max());
    } else if (!m_failed) {
        dropPending();
        m_ink.columns.resize(m_startColumns);
        m_ink.coverage.resize(m_startCoverage);
    }
    m_ink.inkedPieces.push_back(keep ? 1 : 0);
    if (keep) {
        // In item coordinates: the points lie within their quarters, and within the rows seen.
        const auto deviceX = [](int quarter) { return double(quarter) / 4 - ColumnShift; };
        const auto deviceY = [](int y) { return double(y) / (1 << YBits) - RowOffset; };
        const QRectF piece(
            QPointF((deviceX(m_firstQuarter) - m_ox) / m_sx, (deviceY(m_pieceLow - 1) - m_oy) / m_sy),
            QPointF((deviceX(m_previousQuarter + 1) - m_ox) / m_sx,
                    (deviceY(m_pieceHigh + 1) - m_oy) / m_sy));
        m_ink.bounds = m_ink.bounds.isNull() ? piece : m_ink.bounds.united(piece);
    }
    return keep;
}

// The uncovered logs of pixel column x (shifted), reaching rows low .. high - 1 at least.
float* StrokeInkBuilder::pending(int x, int low, int high) {
    Pending& p = m_pending[x % 3];
    if (!p.on) {
        p = Pending{x, low, high, true};
    } else {
        Q_ASSERT(p.x == x);
        p.low = std::min(p.low, low);
        p.high = std::max(p.high, high);
    }
    return m_sums.data() + std::size_t(x % 3) * m_rowCount;
}

// A pixel column's strengths, row by row, into the ink; its sums emptied.
void StrokeInkBuilder::writeOut(Pending& p) {
    float* const sums = m_sums.data() + std::size_t(p.x % 3) * m_rowCount;
    StrokeInk::Column c;
    c.x = p.x - ColumnShift;
    c.row0 = p.low - RowOffset;
    c.rows = p.high - p.low;
    c.offset = m_ink.coverage.size();
    m_ink.coverage.resize(c.offset + std::size_t(c.rows));
    std::uint8_t* out = m_ink.coverage.data() + c.offset;
    for (int r = p.low; r < p.high; ++r) {
        *out++ = inkAlphas.at(sums[r]);
        sums[r] = 0;
    }
    m_ink.columns.push_back(c);
    p.on = false;
}

// Writes out, in order, the pending pixel columns left of x.
void StrokeInkBuilder::writeOutBefore(int x) {
    for (;;) {
        Pending* first = nullptr;
        for (Pending& p : m_pending)
            if (p.on && p.x < x && (!first || p.x < first->x))
                first = &p;
        if (!first)
            return;
        writeOut(*first);
    }
}

void StrokeInkBuilder::dropPending() {
    for (Pending& p : m_pending) {
        if (!p.on)
            continue;
        float* const sums = m_sums.data() + std::size_t(p.x % 3) * m_rowCount;
        std::fill(sums + p.low, sums + p.high, 0.f);
        p.on = false;
    }
}

// Sums the current column's rows (the steep segments' steps summed into what they leave on each
// row), from a row above its points to two below, into the pixel columns they reach and empties
// them for the next column. The pixel column left of it is then complete: written out in the same
// pass.
void StrokeInkBuilder::finishColumn() {
    const int x = m_column;
    const int low = (m_low >> YBits) - 1;
    const int high = ((m_high + (1 << YBits) - 1) >> YBits) + 2;
    writeOutBefore(x - 1);
    Pending& leftColumn = m_pending[(x - 1) % 3];
    pending(x - 1, low, high);
    float* __restrict const left = m_sums.data() + std::size_t((x - 1) % 3) * m_rowCount;
    float* __restrict const own = pending(x, low, high);
    float* __restrict const right = pending(x + 1, low, high);
    // The left pixel column's rows beyond this column's.
    StrokeInk::Column c;
    c.x = x - 1 - ColumnShift;
    c.row0 = leftColumn.low - RowOffset;
    c.rows = leftColumn.high - leftColumn.low;
    c.offset = m_ink.coverage.size();
    m_ink.coverage.resize(c.offset + std::size_t(c.rows));
    std::uint8_t* __restrict const out = m_ink.coverage.data() + c.offset - leftColumn.low;
    for (int r = leftColumn.low; r < low; ++r) {
        out[r] = inkAlphas.at(left[r]);
        left[r] = 0;
    }
    Row4* const in = reinterpret_cast<Row4*>(m_rows.data());
    Row4 running = {0, 0, 0, 0};
    for (int r = low; r < high; ++r) {
        const Row4 row = in[r];
        running += row;
        out[r] = inkAlphas.at(left[r] + running[0]);
        left[r] = 0;
        own[r] += running[1];
        own[r] += row[3];
        right[r] += running[2];
        in[r] = Row4{0, 0, 0, 0};
    }
    in[high] = Row4{0, 0, 0, 0};
    for (int r = high; r < leftColumn.high; ++r) {
        out[r] = inkAlphas.at(left[r]);
        left[r] = 0;
    }
    m_ink.columns.push_back(c);
    leftColumn.on = false;
    m_pieceLow = std::min(m_pieceLow, m_low);
    m_pieceHigh = std::max(m_pieceHigh, m_high);
}
