#include "commands/ReLoginCommand.h"

#include "bus/EventBus.h"
#include "business/SpectrumDelegate.h"
#include "events/getData/StartMonitoringEvent.h"
#include "events/security/ReLoginEvent.h"
#include "model/SpectrumModel.h"
#include "utils/Truthy.h"

#include <QTimer>

namespace {

struct Recovery {
    enum class Phase { Idle, Waiting, SigningIn };
    Phase phase = Phase::Idle;
    // Restored once since the last fetch that succeeded.
    bool spent = false;
    int fetchesInFlight = 0;
    // The refusal that began it: what the lines fail with when there is nothing to sign in with.
    Fault lostWith;
    // Tells a scheduled login of an earlier recovery (or of a reset) from the current one.
    quint64 generation = 0;
};

Recovery& recovery() {
    static Recovery r;
    return r;
}

// Deferred: the fault being handled belongs to a command that is still on the stack.
void signInWhenQuiet() {
    Recovery& r = recovery();
    if (r.phase != Recovery::Phase::Waiting || r.fetchesInFlight > 0)
        return;
    const quint64 generation = r.generation;
    QTimer::singleShot(0, [generation] {
        Recovery& now = recovery();
        if (now.generation != generation || now.phase != Recovery::Phase::Waiting || now.fetchesInFlight > 0)
            return;
        now.phase = Recovery::Phase::SigningIn;
        bus::EventBus::instance().dispatchEvent(std::make_shared<ReLoginEvent>());
    });
}

} // namespace

bool ReLoginCommand::sessionLost(const Fault& fault) {
    Recovery& r = recovery();
    if (r.phase != Recovery::Phase::Idle)
        return true;
    if (r.spent)
        return false;
    r.phase = Recovery::Phase::Waiting;
    r.lostWith = fault;
    ++r.generation;
    // The server has forgotten the monitors too: no line is polled until it has been started again.
    SpectrumModel* model = SpectrumModel::getInstance();
    for (int line = 0; line < 2; ++line)
        model->modemOption(line)->setMonitorSuccess(false);
    signInWhenQuiet();
    return true;
}

bool ReLoginCommand::isRecovering() {
    return recovery().phase != Recovery::Phase::Idle;
}

void ReLoginCommand::fetchSent() {
    ++recovery().fetchesInFlight;
}

void ReLoginCommand::fetchEnded() {
    Recovery& r = recovery();
    if (r.fetchesInFlight > 0)
        --r.fetchesInFlight;
    signInWhenQuiet();
}

void ReLoginCommand::fetchSucceeded() {
    recovery().spent = false;
}

void ReLoginCommand::resetRecovery() {
    Recovery& r = recovery();
    const quint64 generation = r.generation + 1;
    r = Recovery{};
    r.generation = generation;
}

void ReLoginCommand::executeCommand(const std::shared_ptr<BaseEvent>& event) {
    if (!dynamic_cast<const ReLoginEvent*>(event.get()))
        return;
    if (recovery().phase != Recovery::Phase::SigningIn)
        return;
    if (!delegate().authenticateAgain())
        failLines(RemoteFault{recovery().lostWith});
}

void ReLoginCommand::resultHandler(const RemoteResult& reply) {
    if (recovery().phase != Recovery::Phase::SigningIn)
        return;
    if (isTruthy(reply.result))
        restartLines();
    else
        failLines(RemoteFault{recovery().lostWith});
}

void ReLoginCommand::fault(const RemoteFault& info) {
    if (recovery().phase != Recovery::Phase::SigningIn)
        return;
    failLines(info);
}

void ReLoginCommand::restartLines() {
    Recovery& r = recovery();
    r.phase = Recovery::Phase::Idle;
    r.spent = true;
    // Line A first: line B on the same modem then shares its start.
    for (int line = 0; line < 2; ++line) {
        const ModemOptionsVO* option = appModel->modemOption(line);
        const QString address = option->runningIP();
        if (!option->isTurnOn() || address.isEmpty())
            continue;
        const LineRun& run = lineRun(line);
        cEventDispatcher().dispatchEvent(
            std::make_shared<StartMonitoringEvent>(address, run.profile, run.timeout, line));
    }
}

void ReLoginCommand::failLines(const RemoteFault& info) {
    Recovery& r = recovery();
    r.phase = Recovery::Phase::Idle;
    r.spent = true;
    for (int line = 0; line < 2; ++line) {
        const ModemOptionsVO* option = appModel->modemOption(line);
        if (!option->isTurnOn() || option->runningIP().isEmpty())
            continue;
        ip = option->runningIP();
        lineIdx = line;
        handleStartFault(info, true);
    }
}
