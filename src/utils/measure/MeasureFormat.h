#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Number texts of the field measurements (levels, tilt, limits): one decimal. Utility class.
class MeasureFormat {
public:
    MeasureFormat() = delete;

    // The value in whole tenths, rounded from the exact binary value with halves away from zero
    // (1.25 -> 13, -1.25 -> -13, 0.15 -> 1 since 0.15 is stored just below it); nothing for NaN,
    // infinities and magnitudes past 2^53 tenths. Comparisons against limits use these, so a level
    // is judged exactly as it is shown.
    static std::optional<std::int64_t> tenths(double value);
    // One decimal ("-3.5", "0.0", never "-0.0"); an empty text where `tenths` gives nothing.
    static QString oneDecimal(double value);
    // The same with a sign always ("+3.2", "-0.4", "+0.0").
    static QString signedOneDecimal(double value);
    static QString fromTenths(std::int64_t tenths, bool alwaysSign = false);
};
