#include "commands/FetchDataCommand.h"

#include "business/PointListReader.h"
#include "business/SpectrumDelegate.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/FetchFailEvent.h"
#include "events/getData/FetchSuccessEvent.h"
#include "model/SpectrumModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

SharedPointList FetchDataCommand::pointsOf(const RemoteResult& reply) {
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

void FetchDataCommand::raiseFetchEvent(bool success, qint32 line) {
    if (success)
        cEventDispatcher().dispatchEvent(std::make_shared<FetchSuccessEvent>(ip, line));
    else
        cEventDispatcher().dispatchEvent(std::make_shared<FetchFailEvent>(ip, line));
}

void FetchDataCommand::startFetch(const std::shared_ptr<BaseEvent>& event) {
    const auto* e = static_cast<const FetchDataEvent*>(event.get());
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
    const SharedPointList points = pointsOf(reply);
    if (!points) {
        // Counted as a failed fetch, so the line is tried again on the next tick.
        raiseFetchEvent(false, lineIdx);
        return;
    }
    // A reply for an address the line no longer runs must not be drawn under the new one.
    if (!lineStillRuns(thisLine()))
        return;
    ModemOptionsVO* lineA = appModel->modemAOption();
    ModemOptionsVO* lineB = appModel->modemBOption();
    const QString mode = appModel->displayMode();
    if (linesShare()) {
        // Compared with line A's trace; each line keeps a list object of its own.
        SharedPointList combined = setDataMode(points, *appModel->lineDP(0), mode);
        if (!lineA->isHold())
            appModel->setLineDP(0, combined);
        if (!lineB->isHold()) {
            appModel->setLineDP(1, std::make_shared<PointList>(*combined));
            raiseFetchEvent(true, 1);
        }
    } else if (!thisLine()->isHold()) {
        appModel->setLineDP(lineIdx, setDataMode(points, *appModel->lineDP(lineIdx), mode));
    }
    raiseFetchEvent(true, lineIdx);
}

void FetchDataCommand::fault(const RemoteFault& info) {
    if (info.fault && thisLine()->isTurnOn() && info.fault->faultCode == LOCK_UNAVAILABLE) {
        handleStartFault(info, true);
        return;
    }
    raiseFetchEvent(false, lineIdx);
}

SharedPointList FetchDataCommand::setDataMode(SharedPointList fresh, const PointList& current,
                                              const QString& mode) {
    if (!fresh)
        return fresh;
    static const QString live = QStringLiteral("live");
    if (current.empty() || fresh->empty() || current.front().frequency != fresh->front().frequency)
        convertList(*fresh, current, live);
    else
        convertList(*fresh, current, mode);
    return fresh;
}

void FetchDataCommand::convertList(PointList& fresh, const PointList& current, const QString& mode) {
    const bool isMin = mode == QLatin1String("min");
    const bool isMax = mode == QLatin1String("max");
    if (!isMin && !isMax)
        return; // live: every point is taken as it came
    // Points are paired by position; a point without a partner is taken as it came.
    const size_t paired = std::min(fresh.size(), current.size());
    for (size_t i = 0; i < paired; ++i) {
        const double held = current[i].amplitude;
        double& now = fresh[i].amplitude;
        if (std::isnan(held) || std::isnan(now))
            now = std::numeric_limits<double>::quiet_NaN();
        else
            now = isMin ? std::min(held, now) : std::max(held, now);
    }
}
