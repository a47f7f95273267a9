#pragma once

#include "SpectrumReport.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSharedPointer>
#include <QUrl>
#include <functional>
#include <qqmlregistration.h>

class FrequencyChartBase;
class PlaybackDriver;
class QQuickItemGrabResult;
class SpectrumLineChartHelper;
class SpectrumModel;

// The one-page report of what the home screen shows now: the model's lines, profile, settings and
// limits, the chart as drawn (grabbed at the next frame) and its markers. A recording played back is
// reported the same way, from the player's model, with the host it was recorded from. On the desktop the file
// comes from the save dialog; on a phone or tablet it goes into the application's documents folder.
// `finished` reports the outcome. One report at a time.
class ReportExport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    Q_PROPERTY(QString lastError READ lastError NOTIFY finished FINAL)

public:
    using Clock = std::function<QDateTime()>;

    explicit ReportExport(QObject* parent = nullptr);

    bool busy() const { return !m_pending.isNull(); }
    QString lastError() const { return m_lastError; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // What the report says for the driver's chart now, without the chart's picture.
    SpectrumReport::Input input(FrequencyChartBase* driver) const;
    SpectrumReport::Input input(PlaybackDriver* playback) const;
    // The same for a given time: what the screen shows, as the report and the chart's record read it.
    static SpectrumReport::Input describe(FrequencyChartBase* driver, const QDateTime& time);
    // Where a phone or tablet puts it: "spectrum-report-20261231T004012Z.pdf" in the documents folder.
    QUrl documentsFile() const;
    // Grabs the chart of `driver` (the monitoring driver or a playback) and writes the report to the
    // local `file`; false (and `finished(false, ...)`) when it cannot start.
    Q_INVOKABLE bool saveReport(QObject* driver, const QUrl& file);

signals:
    void busyChanged();
    void finished(bool ok, const QString& path);

private:
    void fail(const QString& error, const QString& path);
    static SpectrumReport::Input input(SpectrumModel* model, SpectrumLineChartHelper* chart,
                                       const QDateTime& time);

    Clock m_clock;
    QSharedPointer<QQuickItemGrabResult> m_pending;
    QString m_lastError;
};
