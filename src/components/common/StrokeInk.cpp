#include "StrokeInk.h"

#include <QtGlobal>
#include <cstring>

namespace {

// log(1 - share) of the pen's shares on the pixel to the left, its own and the one to the right, for
// a steep segment at each 64th of a pixel column (at the middle of that 64th).
constexpr int ShareSteps = 64;
struct ShareLogs {
    float of[ShareSteps][3];
    ShareLogs() {
        for (int i = 0; i < ShareSteps; ++i) {
            const double d = (i + 0.5) / ShareSteps - 0.5;
            const double share[3] = {std::max(0.0, -d), 1 - std::abs(d), std::max(0.0, d)};
            for (int side = 0; side < 3; ++side)
                of[i][side] = float(std::log(std::max(1e-6, 1 - share[side])));
        }
    }
};
const ShareLogs shareLogs;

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
    for (std::vector<float>& rows : m_rows)
        rows.assign(std::size_t(m_bottom) + RowOffset + 4, 0.f);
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
    float* const rows0 = m_rows[0].data() + RowOffset;
    float* const rows1 = m_rows[1].data() + RowOffset;
    float* const rows2 = m_rows[2].data() + RowOffset;
    const auto& logs = shareLogs.of;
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
            // A steep segment inks, on each row whose centre lies in [y0, y1), the column's own pixel
            // and the one beside it on the side it leans to, by where it lies in the column (64ths).
            const double y0 = std::min(lastY, dy), y1 = std::max(lastY, dy);
            const int r0 = int(-floorOf(0.5 - y0)), r1 = int(-floorOf(0.5 - y1));
            if (r0 < r1) {
                const int share = std::clamp(int((middle - columnLeft) * ShareSteps), 0, ShareSteps - 1);
                const float* l = logs[share];
                rows1[r0] += l[1];
                rows1[r1] -= l[1];
                float* beside = share < ShareSteps / 2 ? rows0 : rows2;
                const float b = l[share < ShareSteps / 2 ? 0 : 2];
                beside[r0] += b;
                beside[r1] -= b;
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
    const int at = std::clamp(int(r), -RowOffset, int(m_rows[3].size()) - RowOffset - 2);
    float* flat = m_rows[3].data() + RowOffset;
    flat[at] += float(std::log(std::max(1e-6, f)));
    flat[at + 1] += float(std::log(std::max(1e-6, 1 - f)));
}

void StrokeInkBuilder::fail() {
    m_failed = true;
    m_ink.columns.resize(m_startColumns);
    m_ink.crossings.resize(m_startCrossings);
    if (m_inColumn) {
        // Empties the rows the unfinished column touched.
        for (std::vector<float>& rows : m_rows)
            std::fill(rows.begin(), rows.end(), 0.f);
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
    float* in[4];
    for (int k = 0; k < 4; ++k)
        in[k] = m_rows[k].data() + RowOffset + c.row0;
    float run0 = 0, run1 = 0, run2 = 0;
    for (std::size_t r = 0; r < stride; ++r) {
        run0 += in[0][r];
        run1 += in[1][r];
        run2 += in[2][r];
        out[r] = run0;
        out[stride + r] = run1;
        out[2 * stride + r] = run2;
        out[3 * stride + r] = in[3][r];
        in[0][r] = in[1][r] = in[2][r] = in[3][r] = 0.f;
    }
    m_ink.columns.push_back(c);
    m_pieceLow = std::min(m_pieceLow, m_low);
    m_pieceHigh = std::max(m_pieceHigh, m_high);
}
