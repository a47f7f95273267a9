#pragma once

#include "vo/FrequencyLineChartPointVO.h"

#include <QImage>
#include <QRgb>
#include <array>
#include <cstddef>
#include <vector>

// The rows of a waterfall: one row per sweep of one line, a fixed number of rows kept in a ring (the
// memory is bounded: an image and an amplitude per column and row, allocated once). Each row holds,
// per column of the visible frequency range, the highest amplitude of the sweep's points in that
// column (so a narrow burst is not averaged away), coloured over the vertical scale. A change of the
// vertical scale recolours the kept rows; a change of the frequency range starts afresh, as the old
// rows show other frequencies.
//
// The image's row i is ring slot i; the newest row is slot newestSlot() and the older ones follow it
// downwards, wrapping at the end, so a view draws [newestSlot(), rows) and then [0, newestSlot()).
class WaterfallRows {
public:
    static constexpr int defaultColumns = 1024;
    static constexpr int defaultRows = 300;
    // Where a column has no amplitude (no point of the sweep, or none with an amplitude).
    static constexpr QRgb empty = 0xff101418;

    explicit WaterfallRows(int columns = defaultColumns, int rows = defaultRows);

    int columns() const { return m_columns; }
    int capacity() const { return m_rows; }
    // Rows filled so far, at most capacity().
    int rowCount() const { return m_count; }
    int newestSlot() const { return m_newest; }
    const QImage& image() const { return m_image; }
    // Counts the changes to the image's rows. A view holding a copy of the image made at version v
    // brings it up to date by copying the rows changedSince(slot, v) (after a sweep: one row).
    quint64 version() const { return m_version; }
    bool changedSince(int slot, quint64 version) const {
        return slot >= 0 && slot < m_rows && m_rowVersions[std::size_t(slot)] > version;
    }
    // Bytes held for the rows: fixed from construction.
    std::size_t memoryBytes() const;

    void setRange(double fMin, double fMax);
    void setScale(double vMin, double vMax);
    void clear();

    // A sweep's row, stamped with its time (milliseconds since the epoch), on top.
    void addSweep(const PointList& sweep, qint64 timeMs);

    struct Sample {
        bool valid = false;
        qint64 timeMs = 0;
        double frequency = 0;
        double amplitude = 0; // NaN where the row has none at that column
    };
    // The row `age` rows below the newest (0: the newest) at `fraction` of the width (0 left, 1
    // right); invalid beyond the rows kept.
    Sample sampleAt(int age, double fraction) const;

    // The colour of an amplitude over the scale: the palette from low (dark blue) to high (red), held
    // at its ends; NaN is `empty`.
    static QRgb colourOf(double amplitude, double vMin, double vMax);
    static const std::array<QRgb, 256>& palette();

private:
    void colourRow(int slot);
    int slotOfAge(int age) const { return (m_newest + age) % m_rows; }

    int m_columns;
    int m_rows;
    int m_count = 0;
    int m_newest = 0;
    double m_fMin = 0;
    double m_fMax = 0;
    double m_vMin = 0;
    double m_vMax = 1;
    QImage m_image;
    std::vector<float> m_amplitudes; // rows × columns
    std::vector<qint64> m_times;
    std::vector<unsigned char> m_reached; // per column, while a row is made
    quint64 m_version = 1;
    std::vector<quint64> m_rowVersions; // per slot: the version its colours were made at
};
