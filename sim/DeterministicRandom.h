#pragma once

#include <QtGlobal>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace sim {

// Counter-based randomness: every draw is a hash of what it belongs to (seed, modem, sweep, bin), so a
// sweep is the same whatever was computed before it, and the same on every machine.
class DeterministicRandom {
public:
    DeterministicRandom() = delete;

    // SplitMix64's finaliser: a bijective, well-mixed 64-bit hash.
    static constexpr quint64 mix(quint64 x) {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }

    static constexpr quint64 hash(std::initializer_list<quint64> parts) {
        quint64 h = 0x6A09E667F3BCC909ull;
        for (quint64 part : parts)
            h = mix(h ^ part);
        return h;
    }

    // In [0, 1).
    static double uniform(quint64 h) { return double(h >> 11) * (1.0 / 9007199254740992.0); }
    static double uniform(quint64 h, double low, double high) { return low + (high - low) * uniform(h); }

    // Standard normal (Box-Muller over two hashes derived from h).
    static double gaussian(quint64 h) {
        const double u1 = 1.0 - uniform(mix(h ^ 0x1ull)); // (0, 1]
        const double u2 = uniform(mix(h ^ 0x2ull));
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }
};

} // namespace sim
