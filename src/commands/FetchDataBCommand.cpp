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
    if (linesShare() && !lineA->isHold())
        return;
    if (lineB->isTurnOn() && !lineB->isHold())
        startFetch(event);
}

void FetchDataBCommand::resultHandler(const RemoteResult& reply) {
    const SharedPointList points = pointsOf(reply);
    if (!points) {
        raiseFetchEvent(false, lineIdx);
        return;
    }
    if (!lineStillRuns(thisLine()))
        return;
    if (!thisLine()->isHold())
        appModel->setLineDP(lineIdx,
                            setDataMode(points, *appModel->lineDP(lineIdx), appModel->displayMode()));
    raiseFetchEvent(true, lineIdx);
}
