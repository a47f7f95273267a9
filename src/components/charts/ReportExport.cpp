/*
 * Gathers what a spectrum report shows and writes it as a PDF together with a picture of the
 * chart. The input() overloads and describe() fill a SpectrumReport::Input from a live or a
 * playback driver, sharing one that reads the model and chart. saveReport() takes this data first,
 * then asks for the picture, which arrives later; only then is the file written. Its return value
 * says whether the work has started, and finished() tells how it ended.
 */
#include "ReportExport.h"

#include "FrequencyChartBase.h"
#include "MarkerDelta.h"
#include "MeasureDisplay.h"
#include "PlaybackDriver.h"
#include "business/AppServiceLocator.h"
#include "business/ServiceLocatorStrategy.h"
#include "components/common/SpectrumLineChartHelper.h"
#include "model/LevelLimits.h"
#include "model/ReferenceStore.h"
#include "model/SpectrumModel.h"

#include <QDir>
#include <QQuickItemGrabResult>
#include <QStandardPaths>

// The default clock is the local time now; the report's time and the stamp in the file name are
// both read through m_clock.
ReportExport::ReportExport(QObject* parent)
    : QObject(parent), m_clock([] { return QDateTime::currentDateTime(); }) {}

SpectrumReport::Input ReportExport::input(FrequencyChartBase* driver) const {
    return describe(driver, m_clock());
}

SpectrumReport::Input ReportExport::describe(FrequencyChartBase* driver, const QDateTime& time) {
    SpectrumModel* model = SpectrumModel::getInstance();
    SpectrumReport::Input in = input(model, driver ? driver->chart() : nullptr, time);
    // The server signed in to, by its host alone: the user name and password stay out of the report.
    // (The model's host is the remembered one, empty when the user chose not to remember it.)
    const auto* strategy = dynamic_cast<const ServiceLocatorStrategy*>(
        AppServiceLocator::getInstance()->serviceLocatorStrategy());
    in.host = strategy ? QUrl(strategy->endpoint()).host() : QString();
    // Also covers another kind of strategy, for which the cast gives null, and an endpoint in
    // which QUrl finds no host.
    if (in.host.isEmpty())
        in.host = model->host();
    if (driver)
        in.profile = driver->currentProfile();
    return in;
}

// Does not go through describe(), so the host is the recording's and not that of the server signed
// in to now. Without a driver only the time is filled in.
SpectrumReport::Input ReportExport::input(PlaybackDriver* playback) const {
    SpectrumReport::Input in =
        input(playback ? playback->appModel() : nullptr, playback ? playback->chart() : nullptr, m_clock());
    if (RecordingPlayer* player = playback ? playback->player() : nullptr) {
        in.host = player->host();
        in.profile = player->profile();
        in.source = tr("Recording: %1").arg(player->fileName());
        // The record is of the sweeps shown, so it carries their time.
        in.time = QDateTime::fromMSecsSinceEpoch(player->timeMs());
    }
    return in;
}

SpectrumReport::Input ReportExport::input(SpectrumModel* model, SpectrumLineChartHelper* chart,
                                          const QDateTime& time) {
    SpectrumReport::Input in;
    in.time = time;
    if (!model)
        return in;
    for (int i = 0; i < 2; ++i) {
        const ModemOptionsVO* opts = model->modemOption(i);
        auto& line = in.lines[std::size_t(i)];
        line.address = opts ? opts->ip() : QString();
        const bool on = opts && opts->isTurnOn();
        // A line that is off keeps its address but gets no points; one that is on without a sweep
        // yet is still Live or Held, with no points.
        line.state =
            !on ? SpectrumReport::LineState::Off
                : (opts->isHold() ? SpectrumReport::LineState::Held : SpectrumReport::LineState::Live);
        if (on && model->lineDP(i))
            line.points = *model->lineDP(i);
    }
    in.displayMode = model->displayMode();
    in.averageSweeps = model->averageSweeps();
    in.hUnit = model->hUnit();
    in.centerFrequency = model->centerFrequency();
    in.vUnit = model->vUnit();
    in.vCenter = model->vCenter();
    if (LevelLimits* limits = model->levelLimits())
        in.limits = limits->limits();
    in.amplitudeUnit = model->amplitudeUnit();
    if (const ReferenceTrace* reference = model->references()->shown()) {
        in.reference = reference->points;
        in.referenceName = reference->name;
    }
    if (chart) {
        const auto marker = [](MeasureDisplay* d, bool placed) {
            SpectrumReport::Marker m;
            // A marker counts only when its line is shown and its read-out exists; otherwise its
            // texts stay at their defaults.
            m.placed = placed && d;
            if (m.placed) {
                m.frequencyText = d->frequencyText();
                m.lineAText = d->lineAText();
                m.lineBText = d->lineBText();
                m.frequency = d->frequency();
            }
            return m;
        };
        in.markerA = marker(chart->dispA(), chart->showLineA());
        in.markerB = marker(chart->dispB(), chart->showLineB());
        // The delta is looked up among the chart's child objects; if there is none, or it is not
        // active, its three texts stay empty.
        if (auto* delta = chart->findChild<MarkerDelta*>(); delta && delta->active()) {
            in.deltaFrequencyText = delta->frequencyText();
            in.deltaLineAText = delta->lineAText();
            in.deltaLineBText = delta->lineBText();
        }
    }
    return in;
}

// Proposes a file in the documents folder, or in the application's data folder when the platform
// names none, and creates the folder if needed. The stamp is in UTC: 14:07:09 in a zone two hours
// ahead ends in T120709Z.
QUrl ReportExport::documentsFile() const {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    const QString stamp = m_clock().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    return QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("spectrum-report-%1.pdf").arg(stamp)));
}

void ReportExport::fail(const QString& error, const QString& path) {
    // Set before the signal, so a handler of finished() can already read the cause.
    m_lastError = error;
    emit finished(false, path);
}

bool ReportExport::saveReport(QObject* driver, const QUrl& file) {
    const QString path = file.toLocalFile();
    if (busy()) {
        fail(tr("A report is being written."), path);
        return false;
    }
    // toLocalFile() is empty for a URL that is not a file, so the signal carries the URL itself
    // instead.
    if (path.isEmpty()) {
        fail(tr("The report can only be written to a local file."), file.toString());
        return false;
    }
    auto* live = qobject_cast<FrequencyChartBase*>(driver);
    auto* playback = qobject_cast<PlaybackDriver*>(driver);
    SpectrumLineChartHelper* chart = live ? live->chart() : (playback ? playback->chart() : nullptr);
    // Grabbing draws the item through its window's scene graph, so it needs a window and a size
    // above zero.
    if (!chart || !chart->window() || chart->width() <= 0 || chart->height() <= 0) {
        fail(tr("There is no chart to report."), path);
        return false;
    }
    SpectrumReport::Input in = live ? input(live) : input(playback);
    // The result is kept in m_pending until its picture arrives; dropping it earlier would lose
    // the picture.
    m_pending = chart->grabToImage();
    if (!m_pending) {
        fail(tr("The chart could not be drawn for the report."), path);
        return false;
    }
    emit busyChanged();
    QPointer<ReportExport> self(this);
    // The lambda is mutable because it puts the picture into its own copy of the data.
    connect(m_pending.data(), &QQuickItemGrabResult::ready, this, [this, self, in, path]() mutable {
        if (!self)
            return;
        // Taken before m_pending is reset, as the picture belongs to the result. The reset comes
        // before the file is written, so m_pending is already empty when finished() goes out.
        in.chart = m_pending->image();
        m_pending.reset();
        emit busyChanged();
        QString error;
        if (!SpectrumReport::write(SpectrumReport::content(in), path, &error)) {
            fail(error, path);
            return;
        }
        m_lastError.clear();
        emit finished(true, path);
    });
    return true;
}
