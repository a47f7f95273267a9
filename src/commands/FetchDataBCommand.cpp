/*
 * Decides whether line B needs a fetch of its own and, when the reply arrives, stores the trace
 * for that line alone. Both outcomes are reported through raiseFetchEvent().
 */
#include "commands/FetchDataBCommand.h"

#include "events/getData/FetchDataEvent.h"
#include "model/SpectrumModel.h"

void FetchDataBCommand::executeCommand(const std::shared_ptr<BaseEvent>& event) {
    const auto* e = dynamic_cast<const FetchDataEvent*>(event.get());
    if (!e)
        return;
    ip = e->ip;
    lineIdx = e->lineIdx;
    ModemOptionsVO* lineA = appModel->modemAOption();
    ModemOptionsVO* lineB = appModel->modemBOption();
    // Line A's fetch serves both lines, once line A's monitor runs or is being started.
    const bool aServes = lineA->monitorSuccess() || session().startOutstanding(0, ip);
    if (linesShare() && !lineA->isHold() && aServes)
        return;
    if (lineB->isTurnOn() && !lineB->isHold())
        startFetch(event);
}

void FetchDataBCommand::resultHandler(const RemoteResult& reply) {
    if (!raisedInCurrentRun())
        return;
    const SharedPointList points = pointsOf(reply);
    if (!points) {
        raiseFetchEvent(false, lineIdx);
        return;
    }
    // Noted before the address check, which only decides whether this sweep may be drawn.
    session().fetchSucceeded();
    if (!lineStillRuns(thisLine()))
        return;
    if (!thisLine()->isHold()) {
        const Apart apart = madeApart(reply, lineIdx);
        // Must precede storeTrace(), which may combine the sweep's own list with the old trace. A
        // held line skips both but still reports success.
        keepArrived(reply, points, !apart.held && !apart.averaged.points);
        storeTrace(lineIdx, points, apart);
    }
    raiseFetchEvent(true, lineIdx);
}
