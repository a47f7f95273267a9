#pragma once

#include <QString>

// Number texts of the charts. Utility class: not to be instantiated.
class NumberFormatUtils {
public:
    NumberFormatUtils() = delete;

    // Room writeShortest needs at `out`: it stores in fixed-size blocks and may touch bytes past the
    // text it returns.
    static constexpr int kShortestRoom = 48;

    // The shortest decimal text that reads back as the same double, byte for byte what
    // std::to_chars(first, last, value) writes ("270", "0.1", "-639.0899297246633", "1e+16").
    // Returns the end of the text.
    static char* writeShortest(char* out, double value);
    static QString shortest(double value);

    // Exactly two decimals, rounded from the exact binary value to the nearest hundredth with halves
    // away from zero; a value that rounds to zero is "0.00", never "-0.00"; NaN is an empty text.
    static QString twoDecimals(double value);
};
