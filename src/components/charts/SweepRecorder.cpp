/*
 * Writes the sweeps of both lines to one file while recording is on. setRecording() opens the
 * writer, asks for the points as they arrived and subscribes to the fetch events; onSweep() then
 * makes a record of each event and appends it. Switching off, the size cap and a failed write all
 * leave through stop(). Whether a recording runs is the writer's open state, so there is no
 * separate flag to keep in step.
 */
#include "SweepRecorder.h"

#include "FrequencyChartBase.h"
#include "bus/EventBus.h"
#include "business/AppServiceLocator.h"
#include "business/ServiceLocatorStrategy.h"
#include "events/ShowAlertEvent.h"
#include "events/ShowMobilePromptEvent.h"
#include "events/getData/FetchSuccessEvent.h"
#include "model/SpectrumModel.h"
#include "utils/DisplayMode.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

SweepRecorder::SweepRecorder(QObject* parent) : QObject(parent) {}

SweepRecorder::~SweepRecorder() {
    // The listener captures this object and must not outlive it. An id of 0 stands for no
    // listener.
    if (m_listener)
        bus::EventBus::instance().removeEventListener(m_listener);
}

QString SweepRecorder::folder() const {
    if (!m_folder.isEmpty())
        return m_folder;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("recordings");
}

QString SweepRecorder::signedInHost() {
    const auto* strategy = dynamic_cast<const ServiceLocatorStrategy*>(
        AppServiceLocator::getInstance()->serviceLocatorStrategy());
    // QUrl::host() leaves out scheme, port, user and path. With another kind of strategy, or an
    // endpoint without a host, the model's host is used.
    const QString host = strategy ? QUrl(strategy->endpoint()).host() : QString();
    return host.isEmpty() ? SpectrumModel::getInstance()->host() : host;
}

void SweepRecorder::setRecording(bool on) {
    if (on == recording())
        return;
    if (!on) {
        // The prompt, with its sweep count, is built before stop() closes the writer.
        stop(tr("Recording saved: %1 (%n sweeps)", nullptr, m_writer.sweepCount()).arg(m_fileName), false);
        return;
    }
    const QString dir = folder();
    QDir().mkpath(dir);
    // One UTC instant gives both the file's name and the session's start time, so the two agree to
    // the second.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString path =
        QDir(dir).filePath(QStringLiteral("recording-%1.ambrec").arg(now.toString("yyyyMMdd'T'HHmmss'Z'")));
    const RecordingSession session{now.toMSecsSinceEpoch(), signedInHost(),
                                   QCoreApplication::applicationVersion()};
    if (!m_writer.open(path, session, m_cap)) {
        bus::EventBus::instance().dispatchEvent(std::make_shared<ShowAlertEvent>(
            tr("The recording could not be started: %1").arg(m_writer.errorString()), tr("Not recording")));
        // Sent although the state stayed off, so that a bound switch reads the property again and
        // falls back.
        emit recordingChanged();
        return;
    }
    m_fileName = path;
    m_arrivedWanted = std::make_unique<FetchSuccessEvent::ArrivedWanted>();
    // Both lines start afresh, so nothing left from an earlier recording counts against this one.
    m_seen = {};
    m_keepShown = {};
    m_listener = bus::EventBus::instance().addEventListener(
        FetchSuccessEvent::EVENT_TYPE, this, [this](const bus::EventPtr& e) {
            if (const auto* s = dynamic_cast<const FetchSuccessEvent*>(e.get()))
                onSweep(*s);
        });
    emit recordingChanged();
    emit sweepCountChanged();
}

void SweepRecorder::onSweep(const FetchSuccessEvent& event) {
    const int line = event.lineIdx == 1 ? 1 : 0;
    SpectrumModel* model = SpectrumModel::getInstance();
    const ModemOptionsVO* opts = model->modemOption(line);
    // Without the sweep as it arrived, the trace shown would be averaged and held a second time when
    // played: such a sweep is left out.
    if (!recording() || !opts || !event.arrived)
        return;
    RecordedSweep sweep;
    sweep.arrivalMs = QDateTime::currentMSecsSinceEpoch();
    sweep.line = line;
    sweep.modem = opts->ip();
    sweep.profile = FrequencyChartBase::profileFor(*model);
    sweep.displayMode = model->displayMode();
    sweep.averaging = event.averaging;
    sweep.averageFilled = event.averageFilled;
    sweep.holdRestarted = event.holdRestarted;
    // Has to come before append(), since it may fill sweep.shown.
    keepShownIfNeeded(sweep, *event.arrived, model->lineDP(line));
    switch (m_writer.append(sweep, *event.arrived)) {
    case RecordingWriter::Outcome::Written:
        emit sweepCountChanged();
        return;
    case RecordingWriter::Outcome::CapReached:
        stop(tr("Recording stopped: %1 reached its limit of %2 MB (%n sweeps kept).", nullptr,
                m_writer.sweepCount())
                 .arg(m_fileName)
                 .arg(m_writer.capBytes() / 1'000'000),
             false);
        return;
    case RecordingWriter::Outcome::Failed:
        stop(tr("Recording stopped: %1 could not be written (%2). The sweeps before stay readable.")
                 .arg(m_fileName, m_writer.errorString()),
             true);
        return;
    }
}

// Sets the line's allowance at its first sweep and spends one for each trace kept. With averaging
// 8 and no restart, the first eight sweeps carry the trace shown and the ninth does not; a live
// line with averaging 1 carries none, a line in another mode with averaging 1 carries one.
void SweepRecorder::keepShownIfNeeded(RecordedSweep& sweep, const PointList& arrived,
                                      const SharedPointList& shown) {
    const auto line = std::size_t(sweep.line);
    if (!m_seen[line]) {
        m_seen[line] = true;
        // A line taken as it came, or shown live without averaging, owes nothing to earlier sweeps.
        const bool live = displaymode::fromText(sweep.displayMode) == DisplayMode::Live;
        m_keepShown[line] =
            sweep.holdRestarted || (live && sweep.averaging <= 1) ? 0 : std::max(1, sweep.averaging);
    }
    // From a restart on, the trace is made of recorded sweeps alone, so the rest of the allowance
    // lapses.
    if (sweep.holdRestarted)
        m_keepShown[line] = 0;
    // A missing trace or one of another length is not stored and costs nothing: the allowance
    // passes to the next sweep.
    if (m_keepShown[line] <= 0 || !shown || shown->size() != arrived.size())
        return;
    --m_keepShown[line];
    sweep.shown.reserve(shown->size());
    for (const auto& p : *shown)
        sweep.shown.push_back(float(p.amplitude));
}

// The listener goes before the writer closes, so no event is handled in between. recordingChanged
// comes last, when recording() already reads false; m_fileName stays and still names the file just
// closed.
void SweepRecorder::stop(const QString& prompt, bool alert) {
    if (m_listener)
        bus::EventBus::instance().removeEventListener(m_listener);
    m_listener = 0;
    m_arrivedWanted.reset();
    m_writer.close();
    auto& bus = bus::EventBus::instance();
    if (alert)
        bus.dispatchEvent(std::make_shared<ShowAlertEvent>(prompt, tr("Recording stopped")));
    else
        bus.dispatchEvent(std::make_shared<ShowMobilePromptEvent>(prompt));
    emit recordingChanged();
}
