#include "commands/FetchDataCommand.h"

#include "business/PointListReader.h"
#include "business/SpectrumDelegate.h"
#include "commands/ReLoginCommand.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/FetchFailEvent.h"
#include "events/getData/FetchSuccessEvent.h"
#include "model/SpectrumModel.h"
#include "utils/HoldRule.h"

SharedPointList FetchDataCommand::pointsOf(const RemoteResult& reply) {
    if (const auto* fetched = std::any_cast<FetchedSweep>(&reply.read))
        return fetched->sweep;
    if (const auto* read = std::any_cast<SharedPointList>(&reply.read))
        return *read;
    if (!reply.result.canConvert<SharedPointList>())
        return nullptr;
    return reply.result.value<SharedPointList>();
}

RemoteResponder::ResultReader FetchDataCommand::pointListReader() {
    return [](const amf::Value& value) {
        if (SharedPointList points = PointListReader::read(value))
            return QVariant::fromValue(points);
        return QVariant();
    };
}

RemoteResponder::ReplyReader FetchDataCommand::pointListReplyReader() {
    return [](QByteArrayView reply) -> std::any {
        if (SharedPointList points = PointListReader::readReplyDirectly(reply))
            return points;
        return {};
    };
}

RemoteResponder::ReplyReader FetchDataCommand::replyReader() const {
    // Taken now, on the interface thread: the reader runs on another one.
    FetchedSweep prepared;
    const DisplayMode mode = displaymode::fromText(appModel->displayMode());
    const bool both = lineIdx == 0 && linesShare();
    prepared.snapshots[lineIdx == 1 ? 1 : 0] = session().snapshot(lineIdx, mode);
    if (both)
        prepared.snapshots[1] = session().snapshot(1, mode);
    // A line without a snapshot makes its trace in the sweep's own list, on the interface thread.
    prepared.keepArrived = FetchSuccessEvent::arrivedWanted() &&
                           (!prepared.snapshots[lineIdx == 1 ? 1 : 0] || (both && !prepared.snapshots[1]));
    for (int line = 0; line < 2; ++line)
        if (prepared.snapshots[line])
            prepared.mapped[line] = appModel->tracePreparation().prepare(line);
    return [prepared = std::move(prepared), both](QByteArrayView reply) -> std::any {
        SharedPointList sweep = PointListReader::readReplyDirectly(reply);
        if (!sweep)
            return {};
        FetchedSweep fetched = prepared;
        fetched.sweep = std::move(sweep);
        // While the points just made are still in the cache; the screen reader's description would
        // otherwise scan them on the interface thread, fetched from memory.
        fetched.span = FrequencySpan::of(*fetched.sweep);
        if (fetched.keepArrived)
            fetched.arrived = std::make_shared<PointList>(*fetched.sweep);
        for (int line = 0; line < 2; ++line) {
            const auto& snapshot = fetched.snapshots[line];
            if (!snapshot)
                continue;
            if (snapshot->average) {
                // Averaged into a list of its own, before the hold; not at all if the average moved on.
                fetched.averaged[line] = MonitoringSession::averageApart(fetched.sweep, *snapshot);
                if (fetched.averaged[line].points)
                    fetched.held[line] =
                        MonitoringSession::holdApart(fetched.averaged[line].points, *snapshot, false);
            } else {
                // Line B's trace is a list of its own when one sweep serves both lines.
                fetched.held[line] =
                    MonitoringSession::holdApart(fetched.sweep, *snapshot, both && line == 1);
            }
            if (fetched.mapped[line])
                fetched.mapped[line]->run(fetched.held[line]);
        }
        return fetched;
    };
}

FetchDataCommand::Apart FetchDataCommand::madeApart(const RemoteResult& reply, int line) const {
    const auto* fetched = std::any_cast<FetchedSweep>(&reply.read);
    const int i = line == 1 ? 1 : 0;
    if (!fetched)
        return {};
    // Hold and averaging change amplitudes only: any trace made of the sweep has its frequencies.
    Apart apart;
    apart.span = fetched->span;
    if (!fetched->snapshots[i])
        return apart;
    const MonitoringSession::SweepSnapshot& snapshot = *fetched->snapshots[i];
    if (fetched->held[i] &&
        session().standsAsSnapped(snapshot, displaymode::fromText(appModel->displayMode()))) {
        apart.held = fetched->held[i];
        if (fetched->mapped[i])
            fetched->mapped[i]->deliver();
    }
    if (fetched->averaged[i].points && session().averageStands(snapshot))
        apart.averaged = fetched->averaged[i];
    return apart;
}

void FetchDataCommand::keepArrived(const RemoteResult& reply, const SharedPointList& points, bool takenHere) {
    m_arrived = nullptr;
    if (!FetchSuccessEvent::arrivedWanted() || !points)
        return;
    if (const auto* fetched = std::any_cast<FetchedSweep>(&reply.read); fetched && fetched->arrived)
        m_arrived = fetched->arrived;
    else // a trace made apart leaves the sweep's list as it came
        m_arrived = takenHere ? std::make_shared<PointList>(*points) : points;
}

void FetchDataCommand::raiseFetchEvent(bool success, qint32 line) {
    if (success) {
        auto event = std::make_shared<FetchSuccessEvent>(ip, line);
        event->arrived = m_arrived;
        event->averaging = appModel->averageSweeps();
        event->averageFilled = appModel->averageFilled(line);
        event->holdRestarted = m_holdRestarted[line == 1 ? 1 : 0];
        cEventDispatcher().dispatchEvent(event);
    } else
        cEventDispatcher().dispatchEvent(std::make_shared<FetchFailEvent>(ip, line));
}

bool FetchDataCommand::raisedInCurrentRun() const {
    return m_epoch == lineRun(lineIdx).epoch;
}

void FetchDataCommand::storeTrace(int line, SharedPointList fresh, const Apart& apart) {
    m_holdRestarted[line == 1 ? 1 : 0] = session().line(line).takeLive;
    if (apart.held) {
        appModel->setLineDP(line, session().takeHeldApart(line, apart.held, apart.averaged), apart.span);
        return;
    }
    const DisplayMode mode = displaymode::fromText(appModel->displayMode());
    if (apart.averaged.points) {
        appModel->setLineDP(line,
                            session().takeAveragedApart(line, apart.averaged, *appModel->lineDP(line), mode),
                            apart.span);
        return;
    }
    appModel->setLineDP(line, session().takeSweep(line, std::move(fresh), *appModel->lineDP(line), mode),
                        apart.span);
}

FetchDataCommand::~FetchDataCommand() {
    if (m_sent)
        session().fetchEnded();
}

void FetchDataCommand::startFetch(const std::shared_ptr<BaseEvent>& event) {
    const auto* e = static_cast<const FetchDataEvent*>(event.get());
    m_epoch = lineRun(lineIdx).epoch;
    if (session().isRecovering()) {
        // Held back while the session is restored; the line's own start brings it back.
        raiseFetchEvent(false, lineIdx);
        return;
    }
    m_sent = true;
    session().fetchSent();
    delegate().fetchAnalysisData(e->ip, e->timeout);
}

void FetchDataCommand::executeCommand(const std::shared_ptr<BaseEvent>& event) {
    const auto* e = dynamic_cast<const FetchDataEvent*>(event.get());
    if (!e)
        return;
    ip = e->ip;
    lineIdx = e->lineIdx;
    if (thisLine()->isTurnOn() && !thisLine()->isHold())
        startFetch(event);
}

void FetchDataCommand::resultHandler(const RemoteResult& reply) {
    // Raised before the line was re-profiled: its bins may not be the ones the line draws now.
    if (!raisedInCurrentRun())
        return;
    const SharedPointList points = pointsOf(reply);
    if (!points) {
        // Counted as a failed fetch, so the line is tried again on the next tick.
        raiseFetchEvent(false, lineIdx);
        return;
    }
    session().fetchSucceeded();
    // A reply for an address the line no longer runs must not be drawn under the new one.
    if (!lineStillRuns(thisLine()))
        return;
    ModemOptionsVO* lineA = appModel->modemAOption();
    ModemOptionsVO* lineB = appModel->modemBOption();
    if (linesShare()) {
        // Each line holds against its own trace, in a list object of its own: a held line A must
        // not freeze line B's maximum. Copied before line A's combination changes the sweep.
        // Whether each line takes the trace made apart is settled here, before either line changes.
        const bool serveB = !lineB->isHold();
        const Apart apartA = lineA->isHold() ? Apart() : madeApart(reply, 0);
        const Apart apartB = serveB ? madeApart(reply, 1) : Apart();
        SharedPointList forB = serveB && !apartB.held && !apartB.averaged.points
                                   ? std::make_shared<PointList>(*points)
                                   : nullptr;
        keepArrived(reply, points, !lineA->isHold() && !apartA.held && !apartA.averaged.points);
        if (!lineA->isHold())
            storeTrace(0, points, apartA);
        if (serveB) {
            storeTrace(1, std::move(forB), apartB);
            raiseFetchEvent(true, 1);
        }
    } else if (!thisLine()->isHold()) {
        const Apart apart = madeApart(reply, lineIdx);
        keepArrived(reply, points, !apart.held && !apart.averaged.points);
        storeTrace(lineIdx, points, apart);
    }
    raiseFetchEvent(true, lineIdx);
}

void FetchDataCommand::fault(const RemoteFault& info) {
    if (!raisedInCurrentRun())
        return;
    if (info.fault && thisLine()->isTurnOn() && info.fault->faultCode() == LOCK_UNAVAILABLE) {
        handleStartFault(info, true);
        return;
    }
    raiseFetchEvent(false, lineIdx);
    // The server lost the session: signed in again, the line comes back. Refused again straight
    // after that, the line ends as a failed start does.
    if (info.fault && thisLine()->isTurnOn() && ReLoginCommand::meansSessionLost(info.fault->faultCode()) &&
        lineStillRuns(thisLine()) && !session().sessionLost(*info.fault))
        handleStartFault(info, true);
}

SharedPointList FetchDataCommand::setDataMode(SharedPointList fresh, const PointList& current,
                                              const QString& mode) {
    if (fresh)
        applyHoldRule(*fresh, current, displaymode::fromText(mode));
    return fresh;
}

void FetchDataCommand::convertList(PointList& fresh, const PointList& current, const QString& mode) {
    combineByPosition(fresh, current, displaymode::fromText(mode));
}
