#pragma once

#include "business/RemoteReply.h"
#include "utils/DisplayMode.h"
#include "utils/navigation/SweepAverage.h"
#include "vo/FrequencyLineChartPointVO.h"
#include "vo/SpectrumAnalysisProfile.h"

#include <QString>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

namespace bus {
class EventBus;
}
class SpectrumModel;

// Everything monitoring remembers between one command and the next: per line, where its run stands
// (starts on the wire, the start a shared line waits on, which fetches are stale, how the next sweep
// is taken), and the state of restoring a lost server session. The controller makes one and hands
// it to every command it makes; commands are made per event and keep nothing themselves.
class MonitoringSession : public std::enable_shared_from_this<MonitoringSession> {
public:
    explicit MonitoringSession(SpectrumModel* model = nullptr, bus::EventBus* bus = nullptr);

    // A line's average and the modem its sweeps came from: another modem starts it afresh, as do a
    // start, a profile update and another depth. The interface thread and the reply reader of the
    // line's one fetch on the wire take it in turn, under the lock.
    struct LineAverage {
        std::mutex lock;
        SweepAverage average;
        QString modem;
        // Counts the restarts: a sweep averaged apart is shown only if none came since.
        quint64 generation = 0;
        // Restarts when the depth or the modem is not the one it averages.
        void follow(int depth, const QString& modem);
        void restart();
    };

    struct LineRun {
        // Counts the starts and profile updates that succeeded: a fetch raised under an older count
        // is stale, its bins may not be the ones the line draws now.
        quint64 epoch = 0;
        // The next sweep is taken as it comes, whatever the display mode.
        bool takeLive = false;
        // What the line's monitor was last asked to measure, for a start after the server lost it.
        SpectrumAnalysisProfile profile;
        int timeout = 0;
        // A start of this line's own that is waiting for its reply.
        QString pendingIp;
        quint64 pendingToken = 0;
        // Set when the line took the sharing short-cut while the other line's start was outstanding:
        // the outcome of that start settles this line.
        QString waitingIp;
        SpectrumAnalysisProfile waitingProfile;
        int waitingTimeout = 0;
        // The line's last sweeps, averaged before the hold rule combines them (shared with the reply
        // reader that averages the line's next sweep apart).
        std::shared_ptr<LineAverage> average = std::make_shared<LineAverage>();
    };
    LineRun& line(int line) { return m_lines[line == 1 ? 1 : 0]; }
    const LineRun& line(int line) const { return m_lines[line == 1 ? 1 : 0]; }

    // A start or profile update of the line succeeded: its hold starts afresh.
    void restartHold(int line);
    // The line's new trace from a sweep: `fresh` averaged with the line's last sweeps (as many as the
    // model's averaging asks), then combined with the line's `current` trace by the hold rule under
    // `mode`, taken live when it is the first sweep since the hold restarted.
    SharedPointList takeSweep(int line, SharedPointList fresh, const PointList& current, DisplayMode mode);

    // A sweep may be read and held on a worker thread, on a snapshot of its line taken on the
    // interface thread when the fetch is sent; before the trace it made is shown, the interface thread
    // checks that the line still stands as the snapshot saw it, and otherwise takes the sweep itself.
    struct SweepSnapshot {
        int line = 0;
        DisplayMode mode = DisplayMode::Live;
        bool takeLive = false;
        QString modem;
        quint64 epoch = 0;
        // The trace as it stood: its list kept alive, and its points as they were then (the list may
        // be emptied meanwhile; its points are never written in place).
        SharedPointList current;
        std::span<const FrequencyLineChartPointVO> points;
        // While averaging is on: the line's average, and how often it had restarted.
        std::shared_ptr<LineAverage> average;
        quint64 averageGeneration = 0;
    };
    // None when the line's next trace cannot be made apart: it is held, or its average has yet to
    // follow a new depth or modem (the interface thread restarts it with the next sweep).
    std::optional<SweepSnapshot> snapshot(int line, DisplayMode mode) const;
    // On the worker, while averaging is on: `sweep` averaged in a list of its own, with the number
    // of sweeps in the average; none when the average restarted since the snapshot. `sweep` is never
    // changed. (A line held between the fetch and its reply keeps that one sweep in its average,
    // though it was not shown.)
    struct Averaged {
        SharedPointList points;
        int filled = 0;
    };
    static Averaged averageApart(const SharedPointList& sweep, const SweepSnapshot& snapshot);
    // On the worker: the trace the hold rule makes of `sweep` under the snapshot, the sweep itself
    // when that is taken as it came (unless `ownList` asks for a list of its own); `sweep` is never
    // changed.
    static SharedPointList holdApart(const SharedPointList& sweep, const SweepSnapshot& snapshot,
                                     bool ownList);
    // On the interface thread: the line stands as the snapshot saw it (display mode, modem, start or
    // profile, taken live or not, the averaging, the very trace).
    bool standsAsSnapped(const SweepSnapshot& snapshot, DisplayMode mode) const;
    // The average the sweep was taken into apart is still the line's: no restart since, and the
    // depth and modem are those it averages.
    bool averageStands(const SweepSnapshot& snapshot) const;
    // The trace made apart becomes the line's next one: what takeSweep() keeps track of, without
    // touching the points; `averaged` as averageApart() gave it, when it did.
    SharedPointList takeHeldApart(int line, SharedPointList held, const Averaged& averaged);
    // The sweep averaged apart, whose hold no longer stands: combined by the hold rule here.
    SharedPointList takeAveragedApart(int line, const Averaged& averaged, const PointList& current,
                                      DisplayMode mode);

    // A start of the line's own is on the wire for `ip`; returns its token.
    quint64 beginStart(int line, const QString& ip);
    // That start has ended (a later start of the line keeps its own).
    void endStart(int line, quint64 token);
    bool startOutstanding(int line, const QString& ip) const;

    // The start's fault handling, for the line running `ip`: clears its started flag (when asked)
    // and raises the failure and its alert, unless the line has moved on.
    void failLine(int line, const QString& ip, const RemoteFault& info, bool clearStartedFlag) const;

    // Restoring a lost server session. A fetch of a line that is on was refused for want of a
    // session: true when the session is being restored (now or already); false when it was restored
    // once already and no fetch has succeeded since: then the server keeps refusing.
    bool sessionLost(const remoting::Fault& fault);
    bool isRecovering() const { return m_recovery.phase != Phase::Idle; }
    bool isSigningIn() const { return m_recovery.phase == Phase::SigningIn; }
    // The refusal that began it: what the lines fail with when there is nothing to sign in with.
    const remoting::Fault& lostWith() const { return m_recovery.lostWith; }
    // The second login has been answered, either way.
    void recoveryEnded();
    // Bookkeeping of the fetches on the wire, and the end of an outage.
    void fetchSent();
    void fetchEnded();
    void fetchSucceeded() { m_recovery.spent = false; }

    SpectrumModel& model() const { return *m_model; }

private:
    enum class Phase { Idle, Waiting, SigningIn };
    struct Recovery {
        Phase phase = Phase::Idle;
        // Restored once since the last fetch that succeeded.
        bool spent = false;
        int fetchesInFlight = 0;
        remoting::Fault lostWith;
        // Tells a scheduled login of an earlier recovery from the current one.
        quint64 generation = 0;
    };
    void signInWhenQuiet();
    void average(int line, PointList& sweep);

    SpectrumModel* m_model;
    bus::EventBus* m_bus;
    std::array<LineRun, 2> m_lines;
    Recovery m_recovery;
    quint64 m_startTokens = 0;
};
