#pragma once

#include "RecordingReader.h"
#include "TraceReplay.h"
#include "vo/SpectrumAnalysisProfile.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <map>
#include <qqmlregistration.h>
#include <vector>

class SpectrumModel;

// Plays a recording back into a model of its own, so the chart shows it as it showed the sweeps live
// while the application's model, the sign-in and any running line stay as they are. The time line
// runs from the first sweep's arrival to the last one's; at each place on it each line shows its last
// sweep at or before that time (a line with none yet is off). Playing moves the time line at 1, 4 or
// 16 times real time and stops at the end; a step moves to the next or the previous sweep and pauses.
// The scale follows the recorded profile (the vertical one starts as the application's); the
// refresh period is the one the sweeps were recorded at, so the age of a line's sweep reads as it did.
// Where the recording keeps the sweeps as they arrived, each line shows the trace it showed live:
// its sweeps averaged and held again as they were then (TraceReplay).
class RecordingPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application when a recording is opened")
    Q_PROPERTY(SpectrumModel* model READ model CONSTANT FINAL)
    Q_PROPERTY(QString fileName READ fileName CONSTANT FINAL)
    // Why the recording ends early (a bad or cut frame); empty when every frame is whole.
    Q_PROPERTY(QString problem READ problem CONSTANT FINAL)
    Q_PROPERTY(int sweepCount READ sweepCount CONSTANT FINAL)
    Q_PROPERTY(double durationMs READ durationMs CONSTANT FINAL)
    Q_PROPERTY(QString sessionText READ sessionText CONSTANT FINAL)
    // The index of the newest sweep shown.
    Q_PROPERTY(int position READ position NOTIFY positionChanged FINAL)
    // The place on the time line, from the first sweep.
    Q_PROPERTY(double elapsedMs READ elapsedMs NOTIFY positionChanged FINAL)
    Q_PROPERTY(QString timeText READ timeText NOTIFY positionChanged FINAL)
    Q_PROPERTY(QString clockText READ clockText NOTIFY positionChanged FINAL)
    Q_PROPERTY(bool atStart READ atStart NOTIFY positionChanged FINAL)
    Q_PROPERTY(bool atEnd READ atEnd NOTIFY positionChanged FINAL)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged FINAL)
    Q_PROPERTY(int speed READ speed WRITE setSpeed NOTIFY speedChanged FINAL)
    Q_PROPERTY(QList<int> speeds READ speeds CONSTANT FINAL)

public:
    static constexpr int TICK_MS = 40;
    static QList<int> speeds() { return {1, 4, 16}; }
    // The refresh period when the recording does not tell (fewer than two sweeps of a line).
    static constexpr double DEFAULT_REFRESH_MS = 1000;
    // A line's trace is kept every this many of its sweeps, made as the file is opened, up to the
    // memory below, so that a seek into a long hold takes again at most this many sweeps (and the
    // average's depth).
    static constexpr qsizetype CHECKPOINT_EVERY = 32;
    static constexpr qint64 CHECKPOINT_BYTES = 64'000'000;

    explicit RecordingPlayer(QObject* parent = nullptr);
    ~RecordingPlayer() override;

    // Opens a recording and shows its first sweep. False when it is refused or holds no sweep that
    // plays; `message` then says why, naming the file (and the frame's offset where one is bad).
    bool open(const QString& path);
    QString message() const { return m_message; }

    SpectrumModel* model() const { return m_model; }
    QString fileName() const { return m_fileName; }
    QString problem() const { return m_problem; }
    int sweepCount() const { return int(m_reader.sweepCount()); }
    double durationMs() const;
    QString sessionText() const;
    QString host() const { return m_reader.session().host; }

    int position() const { return int(m_position); }
    double elapsedMs() const;
    QString timeText() const;
    QString clockText() const;
    // The place on the time line in milliseconds since 1970 (the age of a sweep is measured to it).
    qint64 timeMs() const { return m_timeMs; }
    // What the age of a shown sweep is measured with: the place on the time line, and while a sweep is
    // being shown, that sweep's own time (so a sweep counts as arrived when it was recorded).
    qint64 clockMs() const { return m_showingMs >= 0 ? m_showingMs : m_timeMs; }
    bool atStart() const { return m_position <= 0; }
    bool atEnd() const;
    bool playing() const { return m_timer.isActive(); }
    int speed() const { return m_speed; }
    // Takes 1, 4 or 16; anything else changes nothing.
    void setSpeed(int speed);

    // The sweep index each line shows (-1: none yet), and its recorded profile and arrival.
    qsizetype shownSweep(int line) const { return m_shown[line == 1 ? 1 : 0]; }
    SpectrumAnalysisProfile profile() const { return m_profile; }

    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void stepForward();
    Q_INVOKABLE void stepBack();
    // Moves to a place on the time line, in milliseconds from the first sweep (clamped to it).
    Q_INVOKABLE void seek(double elapsedMs);
    // Moves the time line on by `wallMs` of real time at the chosen speed (what the timer's tick does).
    void advance(qint64 wallMs);

    // The refresh period sweeps arrived at: the median gap between a line's sweeps, of the first ones.
    static double refreshPeriod(const std::vector<qint64>& arrivals);

signals:
    void positionChanged();
    void playingChanged();
    void speedChanged();
    // A line's shown sweep changed (0 or 1), or the scale did (2).
    void linesChanged(int which);

private:
    // Shows what the time line holds at sweep `index`.
    void showAt(qsizetype index);
    void showLine(int line, qsizetype index);
    void followProfile(const SpectrumAnalysisProfile& profile);
    void tick();
    // The trace the line showed after its sweep `ordinal` (of m_lineSweeps), made from the sweeps as
    // they arrived; null when a sweep no longer reads. `shown` gets that sweep's fields.
    SharedPointList traceAt(int line, qsizetype ordinal, RecordedSweep& shown);
    // A trace starts afresh at the sweep: taken as it came after a start, or shown live.
    bool startsAfresh(qsizetype index) const;
    // Keeps the line's trace after its sweep `ordinal` when it falls on a checkpoint and memory allows.
    void keepTrace(int line, qsizetype ordinal, const PointList& trace);

    RecordingReader m_reader;
    SpectrumModel* m_model = nullptr;
    QString m_fileName;
    QString m_message;
    QString m_problem;
    // Each line's sweeps, as indices into the recording, in order.
    std::array<std::vector<qsizetype>, 2> m_lineSweeps;
    std::array<qsizetype, 2> m_shown{-1, -1};
    qsizetype m_position = -1;
    qint64 m_timeMs = 0;
    qint64 m_showingMs = -1;
    struct LineReplay {
        TraceReplay replay;
        qsizetype taken = -1; // the ordinal of the last sweep taken into the replay
        RecordedSweep last;   // its fields, without the points
        std::map<qsizetype, std::vector<double>> checkpoints; // kept traces' amplitudes by ordinal
    };
    std::array<LineReplay, 2> m_replay;
    qint64 m_checkpointBytes = 0;
    SpectrumAnalysisProfile m_profile;
    bool m_hasProfile = false;
    int m_speed = 1;
    QTimer m_timer;
    qint64 m_lastTickMs = 0;
};
