/*
 * Runs the request bookkeeping around a command's own work. execute() claims the table entry for
 * the event's tracking key and calls executeCommand(); the reply later enters through result() or
 * fault(), which compare request ids before handling it, announce completion to every recorded
 * submitter and release the entry.
 */
#include "commands/BaseCommand.h"

#include "commands/MonitoringSession.h"
#include "events/CommandCompleteEvent.h"
#include "utils/ClassName.h"
#include "utils/FaultEventHandler.h"

QHash<QString, BaseCommand::ClassState>& BaseCommand::tables() {
    static QHash<QString, ClassState> t;
    return t;
}

// Every new request gets its own id, so a late reply can never pass for the current one.
double BaseCommand::nextRequestId() {
    // The first id is 1, so it matches neither a fresh entry's 0 nor the -1 of a command that
    // never executed.
    static double counter = 0;
    return ++counter;
}

void BaseCommand::resetRequestTables() {
    tables().clear();
}

QString BaseCommand::commandClass() const {
    return classNameOf(*this);
}

QString BaseCommand::trackingKey(const BaseEvent&) const {
    return commandClass();
}

bus::EventBus& BaseCommand::cEventDispatcher() const {
    return m_bus ? *m_bus : bus::EventBus::instance();
}

FaultEventHandler& BaseCommand::fHandler() const {
    return m_fHandler ? *m_fHandler : *FaultEventHandler::getInstance();
}

MonitoringSession& BaseCommand::session() const {
    if (!m_session)
        m_session = std::make_shared<MonitoringSession>();
    return *m_session;
}

void BaseCommand::execute(const bus::EventPtr& event) {
    auto baseEvent = std::dynamic_pointer_cast<BaseEvent>(event);
    if (!baseEvent)
        return;
    m_submitterId = baseEvent->submitterId;
    m_trackingKey = trackingKey(*baseEvent);
    ClassState& state = tables()[m_trackingKey];
    // An equal event from another submitter joins the running request and is told when it
    // completes; one from the same submitter is dropped.
    if (state.currentEvent && state.currentEvent->equals(baseEvent.get())) {
        if (state.currentEvent->submitterId != m_submitterId) {
            m_requestId = state.currentRequestId;
            state.additionalRequesters.append(m_submitterId);
        }
        return;
    }
    state.currentRequestId = nextRequestId();
    m_requestId = state.currentRequestId;
    state.currentEvent = baseEvent;
    state.additionalRequesters.clear();
    m_event = baseEvent;
    executeCommand(baseEvent);
}

void BaseCommand::executeCommand(const std::shared_ptr<BaseEvent>&) {}

void BaseCommand::resultHandler(const RemoteResult&) {}

void BaseCommand::result(const RemoteResult& reply) {
    // If request 5 was superseded by 6, the reply to 5 ends here without a completion event.
    if (m_requestId != tables()[m_trackingKey].currentRequestId)
        return;
    resultHandler(reply);
    dispatchCommandCompleteEvent();
    // The handler's own dispatches may already have started a newer request of this class.
    ClassState& state = tables()[m_trackingKey];
    if (state.currentEvent == m_event)
        state.currentEvent.reset();
}

void BaseCommand::fault(const RemoteFault& info) {
    if (m_requestId != tables()[m_trackingKey].currentRequestId)
        return;
    fHandler().addFaultEvent(info.fault);
    dispatchCommandCompleteEvent();
    // Looked up only after the dispatches, since a listener's new request may add a key and move
    // the table's entries. Releasing the event lets an equal one start a new call.
    ClassState& state = tables()[m_trackingKey];
    if (state.currentEvent == m_event)
        state.currentEvent.reset();
}

void BaseCommand::dispatchCommandCompleteEvent() {
    auto& bus = cEventDispatcher();
    auto first = std::make_shared<CommandCompleteEvent>();
    first->submitterId = m_submitterId;
    bus.dispatchEvent(first);
    // Copy: a listener may start a new request of this class, which replaces the list.
    const QStringList others = tables()[m_trackingKey].additionalRequesters;
    for (const QString& submitter : others) {
        auto e = std::make_shared<CommandCompleteEvent>();
        e->submitterId = submitter;
        bus.dispatchEvent(e);
    }
}
