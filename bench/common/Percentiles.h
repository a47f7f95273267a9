#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace bench {
// The q-quantile of samples (taken by value and sorted).
inline double quantileOf(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}
} // namespace bench

// Times each iteration itself and reports it as the iteration's (manual) time, and the run's p50 and
// p95 in milliseconds as counters, which Google Benchmark's own aggregates do not give.
class Percentiles {
public:
    using Clock = std::chrono::steady_clock;

    void start() { m_start = Clock::now(); }
    void stop(benchmark::State& state) {
        const double s = std::chrono::duration<double>(Clock::now() - m_start).count();
        state.SetIterationTime(s);
        m_ms.push_back(s * 1e3);
    }
    // A sample timed by the caller (not the iteration's time).
    void add(double ms) { m_ms.push_back(ms); }
    double at(double q) {
        if (m_ms.empty())
            return 0;
        std::sort(m_ms.begin(), m_ms.end());
        return m_ms[std::min(m_ms.size() - 1, std::size_t(q * double(m_ms.size())))];
    }
    void report(benchmark::State& state) {
        state.counters["p50_ms"] = at(0.50);
        state.counters["p95_ms"] = at(0.95);
    }

private:
    Clock::time_point m_start;
    std::vector<double> m_ms;
};
