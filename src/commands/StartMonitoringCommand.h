#pragma once

#include "commands/BaseCommand.h"
#include "vo/SpectrumAnalysisProfile.h"

#include <QString>
#include <memory>

class ModemOptionsVO;
class SpectrumDelegate;
class SpectrumModel;

// Starts monitoring a modem for one line. Base of the other monitoring commands, which share its
// state (address, line) and its fault handling.
class StartMonitoringCommand : public BaseCommand {
public:
    static inline const QString LOCK_UNAVAILABLE =
        QStringLiteral("Application.SpectrumAnalyzer.LockUnavailable");
    static inline const QString GENERIC_START_ERROR =
        QStringLiteral("Error occurred while trying to start monitoring.");

    StartMonitoringCommand();
    ~StartMonitoringCommand() override;

    void executeCommand(const std::shared_ptr<BaseEvent>& event) override;
    void resultHandler(const RemoteResult& reply) override;
    void fault(const RemoteFault& info) override;

    QString ip;
    qint32 lineIdx = 0;
    SpectrumModel* appModel;

    // Forgets the per-line start and hold state below; for tests that need a fresh process state.
    static void resetLineRuns();

    // A start or profile update that succeeded for a line restarts its hold: fetches raised before
    // it are stale, and its next result is taken as it comes (the bins may have moved).
    struct LineRun {
        quint64 epoch = 0;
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
    };
    static LineRun& lineRun(int line);

protected:
    // Requests are tracked per class and line, so the two lines never supersede each other.
    QString trackingKey(const BaseEvent& event) const override;

    ModemOptionsVO* thisLine() const;
    ModemOptionsVO* otherLine() const;
    // The other line watches this request's modem.
    bool otherLineShares() const;
    // Both lines run the same, non-empty address: one fetch serves both.
    bool linesShare() const;
    // A late reply may only touch a line that is on and still runs this request's address.
    bool lineStillRuns(const ModemOptionsVO* line) const;
    SpectrumDelegate& delegate();

    // Clears the started flag and raises the failure and its alert, unless the line has moved on.
    void handleStartFault(const RemoteFault& info, bool clearStartedFlag);
    void raiseMonitoringResult(const QString& type);

private:
    // The other line waits on this start: a success marks it started, a fault gives it its own start.
    void settleWaitingLine(bool started);
    void endPendingStart();

    std::unique_ptr<SpectrumDelegate> m_delegate;
    quint64 m_startToken = 0;
};
