#pragma once

#include "business/RemoteReply.h"
#include "utils/DisplayMode.h"
#include "utils/navigation/SweepAverage.h"
#include "vo/FrequencyLineChartPointVO.h"
#include "vo/SpectrumAnalysisProfile.h"

#include <QString>
#include <array>
#include <memory>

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
        // The line's last sweeps, averaged before the hold rule combines them, and the modem they
        // came from: another modem starts the average afresh, as do a start and a profile update.
        SweepAverage average;
        QString averageModem;
    };
    LineRun& line(int line) { return m_lines[line == 1 ? 1 : 0]; }
    const LineRun& line(int line) const { return m_lines[line == 1 ? 1 : 0]; }

    // A start or profile update of the line succeeded: its hold starts afresh.
    void restartHold(int line);
    // The line's new trace from a sweep: `fresh` averaged with the line's last sweeps (as many as the
    // model's averaging asks), then combined with the line's `current` trace by the hold rule under
    // `mode`, taken live when it is the first sweep since the hold restarted.
    SharedPointList takeSweep(int line, SharedPointList fresh, const PointList& current, DisplayMode mode);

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
