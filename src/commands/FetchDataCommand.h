#pragma once

#include "commands/MonitoringSession.h"
#include "commands/StartMonitoringCommand.h"
#include "model/TraceWork.h"
#include "vo/FrequencyLineChartPointVO.h"
#include "vo/FrequencySpan.h"

#include <array>
#include <optional>

// Fetches line A's latest sweep; when both lines watch one modem it serves line B too. Combines each
// sweep with the line's trace for minimum and maximum hold.
class FetchDataCommand : public StartMonitoringCommand {
public:
    ~FetchDataCommand() override;
    void executeCommand(const std::shared_ptr<BaseEvent>& event) override;
    void resultHandler(const RemoteResult& reply) override;
    void fault(const RemoteFault& info) override;
    // A reply is read straight into a point list, on the reply readers' thread, and held there too on a
    // snapshot of the lines it serves (see MonitoringSession::SweepSnapshot).
    ResultReader resultReader() const override { return pointListReader(); }
    ReplyReader replyReader() const override;
    static ResultReader pointListReader();
    // The direct reading of a whole reply; where it declines, pointListReader() reads the decoded one.
    static ReplyReader pointListReplyReader();
    // What replyReader() makes of a reply: the sweep as read, and for each line it may serve the
    // snapshot it was held on and the trace it made (none for a line that could not be held apart),
    // and while averaging is on the sweep averaged before the hold.
    struct FetchedSweep {
        SharedPointList sweep;
        // The sweep's frequency range, taken right after it was read; every trace made of it shares it.
        FrequencySpan span;
        std::array<std::optional<MonitoringSession::SweepSnapshot>, 2> snapshots;
        std::array<SharedPointList, 2> held;
        std::array<MonitoringSession::Averaged, 2> averaged;
        // While recording: the sweep as it came, copied here when a line will make its trace on the
        // interface thread (which changes the sweep in place).
        bool keepArrived = false;
        SharedPointList arrived;
        // The chart's work on each held trace, done there too (see TraceWork).
        std::array<std::shared_ptr<TraceWork>, 2> mapped;
    };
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
    // What the reply reader made apart for the line and still holds: the trace, when the line still
    // stands as its snapshot saw it; the averaged sweep, when its average still does.
    struct Apart {
        SharedPointList held;
        MonitoringSession::Averaged averaged;
        // The frequency range of the reply's sweep, where it was read apart.
        std::optional<FrequencySpan> span;
    };
    Apart madeApart(const RemoteResult& reply, int line) const;
    // The line's new trace: the one the reader made apart when it still holds, else the sweep it
    // averaged, or `fresh`, combined with the line's own current trace (live for the first result
    // after a start or profile update).
    void storeTrace(int line, SharedPointList fresh, const Apart& apart);

    // While recording, keeps the sweep as it came for the success events, before any line's trace is
    // made of it (`takenHere`: a line makes its trace in the reply's own list).
    void keepArrived(const RemoteResult& reply, const SharedPointList& points, bool takenHere);

private:
    quint64 m_epoch = 0;
    SharedPointList m_arrived;
    std::array<bool, 2> m_holdRestarted{};
    // Counted among the fetches on the wire until this command ends.
    bool m_sent = false;
};
