#pragma once

#include "components/charts/ChartImageExport.h"
#include "components/charts/ReportExport.h"
#include "model/SpectrumModel.h"
#include "utils/TraceExport.h"

#include <QQuickItem>
#include <QUrl>
#include <functional>

class FrequencyChartBase;
class PlaybackDriver;

// The menu on the action side of every screen: asks for the server settings, or leaves the application
// after asking the server to stop the monitors that are still on. On the desktop, while a home screen
// is on top, it also exports what the chart shows: the traces as CSV and the chart's record as PNG, to a file
// the user chooses; the outcome comes back as a prompt (saved) or an alert (not saved).
class ActionContentComp : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(ActionContentCompBase)
    Q_PROPERTY(SpectrumModel* appModel READ appModel CONSTANT FINAL)

public:
    static constexpr int EXIT_DELAY_MS = 500;

    explicit ActionContentComp(QQuickItem* parent = nullptr);

    SpectrumModel* appModel() const;

    // `activeView` is the view on top of the stack; it goes with the request.
    Q_INVOKABLE void serverConnectionClicked(QQuickItem* activeView);
    // Stops the poll timer, then asks the server to stop line A and then line B (those that are on),
    // and ends the application 500 ms later. Every way out comes here (the menu, the window closed,
    // the session ending); a second request while on the way is the same exit.
    Q_INVOKABLE void doExit();
    bool exitStarted() const { return m_exitStarted; }
    // The 500 ms are over and the application is ending: the window may close now.
    bool exitDone() const { return m_exitDone; }

    // Exporting is a desktop matter (phones share files another way) and needs a chart on screen.
    static bool exportOnThisPlatform();
    // The driver of the chart in `activeView`, or null when the view shows none.
    static FrequencyChartBase* chartDriver(QQuickItem* activeView);
    Q_INVOKABLE bool canExport(QQuickItem* activeView) const;
    // The menu entries: the exporter gets the profile the driver measures, then the file is asked for
    // (`csvFileWanted` / `pngFileWanted` open the dialog) unless a chooser is set.
    Q_INVOKABLE void exportCsvClicked(QQuickItem* activeView, TraceExport* exporter);
    Q_INVOKABLE void exportPngClicked(QQuickItem* activeView, ChartImageExport* exporter);
    // The one-page report: on every layout while a chart is on screen. On the desktop the file is
    // asked for (`reportFileWanted`) unless a chooser is set; elsewhere it goes to the documents folder.
    Q_INVOKABLE bool canReport(QQuickItem* activeView) const;
    // The chart's driver in `activeView` (what the report reads: the monitoring driver or a
    // recording's playback), or null.
    Q_INVOKABLE QObject* driverOf(QQuickItem* activeView) const;
    static PlaybackDriver* playbackDriver(QQuickItem* activeView);
    Q_INVOKABLE void reportClicked(QQuickItem* activeView, ReportExport* exporter);
    // An export's outcome, as the user sees it.
    Q_INVOKABLE void reportExport(bool ok, const QString& path, const QString& error);

    // "Open recording": offered on the sign-in screen and the home screens. The file is asked for
    // (`recordingFileWanted` opens the dialog in the recordings folder) unless a chooser is set; the
    // file chosen comes back as `recordingChosen`.
    Q_INVOKABLE bool canOpenRecording(QQuickItem* activeView) const;
    Q_INVOKABLE void openRecordingClicked();
    Q_INVOKABLE QUrl recordingsFolder() const;
    // "Presets": offered on the home screens.
    Q_INVOKABLE bool canOpenPresets(QQuickItem* activeView) const;
    Q_INVOKABLE void presetsClicked();

    // What ends the application; tests replace it.
    static std::function<void()>& endApplication();
    // Picks the file for an export of the given suffix without a dialog (tests); empty: the dialog.
    using FileChooser = std::function<QUrl(const QString& suffix)>;
    static FileChooser& chooseExportFile();
    // Picks the recording to open without a dialog (tests); empty: the dialog.
    static std::function<QUrl()>& chooseRecordingFile();

signals:
    void serverConnectionRequested(QQuickItem* activeView);
    void closeDropDown();
    void csvFileWanted();
    void pngFileWanted();
    void reportFileWanted();
    void recordingFileWanted();
    void recordingChosen(const QUrl& file);
    void presetsRequested();

private:
    bool m_exitStarted = false;
    bool m_exitDone = false;
};
