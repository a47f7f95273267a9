#pragma once

#include "commands/BaseCommand.h"
#include "commands/MonitoringSession.h"
#include "vo/SpectrumAnalysisProfile.h"

#include <QString>
#include <memory>

class ModemOptionsVO;
class SpectrumDelegate;
class SpectrumModel;

// Starts monitoring a modem for one line. Base of the other monitoring commands, which share its
// state (address, line) and its fault handling; what outlives one command is in the session.
class StartMonitoringCommand : public BaseCommand {
public:
    static inline const QString LOCK_UNAVAILABLE =
        QStringLiteral("Application.SpectrumAnalyzer.LockUnavailable");

    StartMonitoringCommand();
    ~StartMonitoringCommand() override;

    void executeCommand(const std::shared_ptr<BaseEvent>& event) override;
    void resultHandler(const RemoteResult& reply) override;
    void fault(const RemoteFault& info) override;

    QString ip;
    qint32 lineIdx = 0;
    SpectrumModel* appModel;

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
    MonitoringSession::LineRun& lineRun(int line) const { return session().line(line); }
    void raiseMonitoringResult(const QString& type);

private:
    // The other line waits on this start: a success marks it started, a fault gives it its own start.
    void settleWaitingLine(bool started);
    void endPendingStart();

    std::unique_ptr<SpectrumDelegate> m_delegate;
    quint64 m_startToken = 0;
};
