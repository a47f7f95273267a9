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
// A sum that falls below 2^-20 of a sweep's power taken out of it has lost that many bits to
// cancellation (a burst leaving the window): it is summed afresh from the kept sweeps at once.
constexpr double cancelled = 1.0 / (1 << 20);
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
// The widest vector the code uses (eight floats); the sums and rows are padded to it.
constexpr std::size_t lanes = 8;
// Points taken at a time: a block of the sweep, its powers, sums and ring row stay in the L1 cache.
constexpr std::size_t block = 512;

// What one pass over a block needs.
struct Block {
    const float* old; // the ring row's powers of the sweep that leaves the window
    double* sum;
    std::uint8_t* count;
    int before; // sweeps in the sums before this one
    int depth;
    std::size_t* lost; // first points of the groups whose sums cancelled
};

#if defined(__GNUC__)
// The same arithmetic at two widths: four lanes of the vector unit every target has (SSE2, NEON),
// and eight with fused multiply-add where the processor has AVX2 (chosen once at run time). Every
// step is inlined into the two entry points, so each is compiled for its own instruction set.
// The wide vectors never cross a call (this file's own warning is about calls between builds).
#pragma GCC diagnostic ignored "-Wpsabi"
#define INLINE inline __attribute__((always_inline))

// The vector types of each width (a vector's size cannot depend on a template's argument).
template <int W> struct Types;
template <> struct Types<4> {
    typedef float F __attribute__((vector_size(16)));
    typedef std::int32_t I __attribute__((vector_size(16)));
    typedef float HalfF __attribute__((vector_size(8)));
    typedef double D __attribute__((vector_size(16))); // half as many lanes
    typedef std::int64_t L __attribute__((vector_size(16)));
    typedef std::uint8_t B __attribute__((vector_size(4)));
};
template <> struct Types<8> {
    typedef float F __attribute__((vector_size(32)));
    typedef std::int32_t I __attribute__((vector_size(32)));
    typedef float HalfF __attribute__((vector_size(16)));
    typedef double D __attribute__((vector_size(32)));
    typedef std::int64_t L __attribute__((vector_size(32)));
    typedef std::uint8_t B __attribute__((vector_size(8)));
};

template <int W> struct Vec {
    using F = typename Types<W>::F;
    using I = typename Types<W>::I;
    using HalfF = typename Types<W>::HalfF;
    using D = typename Types<W>::D;
    using L = typename Types<W>::L;
    using B = typename Types<W>::B;
    struct Wide {
        D lo, hi;
    };

    template <typename V, typename T> static INLINE V load(const T* p) {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    template <typename T, typename V> static INLINE void store(T* p, V v) { std::memcpy(p, &v, sizeof v); }
    static INLINE F splat(float x) {
        F v = {};
        return v + x;
    }
    static INLINE F select(I mask, F yes, F no) { return (F)(((I)yes & mask) | ((I)no & ~mask)); }
    static INLINE Wide widen(F p) {
        HalfF lo, hi;
        if constexpr (W == 4) {
            lo = __builtin_shufflevector(p, p, 0, 1);
            hi = __builtin_shufflevector(p, p, 2, 3);
        } else {
            lo = __builtin_shufflevector(p, p, 0, 1, 2, 3);
            hi = __builtin_shufflevector(p, p, 4, 5, 6, 7);
        }
        return {__builtin_convertvector(lo, D), __builtin_convertvector(hi, D)};
    }
    static INLINE F narrow(Wide w) {
        const HalfF lo = __builtin_convertvector(w.lo, HalfF), hi = __builtin_convertvector(w.hi, HalfF);
        if constexpr (W == 4)
            return __builtin_shufflevector(lo, hi, 0, 1, 2, 3);
        else
            return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
    }
    static INLINE Wide loadWide(const double* p) { return {load<D>(p), load<D>(p + W / 2)}; }
    static INLINE void storeWide(double* p, Wide w) {
        store(p, w.lo);
        store(p + W / 2, w.hi);
    }
    static INLINE I countOf(const std::uint8_t* c) { return __builtin_convertvector(load<B>(c), I); }
    static INLINE void storeCount(std::uint8_t* c, I v) { store(c, __builtin_convertvector(v, B)); }

    // 2^(a·k) for every lane, 0 for NaN (a missing amplitude; every power is above 0). The
    // fraction's power is the Taylor polynomial of e^(f·ln 2) to the 6th degree, |f| <= 0.5: its
    // remainder is below 0.35^7 / 7! = 1.3e-8, so the relative error is that of single precision.
    static INLINE F toPower(F a) {
        const I valid = a == a;
        F x = select(valid, a, splat(0)) * k;
        x = x < -maxExponent ? splat(-maxExponent) : x;
        x = x > maxExponent ? splat(maxExponent) : x;
        // Round to nearest without a rounding instruction: the magic constant pushes the fraction out.
        const F magic = splat(12582912.0f); // 1.5 · 2^23
        const F n = (x + magic) - magic;
        const F f = (x - n) * 0.6931471805599453f; // 2^f = e^(f·ln 2)
        F p = splat(1.0f / 720);
        p = p * f + 1.0f / 120;
        p = p * f + 1.0f / 24;
        p = p * f + 1.0f / 6;
        p = p * f + 0.5f;
        p = p * f + 1.0f;
        p = p * f + 1.0f;
        const I scaled = (I)p + (__builtin_convertvector(n, I) << 23);
        return select(valid, (F)scaled, splat(0));
    }

    // log2(p) / k for positive lanes, NaN for 0 (a point without any amplitude). The exponent comes
    // from the bits, ln of the mantissa m in [0.71, 1.41] from the series of atanh,
    // 2·(t + t³/3 + … + t⁹/9) with t = (m − 1) / (m + 1), |t| <= 0.172: the first term left out is
    // below 2·0.172^11 / 11 = 7e-10, so the error is that of single precision.
    static INLINE F toLevel(F p) {
        const I valid = p > 0;
        const I bits = (I)select(valid, p, splat(1));
        I e = ((bits >> 23) & 0xff) - 127;
        F m = (F)((bits & 0x007fffff) | 0x3f800000);
        const I big = m > 1.41421356f;
        m = select(big, m * 0.5f, m);
        e = e + (big & 1);
        const F t = (m - 1.0f) / (m + 1.0f);
        const F t2 = t * t;
        F s = splat(1.0f / 9);
        s = s * t2 + 1.0f / 7;
        s = s * t2 + 1.0f / 5;
        s = s * t2 + 1.0f / 3;
        s = s * t2 + 1.0f;
        const F log2m = 2.0f * t * s * 1.4426950408889634f;
        const F level = (__builtin_convertvector(e, F) + log2m) * (1.0f / k);
        return select(valid, level, splat(nan));
    }

    // The block's amplitudes as powers into `values` and its ring row, added to the sums and counts
    // and, once the window is full, the leaving sweep's powers taken out. Returns how many groups of
    // W points lost too much to cancellation.
    static INLINE std::size_t take(const FrequencyLineChartPointVO* points, std::size_t len, float* values,
                                   float* row, const Block& b) {
        const std::size_t padded = (len + W - 1) / W * W;
        for (std::size_t j = 0; j < len; ++j)
            values[j] = float(points[j].amplitude);
        for (std::size_t j = len; j < padded; ++j)
            values[j] = nan;
        std::size_t lostCount = 0;
        for (std::size_t i = 0; i < padded; i += W) {
            const F p = toPower(load<F>(values + i));
            store(values + i, p);
            const I valid = (p > 0) & 1;
            const Wide pd = widen(p);
            if (b.before == 0) {
                storeWide(b.sum + i, pd);
                storeCount(b.count + i, valid);
            } else if (b.before < b.depth) {
                const Wide s = loadWide(b.sum + i);
                storeWide(b.sum + i, {s.lo + pd.lo, s.hi + pd.hi});
                storeCount(b.count + i, countOf(b.count + i) + valid);
            } else {
                const F o = load<F>(b.old + i);
                const Wide od = widen(o);
                Wide s = loadWide(b.sum + i);
                s.lo = s.lo + pd.lo - od.lo;
                s.hi = s.hi + pd.hi - od.hi;
                storeWide(b.sum + i, s);
                storeCount(b.count + i, countOf(b.count + i) + valid - ((o > 0) & 1));
                const L lossy = (s.lo < od.lo * cancelled) | (s.hi < od.hi * cancelled);
                bool any = false;
                for (int l = 0; l < W / 2; ++l)
                    any = any || lossy[l];
                if (any)
                    b.lost[lostCount++] = i;
            }
        }
        std::memcpy(row, values, padded * sizeof(float));
        return lostCount;
    }

    // Each point's mean power (its sum over its count), as a level, into the block's points.
    static INLINE void give(FrequencyLineChartPointVO* points, std::size_t len, float* values,
                            const Block& b) {
        const std::size_t padded = (len + W - 1) / W * W;
        for (std::size_t i = 0; i < padded; i += W) {
            const I c = countOf(b.count + i);
            const Wide inverse = widen(select(c > 0, 1.0f / __builtin_convertvector(c, F), splat(0)));
            const Wide s = loadWide(b.sum + i);
            store(values + i, toLevel(narrow({s.lo * inverse.lo, s.hi * inverse.hi})));
        }
        for (std::size_t j = 0; j < len; ++j)
            points[j].amplitude = values[j];
    }
};

std::size_t takeNarrow(const FrequencyLineChartPointVO* points, std::size_t len, float* values, float* row,
                       const Block& b) {
    return Vec<4>::take(points, len, values, row, b);
}
void giveNarrow(FrequencyLineChartPointVO* points, std::size_t len, float* values, const Block& b) {
    Vec<4>::give(points, len, values, b);
}
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"))) std::size_t takeWide(const FrequencyLineChartPointVO* points,
                                                         std::size_t len, float* values, float* row,
                                                         const Block& b) {
    return Vec<8>::take(points, len, values, row, b);
}
__attribute__((target("avx2,fma"))) void giveWide(FrequencyLineChartPointVO* points, std::size_t len,
                                                  float* values, const Block& b) {
    Vec<8>::give(points, len, values, b);
}
bool wideAllowed = true;
bool hasWide() {
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return wide && wideAllowed;
}
#else
bool wideAllowed = true;
std::size_t takeWide(const FrequencyLineChartPointVO* points, std::size_t len, float* values, float* row,
                     const Block& b) {
    return takeNarrow(points, len, values, row, b);
}
void giveWide(FrequencyLineChartPointVO* points, std::size_t len, float* values, const Block& b) {
    giveNarrow(points, len, values, b);
}
bool hasWide() {
    return false;
}
#endif
#undef INLINE
#else
// Plain code where the vector extensions are missing.
std::size_t takeNarrow(const FrequencyLineChartPointVO* points, std::size_t len, float* values, float* row,
                       const Block& b) {
    std::size_t lostCount = 0;
    const std::size_t padded = (len + lanes - 1) / lanes * lanes;
    for (std::size_t i = 0; i < padded; i += lanes) {
        bool lossy = false;
        for (std::size_t l = i; l < i + lanes; ++l) {
            const float a = l < len ? float(points[l].amplitude) : nan;
            const double p = std::isnan(a) ? 0.0 : std::exp2(std::clamp(a * k, -maxExponent, maxExponent));
            values[l] = float(p);
            if (b.before == 0) {
                b.sum[l] = values[l];
                b.count[l] = values[l] > 0;
            } else if (b.before < b.depth) {
                b.sum[l] += values[l];
                b.count[l] = std::uint8_t(b.count[l] + (values[l] > 0));
            } else {
                b.sum[l] += double(values[l]) - double(b.old[l]);
                b.count[l] = std::uint8_t(b.count[l] + (values[l] > 0) - (b.old[l] > 0));
                lossy = lossy || b.sum[l] < double(b.old[l]) * cancelled;
            }
        }
        if (lossy)
            b.lost[lostCount++] = i;
    }
    std::memcpy(row, values, padded * sizeof(float));
    return lostCount;
}
void giveNarrow(FrequencyLineChartPointVO* points, std::size_t len, float*, const Block& b) {
    for (std::size_t j = 0; j < len; ++j) {
        const double mean = b.count[j] ? b.sum[j] / b.count[j] : 0.0;
        points[j].amplitude = mean > 0 ? std::log2(mean) / k : nan;
    }
}
std::size_t takeWide(const FrequencyLineChartPointVO* points, std::size_t len, float* values, float* row,
                     const Block& b) {
    return takeNarrow(points, len, values, row, b);
}
void giveWide(FrequencyLineChartPointVO* points, std::size_t len, float* values, const Block& b) {
    giveNarrow(points, len, values, b);
}
bool wideAllowed = true;
bool hasWide() {
    return false;
}
#endif

} // namespace

bool SweepAverage::usesWideVectors() {
    return hasWide();
}

void SweepAverage::allowWideVectors(bool allowed) {
    wideAllowed = allowed;
}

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
    m_stride = (m_points + lanes - 1) / lanes * lanes;
    m_first = sweep.front().frequency;
    m_last = sweep.back().frequency;
    m_ring.assign(std::size_t(m_depth) * m_stride, 0.0f);
    m_sum.assign(m_stride, 0.0);
    m_count.assign(m_stride, 0);
    m_scratch.assign(block, 0.0f);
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
    const std::size_t n = m_points, stride = m_stride;
    const bool wide = hasWide();
    const std::size_t group = wide ? 8 : 4;
    const int before = m_filled;
    m_filled = std::min(m_filled + 1, m_depth);
    float* const row = m_ring.data() + std::size_t(m_slot) * stride;
    m_slot = (m_slot + 1) % m_depth;
    // One stripe summed afresh from the kept rows, so that rounding cannot build up: every point once
    // within 4 · depth sweeps (a sum that cancels is summed afresh at once, below).
    const std::size_t turns = 4 * std::size_t(m_depth);
    const std::size_t stripe = ((n + turns - 1) / turns + lanes - 1) / lanes * lanes;
    const std::size_t resyncBegin = m_resync, resyncEnd = std::min(stride, m_resync + stripe);
    m_resync = resyncEnd >= n ? 0 : resyncEnd;

    // A block at a time, so that each point of the sweep is read and written once, while it is in the
    // nearest cache with its powers, sums and ring row.
    float* const values = m_scratch.data();
    std::size_t lost[block / 4];
    for (std::size_t b = 0; b < n; b += block) {
        const std::size_t len = std::min(block, n - b);
        const Block at{row + b, m_sum.data() + b, m_count.data() + b, before, m_depth, lost};
        const std::size_t lostCount = wide ? takeWide(sweep.data() + b, len, values, row + b, at)
                                           : takeNarrow(sweep.data() + b, len, values, row + b, at);
        for (std::size_t l = 0; l < lostCount; ++l)
            resum(b + lost[l], std::min(stride, b + lost[l] + group));
        const std::size_t from = std::max(b, resyncBegin), to = std::min(b + block, resyncEnd);
        if (from < to)
            resum(from, to);
        if (wide)
            giveWide(sweep.data() + b, len, values, at);
        else
            giveNarrow(sweep.data() + b, len, values, at);
    }
}

void SweepAverage::resum(std::size_t from, std::size_t to) {
    double* const sum = m_sum.data();
    std::uint8_t* const count = m_count.data();
    std::fill(sum + from, sum + to, 0.0);
    std::fill(count + from, count + to, std::uint8_t(0));
    for (int r = 0; r < m_filled; ++r) {
        const float* kept = m_ring.data() + std::size_t(r) * m_stride;
        for (std::size_t i = from; i < to; ++i) {
            sum[i] += double(kept[i]);
            count[i] = std::uint8_t(count[i] + (kept[i] > 0));
        }
    }
}
