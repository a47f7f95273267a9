#pragma once

#include "FrequencyChartBase.h"
#include "SpectrumReport.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <qqmlregistration.h>

class PlaybackDriver;

// Writes the chart's record to a PNG file: the picture ChartRecordPainter draws from what the driver's
// chart shows now (the lines, the profile, the display mode, the markers, the reference shown and the
// limits' verdict), at the record's own size whatever the window's, with its caption also in the
// file's text. `finished` reports the outcome. The clock is injectable.
class ChartImageExport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString lastError READ lastError NOTIFY finished FINAL)

public:
    using Clock = std::function<QDateTime()>;

    explicit ChartImageExport(QObject* parent = nullptr);

    QString lastError() const { return m_lastError; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // What the record shows for the driver's chart now.
    SpectrumReport::Input input(FrequencyChartBase* driver) const;
    // The same for a recording played back: its sweeps, their time, host and profile.
    SpectrumReport::Input input(PlaybackDriver* playback) const;
    // Writes the record of the chart of `driver` (the monitoring driver or a playback) to the local
    // `file`, all or nothing; false (and `finished(false, ...)`) when it cannot.
    Q_INVOKABLE bool savePng(QObject* driver, const QUrl& file);

signals:
    void finished(bool ok, const QString& path);

private:
    bool fail(const QString& error, const QString& path);

    Clock m_clock;
    QString m_lastError;
};
