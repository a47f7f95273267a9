#pragma once

#include "vo/FrequencyLineChartPointVO.h"
#include "vo/SpectrumAnalysisProfile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// A stored reference trace and its file format: one small JSON document (UTF-8) per reference,
//
//   { "format": "ambrelix-reference", "version": 1,
//     "name": "10.1.0.7 2026-12-31 00:40", "modem": "10.1.0.7", "time": "2026-12-31T00:40:12.345Z",
//     "line": 1, "displayMode": "live",
//     "profile": { "minimumFrequency": 573, "maximumFrequency": 633,
//                  "segmentFrequencySpan": 6, "binsPerSegment": 120 },
//     "points": [ [573, 1.25], [573.05, null], ... ] }
//
// `points` are [frequency MHz, amplitude] pairs in ascending frequency; a null amplitude is a point
// without one. Files larger than 8 MiB, cut short, of another format or version, or with a member of
// the wrong type are refused with a message naming the file.
struct ReferenceTrace {
    QString name;
    QString modem;
    QDateTime time;
    int line = 1; // as users read it: 1 or 2
    QString displayMode;
    SpectrumAnalysisProfile profile;
    PointList points;
};

class ReferenceFile {
public:
    ReferenceFile() = delete;

    static inline const QString kFormat = QStringLiteral("ambrelix-reference");
    static constexpr int kVersion = 1;
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

    struct Read {
        std::optional<ReferenceTrace> trace;
        QString error; // names the file; empty when read
    };

    static QByteArray write(const ReferenceTrace& trace);
    // `fileName` only names the file in the messages.
    static Read read(const QByteArray& bytes, const QString& fileName);
    // The refusal of a file known to be too large before it is read.
    static QString tooLargeMessage(const QString& fileName);

    // The name a reference gets unless the user gives one: the modem's address and the local time.
    static QString defaultName(const QString& modem, const QDateTime& time);
};
