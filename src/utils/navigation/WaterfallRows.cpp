/*
 * Keeps a line's recent sweeps as rows of amplitudes and paints them into an image of the same
 * layout. Adding a sweep reduces it to one value per column in the ring slot just before the
 * newest, then colours that slot from the stored amplitudes. Because the amplitudes are kept
 * beside the image, a new vertical scale repaints the rows without the sweeps. The frequency range
 * must be set before sweeps are added: until it has a width, rows are stored without amplitudes.
 * Each repaint raises a shared version that views compare with their own.
 */
#include "WaterfallRows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QRgb blend(QRgb a, QRgb b, double t) {
    const auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return qRgb(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)));
}

constexpr float missing = std::numeric_limits<float>::quiet_NaN();

} // namespace

const std::array<QRgb, 256>& WaterfallRows::palette() {
    static const std::array<QRgb, 256> colours = [] {
        // Dark blue for the floor up through teal and yellow to red: bright where the power is.
        const QRgb stops[] = {qRgb(0x00, 0x0a, 0x3c), qRgb(0x00, 0x50, 0xc8), qRgb(0x00, 0xc8, 0xb4),
                              qRgb(0xf0, 0xe6, 0x00), qRgb(0xe6, 0x1e, 0x1e)};
        std::array<QRgb, 256> out{};
        for (int i = 0; i < 256; ++i) {
            const double at = i / 255.0 * 4;
            // The last entry lands exactly on 4; capping the segment at 3 makes it the end of the
            // last blend instead of reading past the stops. Entry 100 gives 1.57, so it lies 57%
            // of the way from the second stop to the third.
            const int s = std::min(3, int(at));
            out[std::size_t(i)] = blend(stops[s], stops[s + 1], at - s);
        }
        return out;
    }();
    return colours;
}

QRgb WaterfallRows::colourOf(double amplitude, double vMin, double vMax) {
    // The negated comparison also catches NaN limits, and an equal pair that would divide by zero
    // below.
    if (std::isnan(amplitude) || !(vMax > vMin))
        return empty;
    const double t = std::clamp((amplitude - vMin) / (vMax - vMin), 0.0, 1.0);
    return palette()[std::size_t(std::lround(t * 255))];
}

// The initialisers rely on declaration order: the sizes come before the buffers and m_version
// before m_rowVersions. At least one row and column keeps the modulo and clamps valid.
WaterfallRows::WaterfallRows(int columns, int rows)
    : m_columns(std::max(1, columns)), m_rows(std::max(1, rows)),
      m_image(m_columns, m_rows, QImage::Format_RGB32),
      m_amplitudes(std::size_t(m_columns) * std::size_t(m_rows), missing), m_times(std::size_t(m_rows), 0),
      m_reached(std::size_t(m_columns), 0), m_rowVersions(std::size_t(m_rows), m_version) {
    m_image.fill(empty);
}

std::size_t WaterfallRows::memoryBytes() const {
    return std::size_t(m_image.sizeInBytes()) + m_amplitudes.capacity() * sizeof(float) +
           m_times.capacity() * sizeof(qint64) + m_reached.capacity() +
           m_rowVersions.capacity() * sizeof(quint64);
}

void WaterfallRows::clear() {
    m_count = 0;
    m_newest = 0;
    std::fill(m_amplitudes.begin(), m_amplitudes.end(), missing);
    m_image.fill(empty);
    // The version rises once and all slots share it, so a view copies the whole image again.
    std::fill(m_rowVersions.begin(), m_rowVersions.end(), ++m_version);
}

void WaterfallRows::setRange(double fMin, double fMax) {
    if (fMin == m_fMin && fMax == m_fMax)
        return;
    m_fMin = fMin;
    m_fMax = fMax;
    clear();
}

void WaterfallRows::setScale(double vMin, double vMax) {
    if (vMin == m_vMin && vMax == m_vMax)
        return;
    m_vMin = vMin;
    m_vMax = vMax;
    // Slots not yet filled hold the empty colour, which no scale changes.
    for (int age = 0; age < m_count; ++age)
        colourRow(slotOfAge(age));
}

void WaterfallRows::colourRow(int slot) {
    const float* amplitudes = m_amplitudes.data() + std::size_t(slot) * std::size_t(m_columns);
    // scanLine detaches the image: while a copy of it is held elsewhere, the whole image is
    // duplicated here first.
    auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(slot));
    m_rowVersions[std::size_t(slot)] = ++m_version;
    if (!(m_vMax > m_vMin)) {
        std::fill(line, line + m_columns, empty);
        return;
    }
    const auto& colours = palette();
    const float scale = float(255 / (m_vMax - m_vMin));
    const float low = float(m_vMin);
    for (int c = 0; c < m_columns; ++c) {
        const float a = amplitudes[c];
        if (std::isnan(a)) {
            line[c] = empty;
            continue;
        }
        // Clamping comes before the cast, so the rounded index stays within 0 to 255. On a scale
        // of -100 to 0, an amplitude of -40 gives 60 * 2.55 = 153.
        const float t = std::clamp((a - low) * scale, 0.0f, 255.0f);
        line[c] = colours[std::size_t(t + 0.5f)];
    }
}

void WaterfallRows::addSweep(const PointList& sweep, qint64 timeMs) {
    // The ring fills backwards: with 300 rows the slots run 0, 299, 298. Once full, this slot
    // holds the oldest row, which is overwritten.
    const int slot = m_count == 0 ? 0 : (m_newest + m_rows - 1) % m_rows;
    float* row = m_amplitudes.data() + std::size_t(slot) * std::size_t(m_columns);
    // -inf: a column no amplitude reached yet (any amplitude is above it, NaN is never taken).
    constexpr float none = -std::numeric_limits<float>::infinity();
    std::fill(row, row + m_columns, none);
    // Columns that a point falls into, with or without an amplitude: only columns no point reached
    // are filled in from their neighbours.
    std::fill(m_reached.begin(), m_reached.end(), 0);
    const double width = m_fMax - m_fMin;
    if (width > 0) {
        const double perColumn = m_columns / width;
        // One pass; the highest amplitude of a run of points in one column is kept in a register and
        // written when the column changes (a sweep's points come in order of frequency).
        int column = -1;
        float highest = none;
        const auto flush = [&] {
            if (column >= 0) {
                m_reached[std::size_t(column)] = 1;
                // Merging with the stored value keeps the peak if points return to a column
                // already left.
                row[column] = std::max(row[column], highest);
            }
        };
        for (const FrequencyLineChartPointVO& p : sweep) {
            // Written as a negation so that a NaN frequency is skipped too.
            if (!(p.frequency >= m_fMin && p.frequency <= m_fMax))
                continue;
            // A point exactly at m_fMax would compute one column too many, so it joins the last.
            const int c = std::min(m_columns - 1, int((p.frequency - m_fMin) * perColumn));
            if (c != column) {
                flush();
                column = c;
                highest = none;
            }
            const float a = float(p.amplitude);
            highest = highest < a ? a : highest;
        }
        flush();
        // Sweeps coarser than the columns leave columns between two points: each takes the nearer
        // neighbour's value.
        int left = -1;
        for (int c = 0; c < m_columns; ++c) {
            if (!m_reached[std::size_t(c)])
                continue;
            // Columns outside the outermost reached ones stay missing. Between columns 2 and 6,
            // columns 3 and 4 copy 2 and column 5 copies 6; a neighbour without amplitude spreads
            // its gap.
            if (left >= 0 && c - left > 1) {
                const int middle = (left + c) / 2;
                for (int g = left + 1; g < c; ++g)
                    row[g] = g <= middle ? row[left] : row[c];
            }
            left = c;
        }
    }
    for (int c = 0; c < m_columns; ++c) {
        if (row[c] == none)
            row[c] = missing;
    }
    m_times[std::size_t(slot)] = timeMs;
    m_newest = slot;
    m_count = std::min(m_count + 1, m_rows);
    colourRow(slot);
}

WaterfallRows::Sample WaterfallRows::sampleAt(int age, double fraction) const {
    Sample s;
    if (age < 0 || age >= m_count || std::isnan(fraction))
        return s;
    const int slot = slotOfAge(age);
    const int c = std::clamp(int(fraction * m_columns), 0, m_columns - 1);
    s.valid = true;
    s.timeMs = m_times[std::size_t(slot)];
    // Reports the column's centre, not the exact position: over 100 to 200 with 4 columns,
    // fraction 0.6 falls in column 2 and gives 162.5.
    s.frequency = m_fMin + (c + 0.5) * (m_fMax - m_fMin) / m_columns;
    s.amplitude = m_amplitudes[std::size_t(slot) * std::size_t(m_columns) + std::size_t(c)];
    return s;
}
