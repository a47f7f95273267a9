#pragma once

#include "vo/FrequencyLineChartPointVO.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

// The power mean of a line's last N sweeps, point by point: 10·log10(mean(10^(a/10))), a missing
// amplitude left out of its point's mean (a point missing in every sweep stays missing). The average
// restarts when the depth changes, when restart() is called (another modem, another profile) and when
// a sweep comes in another shape (count of points, first or last frequency). Amplitudes beyond
// ±375 are taken as ±375 (the powers are held in single precision).
//
// Per sweep the cost is one conversion to power and one back per point and a running sum: the sweep
// that leaves the window is subtracted, and a stripe of the points is summed afresh from the kept
// sweeps each time, so rounding cannot build up over a long run; a point whose sum cancels (a burst
// leaving the window) is summed afresh at once. The conversions are polynomials in single precision:
// a shown level is within 2e-7 of its size plus 2e-6 dB of the exact power mean.
class SweepAverage {
public:
    // A sweep of more points is shown as it came (the kept sweeps would take too much memory).
    static constexpr std::size_t maxPoints = 1'000'000;

    explicit SweepAverage(int depth = 0);

    // 0 or 1: off. Any other value is the number of sweeps averaged.
    int depth() const { return m_depth; }
    void setDepth(int depth);
    bool isOn() const { return m_depth > 1; }
    void restart();
    // Sweeps in the average now: from 1 with the first sweep after a restart up to depth().
    int filled() const { return m_filled; }
    // "avg 3/8" while the least filled of the given averages holds fewer than `depth` sweeps; empty
    // when averaging is off, every average is full, or none has a sweep yet (a line just started).
    static QString caption(const std::vector<int>& filled, int depth);
    // Bytes kept for the average.
    std::size_t memoryBytes() const;
    // Whether the eight-lane code runs (the processor has AVX2 and it is allowed); false lets a check
    // run the four-lane code that processors without it take.
    static bool usesWideVectors();
    static void allowWideVectors(bool allowed);

    // Replaces the sweep's amplitudes, in place, by the average of it and the sweeps kept before.
    // Frequencies and alert levels stay the sweep's own. Nothing changes while the average is off.
    void add(PointList& sweep);

private:
    void reshape(const PointList& sweep);
    // Sums the points [from, to) afresh from the kept sweeps.
    void resum(std::size_t from, std::size_t to);

    int m_depth = 0;
    int m_filled = 0;
    int m_slot = 0; // the ring's row the next sweep goes to
    std::size_t m_points = 0;
    std::size_t m_stride = 0; // points per ring row and sums: m_points padded to whole vectors
    double m_first = 0;
    double m_last = 0;
    std::size_t m_resync = 0;  // first point of the next stripe summed afresh
    std::vector<float> m_ring; // depth rows of powers, 0 where a sweep had no amplitude
    std::vector<double> m_sum;
    std::vector<std::uint8_t> m_count;
    std::vector<float> m_scratch; // one block's values
};
