#pragma once

#include "commands/StartMonitoringCommand.h"
#include "vo/FrequencyLineChartPointVO.h"

// Fetches line A's latest sweep; when both lines watch one modem it serves line B too. Combines each
// sweep with the line's trace for minimum and maximum hold.
class FetchDataCommand : public StartMonitoringCommand {
public:
    ~FetchDataCommand() override;
    void executeCommand(const std::shared_ptr<BaseEvent>& event) override;
    void resultHandler(const RemoteResult& reply) override;
    void fault(const RemoteFault& info) override;
    // A reply is read straight into a point list.
    ResultReader resultReader() const override { return pointListReader(); }
    ReplyReader replyReader() const override { return pointListReplyReader(); }
    static ResultReader pointListReader();
    // The direct reading of a whole reply; where it declines, pointListReader() reads the decoded one.
    static ReplyReader pointListReplyReader();
    // The reply's points, however they were read; null when the reply holds no list.
    static SharedPointList pointsOf(const RemoteResult& reply);

    // The hold rule: `fresh` combined with `current` under `mode`; live when either is empty or the
    // sweep's first frequency moved. Works on `fresh` in place and returns it.
    static SharedPointList setDataMode(SharedPointList fresh, const PointList& current, const QString& mode);
    static void convertList(PointList& fresh, const PointList& current, const QString& mode);

protected:
    void raiseFetchEvent(bool success, qint32 line);
    void startFetch(const std::shared_ptr<BaseEvent>& event);
    // No start or profile update of the line has succeeded since this fetch was raised.
    bool raisedInCurrentRun() const;
    // The line's new trace: `fresh` combined with the line's own current trace, live for the first
    // result after a start or profile update.
    void storeTrace(int line, SharedPointList fresh);

private:
    quint64 m_epoch = 0;
    // Counted among the fetches on the wire until this command ends.
    bool m_sent = false;
};
