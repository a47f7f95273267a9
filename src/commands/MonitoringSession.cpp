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

void MonitoringSession::restartHold(int lineIdx) {
    LineRun& run = line(lineIdx);
    ++run.epoch;
    run.takeLive = true;
    run.average.restart();
    m_model->setAverageFilled(lineIdx, 0);
}

void MonitoringSession::average(int lineIdx, PointList& sweep) {
    LineRun& run = line(lineIdx);
    run.average.setDepth(m_model->averageSweeps());
    const QString modem = m_model->modemOption(lineIdx)->runningIP();
    if (modem != run.averageModem) {
        run.average.restart();
        run.averageModem = modem;
    }
    run.average.add(sweep);
    m_model->setAverageFilled(lineIdx, run.average.isOn() ? run.average.filled() : 0);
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
    if (option->isHold() || m_model->averageSweeps() > 1)
        return std::nullopt;
    const LineRun& run = line(lineIdx);
    SweepSnapshot s;
    s.line = lineIdx == 1 ? 1 : 0;
    s.mode = mode;
    s.takeLive = run.takeLive;
    s.modem = option->runningIP();
    s.epoch = run.epoch;
    s.current = m_model->lineDP(lineIdx);
    if (s.current)
        s.points = std::span<const FrequencyLineChartPointVO>(s.current->data(), s.current->size());
    return s;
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

bool MonitoringSession::standsAsSnapped(const SweepSnapshot& s, DisplayMode mode) const {
    const ModemOptionsVO* option = m_model->modemOption(s.line);
    const LineRun& run = line(s.line);
    const SharedPointList& current = m_model->lineDP(s.line);
    return mode == s.mode && !option->isHold() && option->runningIP() == s.modem && run.epoch == s.epoch &&
           run.takeLive == s.takeLive && m_model->averageSweeps() <= 1 && current == s.current && current &&
           current->data() == s.points.data() && current->size() == s.points.size();
}

SharedPointList MonitoringSession::takeHeldApart(int lineIdx, SharedPointList held) {
    line(lineIdx).takeLive = false;
    // Averaging is off (the snapshot says so): this only keeps its bookkeeping, the points stay.
    if (held)
        average(lineIdx, *held);
    return held;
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
