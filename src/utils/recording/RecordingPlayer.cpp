/*
 * Plays a recording into a SpectrumModel of its own; the application's model is read only for the
 * initial settings. open() reads the file, sorts its sweeps by line and keeps some finished traces
 * as checkpoints. Ticks, steps and seeks then move one playback time, and showAt() gives each line
 * its latest sweep at that position. showLine() fills the model, with traceAt() making the trace
 * from the sweeps before it where the file keeps them as they arrived. An ordinal counts the
 * sweeps of one line, an index those of the whole file.
 */
#include "RecordingPlayer.h"

#include "model/SpectrumModel.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimeZone>
#include <algorithm>

namespace {

// Counts from the first call, so only the difference between two readings has a meaning.
qint64 monotonicMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// Whole seconds, fractions dropped and negatives shown as zero: 65000 ms gives 1:05, and 3725000
// ms gives 1:02:05.
QString duration(qint64 ms) {
    const qint64 s = std::max<qint64>(0, ms) / 1000;
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

RecordingPlayer::RecordingPlayer(QObject* parent)
    : QObject(parent), m_model(SpectrumModel::createDetached(this)) {
    m_timer.setInterval(TICK_MS);
    connect(&m_timer, &QTimer::timeout, this, &RecordingPlayer::tick);
    SpectrumModel* app = SpectrumModel::getInstance();
    m_model->setDeviceType(app->deviceType());
    m_model->setVUnit(app->vUnit());
    m_model->setVCenter(app->vCenter());
    m_model->setHUnit(app->hUnit());
    m_model->setCenterFrequency(app->centerFrequency());
    // Both lines stay off until a sweep of theirs is shown.
    for (int line = 0; line < 2; ++line)
        m_model->modemOption(line)->setIsTurnOn(false);
}

RecordingPlayer::~RecordingPlayer() = default;

// The median of the first 64 gaps at most, so that one long pause does not stretch the period:
// gaps of 1000, 1000 and 9000 give 1000. Fewer than two arrivals, or a median of zero or less,
// give the default.
double RecordingPlayer::refreshPeriod(const std::vector<qint64>& arrivals) {
    std::vector<qint64> gaps;
    for (std::size_t i = 1; i < arrivals.size() && gaps.size() < 64; ++i)
        gaps.push_back(arrivals[i] - arrivals[i - 1]);
    if (gaps.empty())
        return DEFAULT_REFRESH_MS;
    std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
    const qint64 median = gaps[gaps.size() / 2];
    return median > 0 ? double(median) : DEFAULT_REFRESH_MS;
}

// The state of the former file is dropped before the new one is read, so it is gone even when
// opening fails. On false, m_message says why; when the file opens but the reader had something to
// report, that goes to m_problem.
bool RecordingPlayer::open(const QString& path) {
    // Stops the timer before the lists it plays from are cleared.
    pause();
    m_fileName = QFileInfo(path).fileName();
    m_problem.clear();
    m_message.clear();
    for (auto& list : m_lineSweeps)
        list.clear();
    m_shown = {-1, -1};
    m_position = -1;
    m_hasProfile = false;
    for (LineReplay& r : m_replay) {
        r.replay.restart();
        r.taken = -1;
        r.checkpoints.clear();
    }
    m_checkpointBytes = 0;
    // The traces every CHECKPOINT_EVERY sweeps of a line are made as the file is checked, so a seek
    // takes again few sweeps wherever it lands.
    std::array<TraceReplay, 2> replays;
    // These count each line's sweeps from 0, as positions in m_lineSweeps do, because checkpoints
    // are looked up by that number.
    std::array<qsizetype, 2> ordinals{0, 0};
    const auto keep = [&](qsizetype, RecordedSweep& sweep) {
        // Such a file holds traces as they were shown, so there is nothing to make again and no
        // checkpoint to keep.
        if (!m_reader.keepsArrivedSweeps())
            return;
        const auto line = std::size_t(sweep.line == 1 ? 1 : 0);
        const qsizetype ordinal = ordinals[line]++;
        const SharedPointList trace = replays[line].take(std::move(sweep));
        keepTrace(int(line), ordinal, *trace);
    };
    if (!m_reader.open(path, keep)) {
        m_message = m_reader.message();
        return false;
    }
    if (m_reader.sweepCount() == 0) {
        m_message = m_reader.message().isEmpty() ? QStringLiteral("\"%1\" holds no sweep.").arg(m_fileName)
                                                 : m_reader.message();
        return false;
    }
    m_problem = m_reader.message();
    std::array<std::vector<qint64>, 2> arrivals;
    // Indexes are added in rising order, which leaves both lists sorted for the binary searches in
    // showAt() and showLine().
    for (qsizetype i = 0; i < m_reader.sweepCount(); ++i) {
        const int line = m_reader.line(i) == 1 ? 1 : 0;
        m_lineSweeps[std::size_t(line)].push_back(i);
        arrivals[std::size_t(line)].push_back(m_reader.timeMs(i));
    }
    const std::size_t busier = arrivals[1].size() > arrivals[0].size() ? 1 : 0;
    m_model->setRefreshTime(refreshPeriod(arrivals[busier]));
    m_timeMs = m_reader.timeMs(0);
    showAt(0);
    emit positionChanged();
    return true;
}

double RecordingPlayer::durationMs() const {
    const qsizetype n = m_reader.sweepCount();
    return n > 0 ? double(m_reader.timeMs(n - 1) - m_reader.timeMs(0)) : 0;
}

QString RecordingPlayer::sessionText() const {
    const RecordingSession& s = m_reader.session();
    const QString started =
        QDateTime::fromMSecsSinceEpoch(s.startMs).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return s.host.isEmpty() ? tr("Recorded %1").arg(started) : tr("Recorded %1 from %2").arg(started, s.host);
}

double RecordingPlayer::elapsedMs() const {
    return m_reader.sweepCount() > 0 ? double(m_timeMs - m_reader.timeMs(0)) : 0;
}

QString RecordingPlayer::timeText() const {
    return duration(qint64(elapsedMs())) + QStringLiteral(" / ") + duration(qint64(durationMs()));
}

QString RecordingPlayer::clockText() const {
    if (m_position < 0)
        return QString();
    return QDateTime::fromMSecsSinceEpoch(m_timeMs).toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

// Also true with no sweeps, where the position is -1 and so is the last index.
bool RecordingPlayer::atEnd() const {
    return m_position >= m_reader.sweepCount() - 1;
}

// Takes only a listed speed. The playback time stays where it is, and the new speed counts from
// the next advance.
void RecordingPlayer::setSpeed(int speed) {
    if (speed == m_speed || !speeds().contains(speed))
        return;
    m_speed = speed;
    emit speedChanged();
}

void RecordingPlayer::play() {
    if (playing() || m_reader.sweepCount() == 0)
        return;
    // From the start again once the end was reached.
    if (atEnd())
        seek(0);
    // Without a fresh reading, the first tick would count all the time spent paused as playing
    // time.
    m_lastTickMs = monotonicMs();
    m_timer.start();
    emit playingChanged();
}

void RecordingPlayer::pause() {
    if (!playing())
        return;
    m_timer.stop();
    emit playingChanged();
}

void RecordingPlayer::togglePlay() {
    if (playing())
        pause();
    else
        play();
}

// Goes to the next sweep of either line and takes over its time, so a long gap in the recording is
// skipped.
void RecordingPlayer::stepForward() {
    pause();
    if (atEnd())
        return;
    m_timeMs = m_reader.timeMs(m_position + 1);
    showAt(m_position + 1);
    emit positionChanged();
}

void RecordingPlayer::stepBack() {
    pause();
    if (m_position <= 0)
        return;
    m_timeMs = m_reader.timeMs(m_position - 1);
    showAt(m_position - 1);
    emit positionChanged();
}

// Takes milliseconds from the first sweep, clamped to the recording. The time stays where it was
// asked for, even between sweeps: with sweeps at 0 and 1000, a seek to 700 shows the first and
// keeps 700.
void RecordingPlayer::seek(double elapsed) {
    const qsizetype n = m_reader.sweepCount();
    if (n == 0)
        return;
    const qint64 first = m_reader.timeMs(0);
    m_timeMs = std::clamp(first + qint64(elapsed), first, m_reader.timeMs(n - 1));
    showAt(std::max<qsizetype>(0, m_reader.sweepAtOrBefore(m_timeMs)));
    emit positionChanged();
}

// Moves the playback time by wall time multiplied by speed: 100 ms at speed 2 is 200 ms. Negative
// wall time counts as none, and the time stops at the last sweep.
void RecordingPlayer::advance(qint64 wallMs) {
    const qsizetype n = m_reader.sweepCount();
    if (n == 0)
        return;
    const qint64 last = m_reader.timeMs(n - 1);
    m_timeMs = std::min(last, m_timeMs + std::max<qint64>(0, wallMs) * m_speed);
    const qsizetype index = m_reader.sweepAtOrBefore(m_timeMs);
    // Several sweeps may have come due at once. Only the latest is shown, though traceAt() still
    // accounts for those passed over.
    if (index > m_position)
        showAt(index);
    emit positionChanged();
    // Comes after the signal, so listeners hear of the final position before playing stops.
    if (m_timeMs >= last)
        pause();
}

// Measures the time that really passed instead of assuming TICK_MS, so late ticks do not slow
// playback down.
void RecordingPlayer::tick() {
    const qint64 now = monotonicMs();
    const qint64 wall = now - m_lastTickMs;
    m_lastTickMs = now;
    advance(wall);
}

// Each line shows its last sweep at or before the index. With a line's sweeps at 0, 2 and 5, index
// 4 finds 5 as the first one after it and steps back to 2. A line with none so far gets -1.
void RecordingPlayer::showAt(qsizetype index) {
    m_position = index;
    for (int line = 0; line < 2; ++line) {
        const auto& list = m_lineSweeps[std::size_t(line)];
        const auto it = std::upper_bound(list.begin(), list.end(), index);
        showLine(line, it == list.begin() ? -1 : *(it - 1));
    }
}

void RecordingPlayer::showLine(int line, qsizetype index) {
    // A new sweep on one line leaves the other line's model data and signals alone.
    if (m_shown[std::size_t(line)] == index)
        return;
    ModemOptionsVO* option = m_model->modemOption(line);
    if (index < 0) {
        m_shown[std::size_t(line)] = -1;
        option->setIsTurnOn(false);
        m_model->setLineDP(line, std::make_shared<PointList>());
        emit linesChanged(line);
        return;
    }
    std::optional<RecordedSweep> sweep;
    SharedPointList trace;
    if (m_reader.keepsArrivedSweeps()) {
        const auto& list = m_lineSweeps[std::size_t(line)];
        // The index comes from this same list, so the search finds it exactly, and its place is
        // the ordinal.
        const qsizetype ordinal = std::lower_bound(list.begin(), list.end(), index) - list.begin();
        sweep.emplace();
        trace = traceAt(line, ordinal, *sweep);
    } else if ((sweep = m_reader.sweep(index))) {
        // Kept as shown.
        trace = std::make_shared<PointList>(std::move(sweep->points));
    }
    // The file was checked whole at opening; a sweep that no longer reads keeps what is shown.
    if (!trace)
        return;
    // Set only once there is a trace, so a sweep that could not be read is tried again at the next
    // call.
    m_shown[std::size_t(line)] = index;
    followProfile(sweep->profile);
    m_model->setDisplayMode(sweep->displayMode);
    m_model->setAverageSweeps(sweep->averaging);
    option->setIp(sweep->modem);
    // Holds the sweep's time only while the model is being filled, and is back at -1 before
    // linesChanged goes out.
    m_showingMs = m_reader.timeMs(index);
    option->setIsTurnOn(true);
    m_model->setLineDP(line, std::move(trace));
    m_model->setAverageFilled(line, sweep->averageFilled);
    // A replayed sweep arrived when it was recorded.
    m_model->setLineArrival(line, QDateTime::fromMSecsSinceEpoch(sweep->arrivalMs, QTimeZone::utc()));
    m_showingMs = -1;
    emit linesChanged(line);
}

// Moves the axes only when the profile differs from the last one followed; open() clears
// m_hasProfile so that a new file's first profile always counts.
void RecordingPlayer::followProfile(const SpectrumAnalysisProfile& profile) {
    if (m_hasProfile && profile == m_profile)
        return;
    m_profile = profile;
    m_hasProfile = true;
    // Widened before subtracting, so that extreme integers cannot overflow. A range of 88 to 108
    // gives a unit of 2 and a centre of 98.
    const double span = double(profile.maximumFrequency) - double(profile.minimumFrequency);
    if (!(span > 0))
        return;
    m_model->setHUnit(span / 10);
    m_model->setCenterFrequency((double(profile.minimumFrequency) + double(profile.maximumFrequency)) / 2);
    emit linesChanged(2);
}

// Whether the hold at this sweep owes nothing to earlier ones: it restarted, the amplitudes shown
// are in the file, or the mode holds nothing. An average may still reach back, which is why
// traceAt() primes the replay.
bool RecordingPlayer::startsAfresh(qsizetype index) const {
    return m_reader.holdRestarted(index) || m_reader.keepsShown(index) ||
           m_reader.displayMode(index) == DisplayMode::Live;
}

// Gives the trace of a line's sweep and, in shown, that sweep's fields without points. A repeated
// request returns the trace at hand, the next sweep is taken on top of it, and any other rebuilds
// from an earlier sweep. Null means that the ordinal is out of range or a sweep could not be used.
SharedPointList RecordingPlayer::traceAt(int line, qsizetype ordinal, RecordedSweep& shown) {
    LineReplay& r = m_replay[std::size_t(line)];
    const auto& list = m_lineSweeps[std::size_t(line)];
    if (ordinal < 0 || ordinal >= qsizetype(list.size()))
        return nullptr;
    // Copied before the sweep is moved into the replay. The points and kept amplitudes are left
    // out, as the trace stands for them.
    const auto fields = [](const RecordedSweep& sweep) {
        RecordedSweep f;
        f.arrivalMs = sweep.arrivalMs;
        f.line = sweep.line;
        f.modem = sweep.modem;
        f.profile = sweep.profile;
        f.displayMode = sweep.displayMode;
        f.averaging = sweep.averaging;
        f.averageFilled = sweep.averageFilled;
        f.holdRestarted = sweep.holdRestarted;
        return f;
    };
    if (r.taken == ordinal && r.replay.trace()) {
        shown = r.last;
        return r.replay.trace();
    }
    if (r.taken < 0 || ordinal != r.taken + 1) {
        // Not the next sweep: the replay starts again where the trace last started afresh, or from the
        // nearest trace kept after that, with the sweeps the average then held before it.
        qsizetype from = ordinal;
        while (from > 0 && !startsAfresh(list[std::size_t(from)]))
            --from;
        qsizetype resumeAt = -1;
        // The nearest checkpoint at or before the ordinal. One from before the fresh start is of
        // no use, since the hold has begun again since then.
        if (auto kept = r.checkpoints.upper_bound(ordinal); kept != r.checkpoints.begin()) {
            --kept;
            if (kept->first >= from)
                resumeAt = kept->first;
        }
        const qsizetype anchor = resumeAt >= 0 ? resumeAt : from;
        const int depth = std::max(1, m_reader.averaging(list[std::size_t(anchor)]));
        r.replay.restart();
        r.taken = -1;
        // Feeds in the sweeps the average needs ahead of the anchor: for anchor 100 and averaging
        // 8, those are 93 to 99. With averaging off, the depth is 1 and nothing is primed.
        for (qsizetype q = std::max<qsizetype>(0, anchor - depth + 1); q < anchor; ++q) {
            std::optional<RecordedSweep> sweep = m_reader.sweep(list[std::size_t(q)]);
            if (!sweep)
                return nullptr;
            r.replay.prime(*sweep);
        }
        if (resumeAt >= 0) {
            std::optional<RecordedSweep> sweep = m_reader.sweep(list[std::size_t(anchor)]);
            if (!sweep)
                return nullptr;
            r.replay.prime(*sweep);
            // The kept trace: the sweep's frequencies and levels (the hold keeps the sweep's own) with
            // the amplitudes it showed.
            const std::vector<double>& amplitudes = r.checkpoints[anchor];
            // The amplitudes are matched to the points by position, so the counts must agree.
            // r.taken is still -1 here, and the next call rebuilds.
            if (amplitudes.size() != sweep->points.size())
                return nullptr;
            for (std::size_t i = 0; i < amplitudes.size(); ++i)
                sweep->points[i].amplitude = amplitudes[i];
            r.last = fields(*sweep);
            r.replay.resume(std::make_shared<PointList>(std::move(sweep->points)));
            r.taken = anchor;
        } else {
            // Puts the anchor itself next in line, so the loop below takes it as an ordinary
            // sweep.
            r.taken = anchor - 1;
        }
    }
    while (r.taken < ordinal) {
        const qsizetype next = r.taken + 1;
        std::optional<RecordedSweep> sweep = m_reader.sweep(list[std::size_t(next)]);
        if (!sweep) {
            // The replay stands partway, so it is marked as holding nothing and the next request
            // starts over.
            r.taken = -1;
            return nullptr;
        }
        r.last = fields(*sweep);
        const SharedPointList trace = r.replay.take(std::move(*sweep));
        r.taken = next;
        keepTrace(line, next, *trace);
    }
    shown = r.last;
    return r.replay.trace();
}

// Keeps the amplitudes of every CHECKPOINT_EVERY-th sweep of a line, ordinal 0 included. Both
// lines share one byte budget, at 8000 bytes for 1000 points; a trace that would exceed it is left
// out, and seeks near it replay more sweeps. Offering a trace again does nothing, so open() and
// traceAt() can both call this.
void RecordingPlayer::keepTrace(int line, qsizetype ordinal, const PointList& trace) {
    auto& kept = m_replay[std::size_t(line)].checkpoints;
    const qint64 bytes = qint64(trace.size() * sizeof(double));
    if (ordinal % CHECKPOINT_EVERY != 0 || kept.contains(ordinal) || m_checkpointBytes + bytes > CHECKPOINT_BYTES)
        return;
    std::vector<double> amplitudes;
    amplitudes.reserve(trace.size());
    for (const auto& p : trace)
        amplitudes.push_back(p.amplitude);
    kept.emplace(ordinal, std::move(amplitudes));
    m_checkpointBytes += bytes;
}
