#include "commands/MonitoringSession.h"

#include "bus/EventBus.h"
#include "events/ShowAlertEvent.h"
#include "events/getData/MonitoringResultEvent.h"
#include "events/security/ReLoginEvent.h"
#include "model/SpectrumModel.h"
#include "utils/HoldRule.h"
#include "utils/ResourceUtils.h"

#include <QTimer>

namespace {
const QString GENERIC_START_ERROR = QStringLiteral("Error occurred while trying to start monitoring.");
}

MonitoringSession::MonitoringSession(SpectrumModel* model, bus::EventBus* bus)
    : m_model(model ? model : SpectrumModel::getInstance()), m_bus(bus ? bus : &bus::EventBus::instance()) {}

void MonitoringSession::LineAverage::follow(int depth, const QString& sweepModem) {
    const int before = average.depth();
    average.setDepth(depth);
    bool restarted = average.depth() != before;
    if (sweepModem != modem) {
        average.restart();
        modem = sweepModem;
        restarted = true;
    }
    if (restarted)
        ++generation;
}

void MonitoringSession::LineAverage::restart() {
    average.restart();
    ++generation;
}

void MonitoringSession::restartHold(int lineIdx) {
    LineRun& run = line(lineIdx);
    ++run.epoch;
    run.takeLive = true;
    {
        const std::lock_guard<std::mutex> locked(run.average->lock);
        run.average->restart();
    }
    m_model->setAverageFilled(lineIdx, 0);
}

void MonitoringSession::average(int lineIdx, PointList& sweep) {
    LineAverage& a = *line(lineIdx).average;
    int filled = 0;
    {
        const std::lock_guard<std::mutex> locked(a.lock);
        a.follow(m_model->averageSweeps(), m_model->modemOption(lineIdx)->runningIP());
        a.average.add(sweep);
        filled = a.average.isOn() ? a.average.filled() : 0;
    }
    m_model->setAverageFilled(lineIdx, filled);
}

SharedPointList MonitoringSession::takeSweep(int lineIdx, SharedPointList fresh, const PointList& current,
                                             DisplayMode mode) {
    LineRun& run = line(lineIdx);
    const DisplayMode taken = run.takeLive ? DisplayMode::Live : mode;
    run.takeLive = false;
    if (fresh) {
        average(lineIdx, *fresh);
        applyHoldRule(*fresh, current, taken);
    }
    return fresh;
}

std::optional<MonitoringSession::SweepSnapshot> MonitoringSession::snapshot(int lineIdx,
                                                                            DisplayMode mode) const {
    const ModemOptionsVO* option = m_model->modemOption(lineIdx);
    if (option->isHold())
        return std::nullopt;
    const LineRun& run = line(lineIdx);
    SweepSnapshot s;
    s.line = lineIdx == 1 ? 1 : 0;
    s.mode = mode;
    s.takeLive = run.takeLive;
    s.modem = option->runningIP();
    s.epoch = run.epoch;
    if (const int depth = m_model->averageSweeps(); depth > 1) {
        const std::lock_guard<std::mutex> locked(run.average->lock);
        if (run.average->average.depth() != depth || run.average->modem != s.modem)
            return std::nullopt;
        s.average = run.average;
        s.averageGeneration = run.average->generation;
    }
    s.current = m_model->lineDP(lineIdx);
    if (s.current)
        s.points = std::span<const FrequencyLineChartPointVO>(s.current->data(), s.current->size());
    return s;
}

MonitoringSession::Averaged MonitoringSession::averageApart(const SharedPointList& sweep,
                                                            const SweepSnapshot& snapshot) {
    if (!sweep || !snapshot.average)
        return {};
    // The sweep as it came stays as it is: the interface thread takes it afresh if the average
    // moved on before the trace is shown.
    auto averaged = std::make_shared<PointList>(*sweep);
    LineAverage& a = *snapshot.average;
    const std::lock_guard<std::mutex> locked(a.lock);
    if (a.generation != snapshot.averageGeneration)
        return {};
    a.average.add(*averaged);
    return {std::move(averaged), a.average.filled()};
}

SharedPointList MonitoringSession::holdApart(const SharedPointList& sweep, const SweepSnapshot& snapshot,
                                             bool ownList) {
    if (!sweep)
        return nullptr;
    const DisplayMode taken = snapshot.takeLive ? DisplayMode::Live : snapshot.mode;
    const bool asItCame = taken == DisplayMode::Live || snapshot.points.empty() || sweep->empty() ||
                          snapshot.points.front().frequency != sweep->front().frequency;
    if (asItCame && !ownList)
        return sweep;
    auto held = std::make_shared<PointList>(*sweep);
    if (!asItCame)
        applyHoldRule(*held, snapshot.points, taken);
    return held;
}

bool MonitoringSession::averageStands(const SweepSnapshot& s) const {
    if (!s.average || s.average != line(s.line).average)
        return false;
    const std::lock_guard<std::mutex> locked(s.average->lock);
    return s.average->generation == s.averageGeneration &&
           s.average->average.depth() == m_model->averageSweeps() &&
           s.average->modem == m_model->modemOption(s.line)->runningIP();
}

bool MonitoringSession::standsAsSnapped(const SweepSnapshot& s, DisplayMode mode) const {
    const ModemOptionsVO* option = m_model->modemOption(s.line);
    const LineRun& run = line(s.line);
    const SharedPointList& current = m_model->lineDP(s.line);
    const bool averaging = s.average ? averageStands(s) : m_model->averageSweeps() <= 1;
    return mode == s.mode && !option->isHold() && option->runningIP() == s.modem && run.epoch == s.epoch &&
           run.takeLive == s.takeLive && averaging && current == s.current && current &&
           current->data() == s.points.data() && current->size() == s.points.size();
}

SharedPointList MonitoringSession::takeHeldApart(int lineIdx, SharedPointList held,
                                                 const Averaged& averaged) {
    line(lineIdx).takeLive = false;
    if (averaged.points) {
        // Averaged apart already: only the caption follows.
        m_model->setAverageFilled(lineIdx, averaged.filled);
        return held;
    }
    // Averaging is off (the snapshot says so): this only keeps its bookkeeping, the points stay.
    if (held)
        average(lineIdx, *held);
    return held;
}

SharedPointList MonitoringSession::takeAveragedApart(int lineIdx, const Averaged& averaged,
                                                     const PointList& current, DisplayMode mode) {
    LineRun& run = line(lineIdx);
    const DisplayMode taken = run.takeLive ? DisplayMode::Live : mode;
    run.takeLive = false;
    m_model->setAverageFilled(lineIdx, averaged.filled);
    if (averaged.points)
        applyHoldRule(*averaged.points, current, taken);
    return averaged.points;
}

quint64 MonitoringSession::beginStart(int lineIdx, const QString& ip) {
    LineRun& run = line(lineIdx);
    run.pendingIp = ip;
    run.pendingToken = ++m_startTokens;
    return run.pendingToken;
}

void MonitoringSession::endStart(int lineIdx, quint64 token) {
    LineRun& run = line(lineIdx);
    if (token != 0 && run.pendingToken == token) {
        run.pendingToken = 0;
        run.pendingIp.clear();
    }
}

bool MonitoringSession::startOutstanding(int lineIdx, const QString& ip) const {
    const LineRun& run = line(lineIdx);
    return run.pendingToken != 0 && run.pendingIp == ip;
}

void MonitoringSession::failLine(int lineIdx, const QString& ip, const RemoteFault& info,
                                 bool clearStartedFlag) const {
    ModemOptionsVO* option = m_model->modemOption(lineIdx);
    // A fault for an address the line no longer runs must not stop a healthy monitor.
    if (!option->isTurnOn() || option->runningIP() != ip)
        return;
    if (clearStartedFlag)
        option->setMonitorSuccess(false);
    const QString title = QStringLiteral("Error for Line") + QString::number(lineIdx + 1);
    if (info.fault) {
        const QString code = info.fault->faultCode();
        m_bus->dispatchEvent(
            std::make_shared<MonitoringResultEvent>(MonitoringResultEvent::FAIL, ip, lineIdx, code));
        m_bus->dispatchEvent(std::make_shared<ShowAlertEvent>(
            ResourceUtils::messageOrKey(QStringLiteral("SystemMessages"), code), title));
        return;
    }
    m_bus->dispatchEvent(std::make_shared<ShowAlertEvent>(GENERIC_START_ERROR, title));
}

bool MonitoringSession::sessionLost(const remoting::Fault& fault) {
    Recovery& r = m_recovery;
    if (r.phase != Phase::Idle)
        return true;
    if (r.spent)
        return false;
    r.phase = Phase::Waiting;
    r.lostWith = fault;
    ++r.generation;
    // The server has forgotten the monitors too: no line is polled until it has been started again.
    for (int lineIdx = 0; lineIdx < 2; ++lineIdx)
        m_model->modemOption(lineIdx)->setMonitorSuccess(false);
    signInWhenQuiet();
    return true;
}

void MonitoringSession::recoveryEnded() {
    m_recovery.phase = Phase::Idle;
    m_recovery.spent = true;
}

void MonitoringSession::fetchSent() {
    ++m_recovery.fetchesInFlight;
}

void MonitoringSession::fetchEnded() {
    if (m_recovery.fetchesInFlight > 0)
        --m_recovery.fetchesInFlight;
    signInWhenQuiet();
}

// The login waits until the fetches still on the wire have ended, so that a late reply cannot put the
// channel back on a session the new login does not cover. Deferred: the fault being handled belongs
// to a command that is still on the stack.
void MonitoringSession::signInWhenQuiet() {
    if (m_recovery.phase != Phase::Waiting || m_recovery.fetchesInFlight > 0)
        return;
    const quint64 generation = m_recovery.generation;
    QTimer::singleShot(0, [self = weak_from_this(), generation] {
        const std::shared_ptr<MonitoringSession> session = self.lock();
        if (!session)
            return;
        Recovery& now = session->m_recovery;
        if (now.generation != generation || now.phase != Phase::Waiting || now.fetchesInFlight > 0)
            return;
        now.phase = Phase::SigningIn;
        session->m_bus->dispatchEvent(std::make_shared<ReLoginEvent>());
    });
}
