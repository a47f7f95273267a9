#include "SweepAverage.h"

#include "utils/VectorState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int maxDepth = 64;
// 10^(a/10) = 2^(a·k); 10·log10(p) = log2(p) / k.
constexpr float k = 0.33219280948873623f;
// 2^±125 stays a normal single-precision number with room for a mean of them.
constexpr float maxExponent = 125.0f;

// Four lanes at a time in the vector unit the target has (SSE2, NEON); plain code elsewhere.
#if defined(__GNUC__)
typedef float v4f __attribute__((vector_size(16)));
typedef std::int32_t v4i __attribute__((vector_size(16)));

inline v4f load(const float* p) {
    v4f v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store(float* p, v4f v) {
    std::memcpy(p, &v, sizeof v);
}
inline v4f splat(float x) {
    return v4f{x, x, x, x};
}
inline v4f select(v4i mask, v4f yes, v4f no) {
    return (v4f)(((v4i)yes & mask) | ((v4i)no & ~mask));
}

// 2^(a·k) for every lane; NaN stays NaN. Relative error about 1e-7 (a Taylor polynomial of 2^f,
// |f| <= 0.5, and the exponent written into the bits).
inline v4f toPower(v4f a) {
    const v4i valid = a == a;
    v4f x = select(valid, a, splat(0)) * k;
    x = x < -maxExponent ? splat(-maxExponent) : x;
    x = x > maxExponent ? splat(maxExponent) : x;
    // Round to nearest without a rounding instruction: the magic constant pushes the fraction out.
    const v4f magic = splat(12582912.0f); // 1.5 · 2^23
    const v4f n = (x + magic) - magic;
    const v4f f = (x - n) * 0.6931471805599453f; // 2^f = e^(f·ln 2)
    v4f p = splat(1.0f / 720);
    p = p * f + 1.0f / 120;
    p = p * f + 1.0f / 24;
    p = p * f + 1.0f / 6;
    p = p * f + 0.5f;
    p = p * f + 1.0f;
    p = p * f + 1.0f;
    const v4i scaled = (v4i)p + (__builtin_convertvector(n, v4i) << 23);
    return select(valid, (v4f)scaled, splat(std::numeric_limits<float>::quiet_NaN()));
}

// log2(p) / k for positive lanes; NaN (a point without any amplitude) stays NaN. Absolute error about
// 2e-7: the exponent from the bits, ln of the mantissa in [0.71, 1.41] by the series of atanh.
inline v4f toLevel(v4f p) {
    const v4i valid = p > 0;
    const v4i bits = (v4i)select(valid, p, splat(1));
    v4i e = ((bits >> 23) & 0xff) - 127;
    v4f m = (v4f)((bits & 0x007fffff) | 0x3f800000);
    const v4i big = m > 1.41421356f;
    m = select(big, m * 0.5f, m);
    e = e + (big & 1);
    const v4f t = (m - 1.0f) / (m + 1.0f);
    const v4f t2 = t * t;
    v4f s = splat(1.0f / 9);
    s = s * t2 + 1.0f / 7;
    s = s * t2 + 1.0f / 5;
    s = s * t2 + 1.0f / 3;
    s = s * t2 + 1.0f;
    const v4f log2m = 2.0f * t * s * 1.4426950408889634f;
    const v4f level = (__builtin_convertvector(e, v4f) + log2m) * (1.0f / k);
    return select(valid, level, splat(std::numeric_limits<float>::quiet_NaN()));
}

void powers(float* v, std::size_t n) {
    for (std::size_t i = 0; i < n; i += 4)
        store(v + i, toPower(load(v + i)));
}
void levels(float* v, std::size_t n) {
    for (std::size_t i = 0; i < n; i += 4)
        store(v + i, toLevel(load(v + i)));
}
#else
void powers(float* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        v[i] = std::isnan(v[i]) ? v[i] : std::exp2(std::clamp(v[i] * k, -maxExponent, maxExponent));
}
void levels(float* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        v[i] = v[i] > 0 ? std::log2(v[i]) / k : std::numeric_limits<float>::quiet_NaN();
}
#endif

} // namespace

SweepAverage::SweepAverage(int depth) {
    setDepth(depth);
}

void SweepAverage::setDepth(int depth) {
    depth = std::clamp(depth, 0, maxDepth);
    if (depth == m_depth)
        return;
    m_depth = depth;
    restart();
    m_points = 0;
    m_ring.clear();
    m_ring.shrink_to_fit();
}

void SweepAverage::restart() {
    m_filled = 0;
    m_slot = 0;
    m_resync = 0;
}

QString SweepAverage::caption(const std::vector<int>& filled, int depth) {
    if (depth <= 1)
        return QString();
    int least = depth;
    for (int f : filled) {
        if (f > 0)
            least = std::min(least, f);
    }
    if (least >= depth)
        return QString();
    return QStringLiteral("avg %1/%2").arg(least).arg(depth);
}

std::size_t SweepAverage::memoryBytes() const {
    return m_ring.capacity() * sizeof(float) + m_sum.capacity() * sizeof(double) + m_count.capacity() +
           m_scratch.capacity() * sizeof(float);
}

void SweepAverage::reshape(const PointList& sweep) {
    restart();
    m_points = sweep.size();
    m_first = sweep.front().frequency;
    m_last = sweep.back().frequency;
    m_ring.assign(std::size_t(m_depth) * m_points, 0.0f);
    m_sum.assign(m_points, 0.0);
    m_count.assign(m_points, 0);
    m_scratch.assign((m_points + 3) / 4 * 4, 0.0f);
}

void SweepAverage::add(PointList& sweep) {
    if (!isOn() || sweep.empty())
        return;
    if (sweep.size() > maxPoints) {
        restart();
        return;
    }
    // Floats compare unequal to themselves only when NaN; a NaN frequency restarts every time.
    if (sweep.size() != m_points || sweep.front().frequency != m_first || sweep.back().frequency != m_last)
        reshape(sweep);
    vector_state::clearUpper();
    const std::size_t n = m_points;
    float* const values = m_scratch.data();
    for (std::size_t i = 0; i < n; ++i)
        values[i] = float(sweep[i].amplitude);
    powers(values, n);

    float* const row = m_ring.data() + std::size_t(m_slot) * n;
    double* const sum = m_sum.data();
    std::uint8_t* const count = m_count.data();
    if (m_filled == 0) {
        for (std::size_t i = 0; i < n; ++i) {
            const bool valid = !std::isnan(values[i]);
            sum[i] = valid ? double(values[i]) : 0.0;
            count[i] = valid;
        }
    } else if (m_filled < m_depth) {
        for (std::size_t i = 0; i < n; ++i) {
            const bool valid = !std::isnan(values[i]);
            sum[i] += valid ? double(values[i]) : 0.0;
            count[i] += valid;
        }
    } else {
        // The row written now holds the sweep that leaves the window.
        for (std::size_t i = 0; i < n; ++i) {
            const float old = row[i];
            const bool was = !std::isnan(old);
            const bool valid = !std::isnan(values[i]);
            sum[i] += (valid ? double(values[i]) : 0.0) - (was ? double(old) : 0.0);
            count[i] = std::uint8_t(count[i] + valid - was);
        }
    }
    std::memcpy(row, values, n * sizeof(float));
    m_filled = std::min(m_filled + 1, m_depth);
    m_slot = (m_slot + 1) % m_depth;

    // One stripe summed afresh from the kept rows: every point is once within `depth` sweeps.
    const std::size_t stripe = (n + std::size_t(m_depth) - 1) / std::size_t(m_depth);
    const std::size_t end = std::min(n, m_resync + stripe);
    for (std::size_t i = m_resync; i < end; ++i) {
        double s = 0;
        int c = 0;
        for (int r = 0; r < m_filled; ++r) {
            const float v = m_ring[std::size_t(r) * n + i];
            if (!std::isnan(v)) {
                s += v;
                ++c;
            }
        }
        sum[i] = s;
        count[i] = std::uint8_t(c);
    }
    m_resync = end == n ? 0 : end;

    // A multiplication by each count's reciprocal, not a division per point.
    double reciprocal[maxDepth + 1];
    reciprocal[0] = 0;
    for (int c = 1; c <= maxDepth; ++c)
        reciprocal[c] = 1.0 / c;
    for (std::size_t i = 0; i < n; ++i)
        values[i] = float(sum[i] * reciprocal[count[i]]);
    levels(values, n);
    for (std::size_t i = 0; i < n; ++i)
        sweep[i].amplitude = values[i];
}
