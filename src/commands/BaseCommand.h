#pragma once

#include "bus/EventBus.h"
#include "bus/ICommand.h"
#include "business/RemoteResponder.h"
#include "events/BaseEvent.h"

#include <QHash>
#include <QStringList>
#include <memory>

class FaultEventHandler;
class MonitoringSession;

// Base of every command. Keeps, per command class, the request in flight: a reply to a superseded
// request is dropped, and re-dispatching the event already being served starts no second call.
class BaseCommand : public bus::ICommand,
                    public RemoteResponder,
                    public std::enable_shared_from_this<BaseCommand> {
public:
    BaseCommand() = default;
    ~BaseCommand() override = default;

    void execute(const bus::EventPtr& event) final;
    virtual void executeCommand(const std::shared_ptr<BaseEvent>& event);

    void result(const RemoteResult& reply) final;
    virtual void resultHandler(const RemoteResult& reply);
    void fault(const RemoteFault& info) override;
    void dispatchCommandCompleteEvent();

    bus::EventBus& cEventDispatcher() const;
    void setCEventDispatcher(bus::EventBus* bus) { m_bus = bus; }
    FaultEventHandler& fHandler() const;
    void setFHandler(FaultEventHandler* handler) { m_fHandler = handler; }
    // What monitoring remembers between commands; the controller hands every command its session.
    // A command made without one keeps a session of its own.
    MonitoringSession& session() const;
    void setSession(std::shared_ptr<MonitoringSession> session) { m_session = std::move(session); }

    // The key into the per-class tables: the object's own class name.
    QString commandClass() const;

    double requestId() const { return m_requestId; }
    QString submitterId() const { return m_submitterId; }

    // Forgets every class's request; for tests that need a fresh process state.
    static void resetRequestTables();

protected:
    // Which table entry a request occupies. The class by default; a command whose requests are
    // independent per line may widen it.
    virtual QString trackingKey(const BaseEvent& event) const;

private:
    struct ClassState {
        double currentRequestId = 0;
        std::shared_ptr<BaseEvent> currentEvent;
        QStringList additionalRequesters;
    };
    static QHash<QString, ClassState>& tables();
    static double nextRequestId();

    double m_requestId = -1;
    QString m_trackingKey;
    QString m_submitterId;
    std::shared_ptr<BaseEvent> m_event;
    bus::EventBus* m_bus = nullptr;
    FaultEventHandler* m_fHandler = nullptr;
    mutable std::shared_ptr<MonitoringSession> m_session;
};
