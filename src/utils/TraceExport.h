#pragma once

#include "TraceCsvWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <qqmlregistration.h>

class SpectrumModel;

// Exports what the chart shows now as CSV: both lines' traces from the model, each line's address and
// state (off, live or held) and its sweep's arrival time, the profile being measured, the display
// mode, the markers' points and the export time. The profile and the markers are told by whoever
// starts the export (the markers are asked for when the file is written, so they match its traces);
// the clock is injectable. The model is the application's one unless another is given.
class TraceExport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SpectrumModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged FINAL)
    Q_PROPERTY(QUrl exportFolder READ exportFolder WRITE setExportFolder NOTIFY exportFolderChanged FINAL)

public:
    using Clock = std::function<QDateTime()>;
    using MarkerSource = std::function<QList<TraceCsvWriter::Marker>()>;

    explicit TraceExport(QObject* parent = nullptr);

    SpectrumModel* appModel() const;
    void setAppModel(SpectrumModel* model);
    void setProfile(const SpectrumAnalysisProfile& profile) { m_profile = profile; }
    Q_INVOKABLE void setProfileValues(int minimum, int maximum, int span, int bins);
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // The placed markers and the points under them; none without a source.
    void setMarkerSource(MarkerSource source) { m_markers = std::move(source); }
    QString lastError() const { return m_lastError; }

    // The writer's input for the model's state now.
    TraceCsvWriter::Input input() const;
    QByteArray csv() const;
    // "spectrum-20261224T001530Z.<suffix>" for the clock's time now: a name a file dialog can offer.
    Q_INVOKABLE QString suggestedFileName(const QString& suffix) const;
    // Where a file dialog starts: the user's documents folder (home without one) unless set.
    QUrl exportFolder() const;
    void setExportFolder(const QUrl& folder);
    // The suggested name in the export folder.
    Q_INVOKABLE QUrl suggestedFile(const QString& suffix) const;
    // The local file a file dialog's choice names. A dialog that joins its folder and what was typed
    // hands an absolute typed path over as "<folder>//<path>", with or without a scheme: the typed path
    // stands; a relative one is taken in the export folder. Empty when it names no local file.
    Q_INVOKABLE QUrl chosenFile(const QUrl& selected) const;
    // After a save: the next dialog starts in that file's folder.
    Q_INVOKABLE void rememberFolderOf(const QString& path);
    // Writes the CSV to a local file (as a file dialog names it), all or nothing; false with
    // `lastError` set when it cannot. Either way `finished` reports it.
    Q_INVOKABLE bool saveCsv(const QUrl& file);

signals:
    void appModelChanged();
    void lastErrorChanged();
    void exportFolderChanged();
    void finished(bool ok, const QString& path);

private:
    void setLastError(const QString& error);
    bool report(bool ok, const QString& error, const QString& path);

    QPointer<SpectrumModel> m_appModel;
    SpectrumAnalysisProfile m_profile;
    Clock m_clock;
    MarkerSource m_markers;
    QString m_lastError;
    QUrl m_exportFolder;
};
