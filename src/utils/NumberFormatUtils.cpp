#include "utils/NumberFormatUtils.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr uint64_t kPow10[20] = {1ull,
                                 10ull,
                                 100ull,
                                 1000ull,
                                 10000ull,
                                 100000ull,
                                 1000000ull,
                                 10000000ull,
                                 100000000ull,
                                 1000000000ull,
                                 10000000000ull,
                                 100000000000ull,
                                 1000000000000ull,
                                 10000000000000ull,
                                 100000000000000ull,
                                 1000000000000000ull,
                                 10000000000000000ull,
                                 100000000000000000ull,
                                 1000000000000000000ull,
                                 10000000000000000000ull};

constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int digitCount(uint64_t q) {
    // bit width times log10(2) is the count or one less.
    const int t = (std::bit_width(q | 1) * 1233) >> 12;
    return t + 1 - (q < kPow10[t]);
}

void write8(char* p, uint32_t x) {
    const uint32_t hi = x / 10000, lo = x % 10000;
    std::memcpy(p, kDigitPairs + 2 * (hi / 100), 2);
    std::memcpy(p + 2, kDigitPairs + 2 * (hi % 100), 2);
    std::memcpy(p + 4, kDigitPairs + 2 * (lo / 100), 2);
    std::memcpy(p + 6, kDigitPairs + 2 * (lo % 100), 2);
}

// q < 10^18 as 18 digits with leading zeros.
void write18(char* p, uint64_t q) {
    const uint64_t top = q / 100000000u;
    const auto low = uint32_t(q - top * 100000000u);
    const auto t1 = uint32_t(top / 100000000u);
    const auto t2 = uint32_t(top - uint64_t(t1) * 100000000u);
    std::memcpy(p, kDigitPairs + 2 * t1, 2);
    write8(p + 2, t2);
    write8(p + 10, low);
}

char* writeStd(char* out, double value) {
    return std::to_chars(out, out + NumberFormatUtils::kShortestRoom, value).ptr;
}

} // namespace

// Traces write two numbers per point, up to 100,000 points per line, at every refresh, so the common
// magnitudes (2^-9 <= |v| < 2^55) take an exact integer route: v * 10^k is formed in 128 bits, the
// integers that read back as v are bounded, and the one with the most trailing zeros closest to v is
// kept. Everything else, and the rare case where std::to_chars prefers scientific notation, goes to
// std::to_chars, whose output this route matches byte for byte (the tests compare them).
char* NumberFormatUtils::writeShortest(char* out, double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    const int biased = int((bits >> 52) & 0x7FF);
    const int e2 = biased - 1023;
    if (e2 < -9 || e2 > 54)
        return writeStd(out, value);

    char* p = out;
    *p = '-';
    p += bits >> 63;

    const uint64_t m = fraction | (uint64_t(1) << 52);
    const int shift = 54 - e2; // 0..63: v * 10^k = 4m * 10^k / 2^shift
    const int k = 16 - ((e2 * 78913) >> 18);
    const u128 pk = kPow10[k];
    const u128 centre = u128(4 * m) * pk;
    const u128 upper = centre + 2 * pk;
    // Below a power of two the gap to the next smaller double is half as wide.
    const u128 lower = (fraction == 0 && biased > 1) ? centre - pk : centre - 2 * pk;
    const bool endsCount = (m & 1) == 0;

    const uint64_t mask = (uint64_t(1) << shift) - 1;
    const auto loFloor = uint64_t(lower >> shift);
    const bool loExact = (uint64_t(lower) & mask) == 0;
    const auto hiFloor = uint64_t(upper >> shift);
    const bool hiExact = (uint64_t(upper) & mask) == 0;
    const uint64_t lo = endsCount ? loFloor + !loExact : loFloor + 1;
    const uint64_t hi = endsCount ? hiFloor : hiFloor - hiExact;

    int j;
    uint64_t loQ, hiQ;
    {
        const uint64_t l1 = (lo + 9) / 10, h1 = hi / 10;
        const uint64_t l2 = (lo + 99) / 100, h2 = hi / 100;
        if (l2 <= h2) {
            j = 2;
            loQ = l2;
            hiQ = h2;
            for (;;) {
                const uint64_t nl = (loQ + 9) / 10, nh = hiQ / 10;
                if (nl > nh)
                    break;
                loQ = nl;
                hiQ = nh;
                ++j;
            }
        } else {
            const bool one = l1 <= h1;
            j = one;
            loQ = one ? l1 : lo;
            hiQ = one ? h1 : hi;
        }
    }

    const auto cq = uint64_t(centre >> shift);
    const uint64_t cFrac = uint64_t(centre) & mask;
    const uint64_t pj = kPow10[j];
    uint64_t q;
    if (j <= 1) {
        const uint64_t q10 = cq / 10;
        q = j ? q10 : cq;
    } else {
        q = cq / pj;
    }
    const uint64_t r = cq - q * pj;
    // Round to nearest, ties to even: compare (r + cFrac / 2^shift) with pj / 2 exactly.
    const u128 dropped = (u128(r) << (shift + 1)) + (u128(cFrac) << 1);
    const u128 halfway = u128(pj) << shift;
    q += (dropped > halfway) | ((dropped == halfway) & (q & 1));
    q = q < loQ ? loQ : (q > hiQ ? hiQ : q);

    const int nd = digitCount(q);
    const int x = nd - 1 + j - k; // decimal exponent of the first digit
    const int lenSci = nd + (nd > 1) + 4;
    const int lenFixed = x >= 0 ? (nd <= x + 1 ? x + 1 : nd + 1) : nd + 1 - x;
    if (lenSci < lenFixed)
        return writeStd(out, value);

    char digits[32];
    write18(digits, q);
    std::memcpy(digits + 18, "00000000000000", 14);
    const char* d = digits + 18 - nd;
    if (x >= 0) {
        if (nd <= x + 1) {
            // A whole number written with zeros: above 2^53 those zeros would not be its exact digits.
            if (e2 >= 53)
                return writeStd(out, value);
            std::memcpy(p, d, 24);
            p += x + 1;
        } else {
            std::memcpy(p, d, 24);
            const char* rest = d + x + 1;
            p += x + 1;
            *p++ = '.';
            std::memcpy(p, rest, 18);
            p += nd - x - 1;
        }
    } else {
        std::memcpy(p, "0.000000", 8);
        p += 1 - x;
        std::memcpy(p, d, 18);
        p += nd;
    }
    return p;
}

QString NumberFormatUtils::shortest(double value) {
    char buf[kShortestRoom];
    const char* end = writeShortest(buf, value);
    return QString::fromLatin1(buf, end - buf);
}

QString NumberFormatUtils::twoDecimals(double value) {
    if (std::isnan(value))
        return QString();
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Read out at every touch move: the value's bits are taken apart by hand (no frexp/ldexp) and the
    // text written in place, no Latin-1 conversion.
    const auto bits = std::bit_cast<uint64_t>(value);
    const bool negative = bits >> 63;
    const int biased = int((bits >> 52) & 0x7ff);
    uint64_t hundredths;
    if (biased <= 1075) {
        // |value| = m * 2^pow2 exactly, below 2^53 (m has 53 bits); 100 * m fits in 64 bits, so the
        // rounding sees the exact binary value. Subnormals are far below a hundredth.
        const uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(biased != 0) << 52);
        const int s = 1075 - (biased == 0 ? 1 : biased);
        const uint64_t scaled = m * 100;
        if (s >= 64) {
            hundredths = 0;
        } else if (s == 0) {
            hundredths = scaled;
        } else {
            const uint64_t whole = scaled >> s;
            const uint64_t rest = scaled & ((uint64_t(1) << s) - 1);
            hundredths = whole + (rest >= (uint64_t(1) << (s - 1)));
        }
    } else {
        // Whole numbers: the decimals are zeros.
        char buf[400];
        const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
        return QString::fromLatin1(buf, res.ptr - buf);
    }
    if (hundredths == 0)
        return QStringLiteral("0.00");
    char16_t buf[32];
    char16_t* end = buf + std::size(buf);
    char16_t* p = end;
    const uint64_t cents = hundredths % 100;
    uint64_t whole = hundredths / 100;
    *--p = char16_t(u'0' + cents % 10);
    *--p = char16_t(u'0' + cents / 10);
    *--p = u'.';
    do {
        *--p = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (negative)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), end - p);
}
