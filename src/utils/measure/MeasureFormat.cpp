/*
 * Rounds a double to whole tenths in integer arithmetic and builds the text from that integer, so
 * the text and a comparison by tenths cannot disagree. Both text methods for doubles go through
 * tenths and turn its missing result into an empty text.
 */
#include "MeasureFormat.h"

#include <cmath>

std::optional<std::int64_t> MeasureFormat::tenths(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double a = std::fabs(value);
    if (a >= 0x1p49)
        return std::nullopt;
    // a = m * 2^(e - 53) exactly with m < 2^53; 10 * m fits in 64 bits, so rounding sees the exact value.
    int e = 0;
    const double mant = std::frexp(a, &e);
    const auto m = std::uint64_t(std::ldexp(mant, 53));
    const int pow2 = e - 53;
    const std::uint64_t scaled = m * 10;
    std::uint64_t t = 0;
    if (pow2 >= 0) {
        t = scaled << pow2;
    } else if (-pow2 < 64) {
        // 1.25 gives scaled = 12.5 * 2^52 and s = 52: the shift leaves 12, the rest is exactly
        // half, so t becomes 13.
        const int s = -pow2;
        const std::uint64_t rest = scaled & ((std::uint64_t(1) << s) - 1);
        t = (scaled >> s) + (rest >= (std::uint64_t(1) << (s - 1)));
    }
    const auto magnitude = std::int64_t(t);
    // Zero tenths has no sign as an integer, so -0.04 ends as "0.0".
    return std::signbit(value) ? -magnitude : magnitude;
}

QString MeasureFormat::fromTenths(std::int64_t tenths, bool alwaysSign) {
    const bool negative = tenths < 0;
    const std::uint64_t mag = negative ? std::uint64_t(-tenths) : std::uint64_t(tenths);
    QString text = QString::number(mag / 10) + QLatin1Char('.') + QString::number(mag % 10);
    if (negative)
        text.prepend(QLatin1Char('-'));
    else if (alwaysSign)
        text.prepend(QLatin1Char('+'));
    return text;
}

QString MeasureFormat::oneDecimal(double value) {
    const auto t = tenths(value);
    return t ? fromTenths(*t) : QString();
}

QString MeasureFormat::signedOneDecimal(double value) {
    const auto t = tenths(value);
    return t ? fromTenths(*t, true) : QString();
}
