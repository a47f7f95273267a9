/*
 * Exercises the request bookkeeping of BaseCommand without a network. Events dispatched on the bus
 * start commands through the registry, and the test plays the server by calling result() or
 * fault() on the started instances. The commands record themselves and their replies in static
 * lists, while listeners on the bus collect prompts and completions. The bus, the request tables
 * and the static lists outlive a test, so init() resets them before each one and then registers
 * commands and listeners afresh.
 */
#include "bus/CommandRegistry.h"
#include "bus/EventBus.h"
#include "commands/BaseCommand.h"
#include "events/CommandCompleteEvent.h"
#include "events/ShowMobilePromptEvent.h"
#include "utils/FaultEventHandler.h"

#include <QTest>

namespace {

// A command that records its calls and is answered by the test.
class RecordingCommand : public BaseCommand {
public:
    // Shared by the subclasses too, so an index counts starts across all classes in order of
    // dispatch. Holding the pointers keeps the commands alive until the test answers them.
    static inline QList<std::shared_ptr<RecordingCommand>> started;
    static inline QStringList handled;
    void executeCommand(const std::shared_ptr<BaseEvent>&) override {
        // Sends nothing, so the request stays open until the test calls result() or fault().
        started << std::static_pointer_cast<RecordingCommand>(shared_from_this());
    }
    void resultHandler(const RemoteResult& reply) override {
        // Gives the tag of the class and the value, as in "A:late". An invalid QVariant becomes
        // "absent", which tells an empty result from a reply that was never handled.
        handled << classNameTag() + ":" + (reply.result.isValid() ? reply.result.toString() : "absent");
    }
    virtual QString classNameTag() const { return "A"; }
};

// A subclass is a class of its own for the bookkeeping.
class RecordingChildCommand : public RecordingCommand {
public:
    QString classNameTag() const override { return "B"; }
};

// Replaces the default fault handling: sees every fault, filtered or not.
class OwnFaultCommand : public RecordingCommand {
public:
    static inline int faults = 0;
    // Does not call the base version, so neither the error prompt nor the completion that follows
    // a default fault is produced.
    void fault(const RemoteFault&) override { ++faults; }
};

} // namespace

class TstBaseCommand : public QObject {
    Q_OBJECT

    QStringList m_prompts;
    QStringList m_completions;
    std::unique_ptr<bus::CommandRegistry> m_registry;

private slots:
    // The resets come first, since the registry and both listeners are then attached to the
    // emptied bus.
    void init() {
        bus::EventBus::instance().reset();
        BaseCommand::resetRequestTables();
        RecordingCommand::started.clear();
        RecordingCommand::handled.clear();
        OwnFaultCommand::faults = 0;
        m_prompts.clear();
        m_completions.clear();
        m_registry = std::make_unique<bus::CommandRegistry>();
        m_registry->addCommand<RecordingCommand>("a");
        m_registry->addCommand<RecordingChildCommand>("b");
        m_registry->addCommand<OwnFaultCommand>("own");
        auto& b = bus::EventBus::instance();
        b.addEventListener(ShowMobilePromptEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            auto* p = static_cast<ShowMobilePromptEvent*>(e.get());
            // Title and message are joined by a bar, so one string comparison covers both, as in
            // "Error|null".
            m_prompts << p->title + "|" + p->message;
        });
        b.addEventListener(CommandCompleteEvent::COMMAND_COMPLETE_EVENT, [this](const bus::EventPtr& e) {
            m_completions << static_cast<CommandCompleteEvent*>(e.get())->submitterId;
        });
    }

    void supersededReplyIsDroppedAndLatestAccepted() {
        bus::EventBus::instance().dispatchEvent(std::make_shared<BaseEvent>("a"));
        bus::EventBus::instance().dispatchEvent(std::make_shared<BaseEvent>("a"));
        QCOMPARE(RecordingCommand::started.size(), 2);
        // Distinct ids even when the two requests are started at the same moment.
        QVERIFY(RecordingCommand::started[0]->requestId() != RecordingCommand::started[1]->requestId());
        // The older request was superseded by the second dispatch: its reply must reach neither
        // the handler nor the completion listener.
        RecordingCommand::started[0]->result({true});
        QVERIFY(RecordingCommand::handled.isEmpty());
        QVERIFY(m_completions.isEmpty());
        RecordingCommand::started[1]->result({QString("late")});
        QCOMPARE(RecordingCommand::handled, QStringList{"A:late"});
        QCOMPARE(m_completions.size(), 1);
    }

    // The same event object is dispatched twice while its request is open, and only one command
    // starts. The test above uses two separate objects, and there both start.
    void redispatchOfServedEventMakesNoSecondCall() {
        auto event = std::make_shared<BaseEvent>("a");
        bus::EventBus::instance().dispatchEvent(event);
        bus::EventBus::instance().dispatchEvent(event);
        QCOMPARE(RecordingCommand::started.size(), 1);
        // Once answered, the same object starts a new request.
        RecordingCommand::started[0]->result({true});
        bus::EventBus::instance().dispatchEvent(event);
        QCOMPARE(RecordingCommand::started.size(), 2);
    }

    // If the subclass shared its parent's entry, starting "b" would supersede "a" and the reply
    // "x" would be dropped.
    void classesAreTrackedApart() {
        bus::EventBus::instance().dispatchEvent(std::make_shared<BaseEvent>("a"));
        bus::EventBus::instance().dispatchEvent(std::make_shared<BaseEvent>("b"));
        RecordingCommand::started[0]->result({QString("x")});
        RecordingCommand::started[1]->result({QString("y")});
        QCOMPARE(RecordingCommand::handled, QStringList({"A:x", "B:y"}));
    }

    void emptyResultIsStillHandled() {
        bus::EventBus::instance().dispatchEvent(std::make_shared<BaseEvent>("a"));
        // An invalid value is still a reply: the handler runs and the request completes.
        RecordingCommand::started[0]->result({QVariant()});
        QCOMPARE(RecordingCommand::handled, QStringList{"A:absent"});
        QCOMPARE(m_completions.size(), 1);
    }

    void defaultFaultBecomesErrorPrompt_data() {
        QTest::addColumn<bool>("withRecord");
        QTest::addColumn<QString>("expected");
        QTest::newRow("record") << true
                                << "Error|FAULT: faultCode=\"Server.Processing\" faultString=\"boom\" "
                                   "faultDetail=\"at line 3\"";
        QTest::newRow("no record") << false << "Error|null";
    }
    // With no fault record set, the prompt's message is the word null. Either way the request
    // counts as completed once.
    void defaultFaultBecomesErrorPrompt() {
        QFETCH(bool, withRecord);
        QFETCH(QString, expected);
        bus::EventBus::instance().dispatchEvent(std::make_shared<BaseEvent>("a"));
        RemoteFault f;
        if (withRecord)
            f.fault = remoting::Fault("Server.Processing", "boom", "at line 3");
        RecordingCommand::started[0]->fault(f);
        QCOMPARE(m_prompts, QStringList{expected});
        QCOMPARE(m_completions.size(), 1);
    }

    // A superseded fault is dropped inside the default fault(), so a class that overrides it sees
    // the fault all the same.
    void supersededFaultDroppedByDefaultButSeenByOwnHandler() {
        bus::EventBus::instance().dispatchEvent(std::make_shared<BaseEvent>("a"));
        bus::EventBus::instance().dispatchEvent(std::make_shared<BaseEvent>("a"));
        RecordingCommand::started[0]->fault({remoting::Fault("c", "s", "d")});
        QVERIFY(m_prompts.isEmpty());

        bus::EventBus::instance().dispatchEvent(std::make_shared<BaseEvent>("own"));
        bus::EventBus::instance().dispatchEvent(std::make_shared<BaseEvent>("own"));
        // Index 2 is the older of the two "own" requests, as the two "a" commands hold 0 and 1.
        RecordingCommand::started[2]->fault({remoting::Fault("c", "s", "d")});
        QCOMPARE(OwnFaultCommand::faults, 1);
        QVERIFY(m_prompts.isEmpty());
        QVERIFY(m_completions.isEmpty());
    }

    void newerRequestStartedInsideHandlerStaysCurrent() {
        // The handler's dispatch starts a newer request of the same class; it must stay in flight.
        std::shared_ptr<BaseEvent> second;
        // Runs while the first reply is still being processed. It refers to a local of this test;
        // the bus reset in init() comes before the next one dispatches anything.
        bus::EventBus::instance().addEventListener(CommandCompleteEvent::COMMAND_COMPLETE_EVENT,
                                                   [&](const bus::EventPtr&) {
                                                       // Only the first completion starts a request;
                                                       // otherwise the reply "2" would start yet another.
                                                       if (!second) {
                                                           second = std::make_shared<BaseEvent>("a");
                                                           bus::EventBus::instance().dispatchEvent(second);
                                                       }
                                                   });
        bus::EventBus::instance().dispatchEvent(std::make_shared<BaseEvent>("a"));
        RecordingCommand::started[0]->result({QString("1")});
        QCOMPARE(RecordingCommand::started.size(), 2);
        // Dispatching the second event again must start nothing. Had finishing the first request
        // cleared the entry of the newer one, a third command would appear here.
        bus::EventBus::instance().dispatchEvent(second);
        QCOMPARE(RecordingCommand::started.size(), 2);
        RecordingCommand::started[1]->result({QString("2")});
        QCOMPARE(RecordingCommand::handled, QStringList({"A:1", "A:2"}));
    }

    void faultHandlerIsASingleton() {
        FaultEventHandler* h = FaultEventHandler::getInstance();
        QCOMPARE(FaultEventHandler::getInstance(), h);
        // The instance already exists, so constructing another must throw. QFAIL is reached only
        // if it does not.
        try {
            FaultEventHandler second;
            QFAIL("a second handler was made");
        } catch (const std::logic_error& e) {
            QCOMPARE(QString(e.what()),
                     QString("Only one FaultEventHandler instance should be instantiated"));
        }
    }
};

QTEST_GUILESS_MAIN(TstBaseCommand)
#include "tst_basecommand.moc"
