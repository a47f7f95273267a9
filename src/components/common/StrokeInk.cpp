#include "StrokeInk.h"

#include <QtGlobal>
#include <cstring>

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
// `fraction` is within [0, 1] by construction (a part of one row).
inline int partOf(double fraction) {
    return int(fraction * PartSteps + 0.5);
}

} // namespace

StrokeInkBuilder::StrokeInkBuilder(StrokeInk& ink, const DeviceMapping& mapping)
    : m_ink(ink), m_sx(mapping.scaleX), m_ox(mapping.offsetX), m_sy(mapping.scaleY), m_oy(mapping.offsetY),
      // Rows are kept to the window (and a row beyond each edge), so a far-off point costs no rows.
      m_top(-2), m_bottom(std::ceil(std::clamp(mapping.height, 0.0, 1e6)) + 2) {
    ink.mapping = mapping;
    ink.columns.clear();
    ink.crossings.clear();
    ink.inkedPieces.clear();
    ink.bounds = QRectF();
    // Rows from floor(top) - 1 to ceil(bottom) + 2, and one more.
    m_rows.assign(4 * (std::size_t(m_bottom) + RowOffset + 4), 0.f);
}

void StrokeInkBuilder::beginPiece() {
    m_open = true;
    m_failed = false;
    m_count = 0;
    m_inColumn = false;
    m_startColumns = m_ink.columns.size();
    m_startCrossings = m_ink.crossings.size();
}

void StrokeInkBuilder::add(const QPointF* points, std::size_t count) {
    if (m_failed || count == 0)
        return;
    // The state in locals while the points are read, so the stores into the rows cannot be taken for
    // stores into it.
    const double sx = m_sx, ox = m_ox, sy = m_sy, oy = m_oy, top = m_top, bottom = m_bottom;
    std::size_t i = 0;
    if (m_count == 0) {
        const double dx = points[0].x() * sx + ox, dy = std::clamp(points[0].y() * sy + oy, top, bottom);
        if (!(std::abs(dx) <= Limit)) {
            fail();
            return;
        }
        m_firstQuarter = m_previousQuarter = floorOf(dx * 4);
        m_lastX = dx;
        m_lastY = dy;
        m_pieceLow = m_pieceHigh = dy;
        m_count = 1;
        i = 1;
    }
    const std::size_t start = i;
    double lastX = m_lastX, lastY = m_lastY, previousQuarter = m_previousQuarter;
    double low = m_low, high = m_high;
    int column = m_column;
    double columnLeft = column;
    bool inColumn = m_inColumn;
    Row4* const rows = reinterpret_cast<Row4*>(m_rows.data()) + RowOffset;
    for (; i < count; ++i) {
        const double dx = points[i].x() * sx + ox;
        const double dy = std::clamp(points[i].y() * sy + oy, top, bottom);
        if (!(std::abs(dx) <= Limit)) [[unlikely]] {
            fail();
            return;
        }
        // The quarter pixel is worked out only when the point leaves the last one's.
        const double quarters = dx * 4;
        if (!(quarters >= previousQuarter && quarters < previousQuarter + 1)) [[unlikely]] {
            if (quarters < previousQuarter) {
                fail();
                return;
            }
            previousQuarter = floorOf(quarters);
        }
        // Segment k runs from point k - 1 to point k and belongs to the column of its middle; a
        // column's rows reach from the first point of its first segment to its last point.
        const double middle = (lastX + dx) * 0.5;
        if (!(middle >= columnLeft && middle < columnLeft + 1) || !inColumn) [[unlikely]] {
            if (inColumn) {
                m_column = column;
                m_low = low;
                m_high = high;
                finishColumn();
            }
            inColumn = true;
            column = int(floorOf(middle));
            columnLeft = column;
            low = high = lastY;
        }
        low = std::min(low, dy);
        high = std::max(high, dy);
        const double ddx = dx - lastX, ddy = dy - lastY;
        if (std::abs(ddy) >= std::abs(ddx)) [[likely]] {
            // A steep segment inks the column's own pixel and the one beside it on the side it
            // leans to, by where it lies in the column (64ths), on each row by how much of the row
            // it spans: the rows it crosses fully, and its two end rows in part.
            const double y0 = std::min(lastY, dy), y1 = std::max(lastY, dy);
            const int share = std::clamp(int((middle - columnLeft) * ShareSteps), 0, ShareSteps - 1);
            const double top0 = floorOf(y0), top1 = floorOf(y1);
            const int ra = int(top0), rb = int(top1);
            const auto& part = shareLogs.part[share];
            if (ra == rb) {
                const Row4 l = part[partOf(y1 - y0)];
                rows[ra] += l;
                rows[ra + 1] -= l;
            } else {
                const Row4 la = part[partOf(top0 + 1 - y0)];
                const Row4 lb = part[partOf(y1 - top1)];
                const Row4 l = shareLogs.full[share];
                rows[ra] += la;
                rows[ra + 1] += l - la;
                rows[rb] += lb - l;
                rows[rb + 1] -= lb;
            }
        } else {
            m_column = column;
            flatSegment(lastX, lastY, dx, dy);
        }
        lastX = dx;
        lastY = dy;
    }
    m_count += count - start;
    m_lastX = lastX;
    m_lastY = lastY;
    m_previousQuarter = previousQuarter;
    m_low = low;
    m_high = high;
    m_column = column;
    m_inColumn = inColumn;
}

// A flat segment inks the column if it passes the column's centre: the two rows around where it
// does, split by the distance.
void StrokeInkBuilder::flatSegment(double xa, double ya, double xb, double yb) {
    const double centre = m_column + 0.5;
    if (!(std::min(xa, xb) <= centre && centre < std::max(xa, xb)))
        return;
    const double y = ya + (centre - xa) * (yb - ya) / (xb - xa) - 0.5;
    const double r = std::floor(y);
    const double f = y - r;
    const int at = std::clamp(int(r), -RowOffset, int(m_rows.size() / 4) - RowOffset - 2);
    float* flat = m_rows.data() + 4 * RowOffset + 3;
    flat[4 * at] += float(std::log(std::max(1e-6, f)));
    flat[4 * (at + 1)] += float(std::log(std::max(1e-6, 1 - f)));
}

void StrokeInkBuilder::fail() {
    m_failed = true;
    m_ink.columns.resize(m_startColumns);
    m_ink.crossings.resize(m_startCrossings);
    if (m_inColumn) {
        // Empties the rows the unfinished column touched.
        std::fill(m_rows.begin(), m_rows.end(), 0.f);
        m_inColumn = false;
    }
}

bool StrokeInkBuilder::endPiece() {
    if (!m_open)
        return false;
    m_open = false;
    bool keep = !m_failed && m_count >= 2;
    if (keep) {
        if (m_inColumn)
            finishColumn();
        m_inColumn = false;
        const double columns = std::abs(floorOf(m_previousQuarter / 4) - floorOf(m_firstQuarter / 4)) + 1;
        keep = double(m_count) >= DensePointsPerColumn * columns;
    }
    if (!keep && !m_failed) {
        m_ink.columns.resize(m_startColumns);
        m_ink.crossings.resize(m_startCrossings);
    }
    m_ink.inkedPieces.push_back(keep ? 1 : 0);
    if (keep) {
        // In item coordinates: the points lie within their quarters, and within the rows seen.
        const QRectF piece(QPointF((m_firstQuarter / 4 - m_ox) / m_sx, (m_pieceLow - m_oy) / m_sy),
                           QPointF(((m_previousQuarter + 1) / 4 - m_ox) / m_sx, (m_pieceHigh - m_oy) / m_sy));
        m_ink.bounds = m_ink.bounds.isNull() ? piece : m_ink.bounds.united(piece);
    }
    return keep;
}

// Writes the current column's rows out (the steep segments' steps summed into what they leave on
// each row), from a row above its points to two below, and empties them for the next column.
void StrokeInkBuilder::finishColumn() {
    StrokeInk::Column c;
    c.x = m_column;
    c.row0 = int(std::floor(m_low)) - 1;
    c.rows = int(std::ceil(m_high)) + 2 - c.row0;
    c.offset = m_ink.crossings.size();
    const std::size_t stride = std::size_t(c.rows + 1);
    m_ink.crossings.resize(c.offset + 4 * stride);
    float* out = m_ink.crossings.data() + c.offset;
    Row4* in = reinterpret_cast<Row4*>(m_rows.data()) + RowOffset + c.row0;
    Row4 running = {0, 0, 0, 0};
    for (std::size_t r = 0; r < stride; ++r) {
        const Row4 row = in[r];
        running += row;
        out[r] = running[0];
        out[stride + r] = running[1];
        out[2 * stride + r] = running[2];
        out[3 * stride + r] = row[3];
        in[r] = Row4{0, 0, 0, 0};
    }
    m_ink.columns.push_back(c);
    m_pieceLow = std::min(m_pieceLow, m_low);
    m_pieceHigh = std::max(m_pieceHigh, m_high);
}
