/*
 * Turns menu clicks into exports, requests for a dialog, and a staged exit. A CSV or PNG click
 * closes the drop-down, finds the driver in the view on top, and hands the exporter a file from
 * the chooser or signals that one is wanted. The choosers and the action that ends the application
 * are static functions shared by all instances. On exit the stop requests are sent at once, and a
 * timer ends the application afterwards.
 */
#include "components/actionContent/ActionContentComp.h"

#include "bus/EventBus.h"
#include "business/SpectrumDelegate.h"
#include "components/actionContent/ServerSettingCompV.h"
#include "components/charts/ChartImageExport.h"
#include "components/charts/FrequencyChartBase.h"
#include "components/charts/MarkerPoints.h"
#include "components/charts/PlaybackDriver.h"
#include "components/charts/SweepRecorder.h"
#include "events/ShowAlertEvent.h"
#include "events/ShowMobilePromptEvent.h"
#include "model/SpectrumModel.h"
#include "utils/TraceExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

ActionContentComp::ActionContentComp(QQuickItem* parent) : QQuickItem(parent) {}

SpectrumModel* ActionContentComp::appModel() const {
    return SpectrumModel::getInstance();
}

// Returns a reference to the static, so assigning to the result replaces the action for the whole
// process.
std::function<void()>& ActionContentComp::endApplication() {
    static std::function<void()> end = [] { QCoreApplication::quit(); };
    return end;
}

void ActionContentComp::serverConnectionClicked(QQuickItem* activeView) {
    emit serverConnectionRequested(activeView);
    emit closeDropDown();
}

void ActionContentComp::doExit() {
    if (m_exitStarted)
        return;
    // Set before anything is sent, so that a second call neither repeats the stops nor starts
    // another timer.
    m_exitStarted = true;
    // No fetch may follow a line's stop: the server would answer it with a fault for a gone monitor.
    FrequencyChartBase::setApplicationLeaving(true);
    // In the order A, B, even when both run the same modem; nobody waits for the answers.
    for (ModemOptionsVO* line : {appModel()->modemAOption(), appModel()->modemBOption()})
        if (line->isTurnOn())
            SpectrumDelegate::stopMonitorOnExit(line->ip());
    // The delay leaves the stop requests time to go out. m_exitDone is set before the action runs,
    // so that a window closing as part of the ending already reads it as true. As the timer's
    // context is this item, the ending does not run once the item is destroyed.
    QTimer::singleShot(EXIT_DELAY_MS, this, [this] {
        m_exitDone = true;
        endApplication()();
    });
}

bool ActionContentComp::exportOnThisPlatform() {
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return false;
#else
    return true;
#endif
}

// The view may be the driver itself or hold it anywhere below: findChild() searches the whole tree
// of QObject children and gives null when it finds none.
FrequencyChartBase* ActionContentComp::chartDriver(QQuickItem* activeView) {
    if (!activeView)
        return nullptr;
    if (auto* driver = qobject_cast<FrequencyChartBase*>(activeView))
        return driver;
    return activeView->findChild<FrequencyChartBase*>();
}

bool ActionContentComp::canExport(QQuickItem* activeView) const {
    return exportOnThisPlatform() && driverOf(activeView);
}

// Empty until someone assigns a function; the export handlers test for that before they call it.
std::function<QUrl(const QString&)>& ActionContentComp::chooseExportFile() {
    static FileChooser choose;
    return choose;
}

void ActionContentComp::exportCsvClicked(QQuickItem* activeView, TraceExport* exporter) {
    emit closeDropDown();
    // canExport() is also true for a playback, so both kinds of driver have to be tried below.
    if (!canExport(activeView) || !exporter)
        return;
    SpectrumLineChartHelper* chart = nullptr;
    if (FrequencyChartBase* driver = chartDriver(activeView)) {
        // Model and profile are handed over before the file is asked for, so that a save made
        // after the dialog already has them.
        exporter->setAppModel(driver->appModel());
        exporter->setProfile(driver->currentProfile());
        chart = driver->chart();
    } else if (PlaybackDriver* playback = playbackDriver(activeView)) {
        // A recording played back: its own model, the profile its shown sweeps were measured with.
        exporter->setAppModel(playback->appModel());
        exporter->setProfile(playback->currentProfile());
        chart = playback->chart();
    } else {
        return;
    }
    // The markers are read when the exporter runs this callable, not now. The QPointer becomes
    // null if the chart is destroyed in between, so no dangling pointer is passed on.
    exporter->setMarkerSource([chart = QPointer<SpectrumLineChartHelper>(chart)] { return MarkerPoints::of(chart); });
    // The first pair of parentheses returns the stored function, which tests false while it is
    // empty; the second pair runs it with the suffix.
    if (chooseExportFile())
        exporter->saveCsv(chooseExportFile()(QStringLiteral("csv")));
    else
        emit csvFileWanted();
}

void ActionContentComp::exportPngClicked(QQuickItem* activeView, ChartImageExport* exporter) {
    emit closeDropDown();
    // The platform rule is folded into the driver, which is null where exporting is not offered,
    // so one test covers both.
    QObject* driver = canExport(activeView) ? driverOf(activeView) : nullptr;
    if (!driver || !exporter)
        return;
    if (chooseExportFile())
        exporter->savePng(driver, chooseExportFile()(QStringLiteral("png")));
    else
        emit pngFileWanted();
}

PlaybackDriver* ActionContentComp::playbackDriver(QQuickItem* activeView) {
    if (!activeView)
        return nullptr;
    if (auto* driver = qobject_cast<PlaybackDriver*>(activeView))
        return driver;
    return activeView->findChild<PlaybackDriver*>();
}

bool ActionContentComp::canReport(QQuickItem* activeView) const {
    return driverOf(activeView) != nullptr;
}

// A live chart wins over a playback if a view holds both. QObject is the common type through which
// either driver is passed to the exporters.
QObject* ActionContentComp::driverOf(QQuickItem* activeView) const {
    if (FrequencyChartBase* live = chartDriver(activeView))
        return live;
    return playbackDriver(activeView);
}

void ActionContentComp::reportClicked(QQuickItem* activeView, ReportExport* exporter) {
    emit closeDropDown();
    QObject* driver = driverOf(activeView);
    if (!driver || !exporter)
        return;
    // The order matters: a chooser that is set wins on any platform, then the desktop asks for a
    // file, and elsewhere the report goes straight to documentsFile().
    if (chooseExportFile())
        exporter->saveReport(driver, chooseExportFile()(QStringLiteral("pdf")));
    else if (exportOnThisPlatform())
        emit reportFileWanted();
    else
        exporter->saveReport(driver, exporter->documentsFile());
}

bool ActionContentComp::canOpenRecording(QQuickItem* activeView) const {
    if (!activeView)
        return false;
    const bool signIn =
        qobject_cast<ServerSettingCompV*>(activeView) || activeView->findChild<ServerSettingCompV*>();
    // Only a live chart counts here, so a view that shows just a playback does not offer to open
    // another recording.
    return signIn || chartDriver(activeView);
}

std::function<QUrl()>& ActionContentComp::chooseRecordingFile() {
    static std::function<QUrl()> choose;
    return choose;
}

void ActionContentComp::openRecordingClicked() {
    emit closeDropDown();
    if (!chooseRecordingFile()) {
        emit recordingFileWanted();
        return;
    }
    const QUrl file = chooseRecordingFile()();
    // An empty URL means that nothing was picked, and no signal follows.
    if (!file.isEmpty())
        emit recordingChosen(file);
}

QUrl ActionContentComp::recordingsFolder() const {
    // A temporary recorder is made only to ask for its folder. mkpath() also creates missing
    // parents and accepts a folder that exists, so the dialog has a place to open in.
    const QString folder = SweepRecorder().folder();
    QDir().mkpath(folder);
    return QUrl::fromLocalFile(folder);
}

bool ActionContentComp::canOpenPresets(QQuickItem* activeView) const {
    return chartDriver(activeView) != nullptr;
}

void ActionContentComp::presetsClicked() {
    emit closeDropDown();
    emit presetsRequested();
}

void ActionContentComp::reportExport(bool ok, const QString& path, const QString& error) {
    auto& bus = bus::EventBus::instance();
    // The path is used only on success and the error only on failure, where an empty one is
    // replaced by a general sentence.
    if (ok)
        bus.dispatchEvent(std::make_shared<ShowMobilePromptEvent>(tr("Saved to %1").arg(path)));
    else
        bus.dispatchEvent(std::make_shared<ShowAlertEvent>(
            error.isEmpty() ? tr("The file could not be written.") : error, tr("Not saved")));
}
