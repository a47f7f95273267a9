#pragma once

#include "FrequencyLineChartPointVO.h"
#include "SpectrumAnalysisProfile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// The traces on screen as a CSV file (RFC 4180, CRLF line ends, UTF-8).
//
// A header block of key,value rows (each line's address and state, the profile, the display mode, the
// amplitude unit, each line's sweep arrival time, the export time, in ISO 8601 UTC), an empty row, the
// markers (a heading row, then one row per placed marker: each line's point under it, the bin's own
// frequency and its amplitude), an empty row, then one row per point index with each line's own
// frequency, amplitude and alert level: a held line keeps an older sweep, so the two lines'
// frequencies may differ, and a line with fewer points (or one that is off) leaves its fields empty.
//
// Addresses and alert levels come from outside: a text field that a spreadsheet would read as a formula
// (starting with = + - @, a tab or a carriage return) is prefixed with a quote. Numbers are written as
// the shortest text that reads back as the same double; NaN (or an infinity) is
// an empty field.
class TraceCsvWriter {
public:
    TraceCsvWriter() = delete;

    enum class LineState { Off, Live, Held };

    struct Line {
        QString address;
        LineState state = LineState::Off;
        PointList points;    // ignored while the line is off
        QDateTime sweepTime; // when its sweep arrived; invalid: none (an empty field)
    };

    // A placed marker ("A" or "B") and, per line, the point its read-out takes; none: empty fields.
    struct Marker {
        QString name;
        std::array<std::optional<FrequencyLineChartPointVO>, 2> points;
    };

    struct Input {
        std::array<Line, 2> lines;
        SpectrumAnalysisProfile profile;
        QString displayMode;
        // The label of the amplitudes ("dBmV"; empty for none); the values are written as received.
        QString amplitudeUnit;
        QList<Marker> markers;
        QDateTime exportTime;
    };

    static QByteArray write(const Input& input);

    // One text field as it stands in the file: formula prefix, then quoted where RFC 4180 requires.
    static QString textField(const QString& text);
    // One number field: the shortest round-trip text, empty for NaN and the infinities.
    static QString numberField(double value);
    // "2026-12-24T00:15:30Z": whole seconds, always UTC.
    static QString isoTime(const QDateTime& time);
    // "2026-12-24T00:15:29.250Z": with milliseconds, always UTC (sweeps may come faster than one a
    // second); empty for an invalid time.
    static QString isoTimeWithMs(const QDateTime& time);
};
