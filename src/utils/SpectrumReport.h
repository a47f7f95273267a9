#pragma once

#include "measure/LimitsVerdict.h"
#include "vo/FrequencyLineChartPointVO.h"
#include "vo/SpectrumAnalysisProfile.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <limits>
#include <optional>

// The one-page report of a job: when and where, both lines, the profile and the display settings, the
// chart as drawn, the markers' read-outs with B − A, the channel levels with tilt (and the verdict
// when limits are set), and the comparison with a reference when one is shown. Pure: the caller hands
// in what the screen shows; `write` lays it out on one A4 page with Qt's PDF writer. The server is
// named by its host only, never with a credential.
class SpectrumReport {
public:
    SpectrumReport() = delete;

    enum class LineState { Off, Live, Held };

    struct Line {
        QString address;
        LineState state = LineState::Off;
        PointList points; // ignored while the line is off
    };

    struct Marker {
        bool placed = false;
        QString frequencyText; // as the read-out shows them
        QString lineAText;
        QString lineBText;
        double frequency = std::numeric_limits<double>::quiet_NaN(); // where it stands
    };

    struct Input {
        QDateTime time;
        QString host;
        QString source; // e.g. "Recording: job.ambrec"; empty for a live session
        std::array<Line, 2> lines;
        SpectrumAnalysisProfile profile;
        QString displayMode;
        int averageSweeps = 0;
        double hUnit = 6, centerFrequency = 603, vUnit = 0.5, vCenter = 2;
        QString amplitudeUnit; // empty: the server's unit, unnamed
        QImage chart;
        Marker markerA, markerB;
        // B − A as the chart shows it; empty while not both markers are placed.
        QString deltaFrequencyText, deltaLineAText, deltaLineBText;
        LimitsVerdict::Limits limits;
        // The reference shown on the chart, if any, and its name.
        std::optional<PointList> reference;
        QString referenceName;
    };

    struct Table {
        QString heading;
        QStringList columns;
        QList<QStringList> rows;
        QStringList notes; // lines below the table
    };

    // What the page says, in order: the facts as "label: value" rows, then the tables.
    struct Content {
        QString title;
        QList<QStringList> facts;
        QImage chart;
        QString chartCaption;
        QList<Table> tables;
    };

    static Content content(const Input& input);
    // Writes the page; false with `error` set when the file cannot be written.
    static bool write(const Content& content, const QString& path, QString* error = nullptr);

    static QString stateText(LineState state);
    // "2026-12-31 01:40:12 (local time, UTC+01:00)" and "2026-12-31 00:40:12 UTC".
    static QString localTimeText(const QDateTime& time);
    static QString utcTimeText(const QDateTime& time);
};
