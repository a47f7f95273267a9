/*
 * Checks the order and lifetime rules of the event bus, and the registry that turns events into
 * commands. Each test registers listeners on the one shared bus, dispatches events and compares
 * what the listeners recorded in local variables. Dispatch is synchronous, so the results can be
 * checked as soon as dispatchEvent returns, with no event loop. The tests share that bus instance,
 * which is why it is reset before each of them.
 */
#include "bus/CommandRegistry.h"
#include "bus/EventBus.h"

#include <QObject>
#include <QTest>

using bus::EventBus;
using bus::EventPtr;

namespace {
struct Counting : bus::ICommand {
    // Static, because the registry constructs the commands itself and the test never holds one to
    // ask.
    static inline int made = 0;
    static inline QList<const bus::Event*> executed;
    Counting() { ++made; }
    void execute(const EventPtr& e) override { executed << e.get(); }
};
} // namespace

class TstEventBus : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() before each test function. The listeners capture locals of their test by
    // reference, so one that outlived its test would write to variables that are gone.
    void init() { EventBus::instance().reset(); }

    void ordersByPriorityThenRegistration() {
        auto& b = EventBus::instance();
        QStringList seen;
        b.addEventListener("t", [&](const EventPtr&) { seen << "p0-first"; });
        b.addEventListener(
            "t", [&](const EventPtr&) { seen << "p1"; }, 1);
        b.addEventListener("t", [&](const EventPtr&) { seen << "p0-second"; });
        b.addEventListener(
            "t", [&](const EventPtr&) { seen << "p5"; }, 5);
        b.addEventListener("other", [&](const EventPtr&) { seen << "other"; });
        b.dispatchEvent(std::make_shared<bus::Event>("t"));
        // Higher priorities run first, and listeners added without one come after priority 1, in
        // the order they were added.
        QCOMPARE(seen, QStringList({"p5", "p1", "p0-first", "p0-second"}));
    }

    void dispatchIsSynchronousAndDepthFirst() {
        auto& b = EventBus::instance();
        QStringList seen;
        b.addEventListener("outer", [&](const EventPtr&) {
            seen << "outer-1";
            b.dispatchEvent(std::make_shared<bus::Event>("inner"));
            seen << "outer-1-after";
        });
        b.addEventListener("outer", [&](const EventPtr&) { seen << "outer-2"; });
        b.addEventListener("inner", [&](const EventPtr&) { seen << "inner"; });
        b.dispatchEvent(std::make_shared<bus::Event>("outer"));
        // The nested dispatch finishes before outer-1 continues, and the second outer listener
        // waits for both.
        QCOMPARE(seen, QStringList({"outer-1", "inner", "outer-1-after", "outer-2"}));
    }

    void listenerAddedDuringDispatchMissesThatDispatch() {
        auto& b = EventBus::instance();
        int late = 0;
        b.addEventListener(
            "t", [&](const EventPtr&) { b.addEventListener("t", [&](const EventPtr&) { ++late; }); });
        b.dispatchEvent(std::make_shared<bus::Event>("t"));
        QCOMPARE(late, 0);
        b.dispatchEvent(std::make_shared<bus::Event>("t"));
        // The second dispatch runs the one listener added by the first and adds another, which
        // again has to wait; hence 1 and not 2.
        QCOMPARE(late, 1);
    }

    void listenerOfDestroyedContextStopsReacting() {
        auto& b = EventBus::instance();
        int calls = 0;
        auto* context = new QObject;
        b.addEventListener("t", context, [&](const EventPtr&) { ++calls; });
        QVERIFY(b.hasEventListener("t"));
        b.dispatchEvent(std::make_shared<bus::Event>("t"));
        delete context;
        b.dispatchEvent(std::make_shared<bus::Event>("t"));
        QCOMPARE(calls, 1);
        QVERIFY(!b.hasEventListener("t"));
    }

    void removedListenerDoesNotRunLaterInSameDispatch() {
        auto& b = EventBus::instance();
        int second = 0;
        EventBus::ListenerId id = 0;
        // The id is captured by reference: it is still 0 here and gets its value from the next
        // registration, before the dispatch. With equal priorities this listener runs first, so
        // the removal hits one that is still due.
        b.addEventListener("t", [&](const EventPtr&) { b.removeEventListener(id); });
        id = b.addEventListener("t", [&](const EventPtr&) { ++second; });
        b.dispatchEvent(std::make_shared<bus::Event>("t"));
        QCOMPARE(second, 0);
        QVERIFY(b.hasEventListener("t"));
        QVERIFY(!b.hasEventListener("never"));
    }

    void registryMakesANewCommandPerEvent() {
        // The counters are static and keep their values between uses, so they are cleared first.
        Counting::made = 0;
        Counting::executed.clear();
        bus::CommandRegistry registry;
        registry.addCommand<Counting>("go");
        auto e1 = std::make_shared<bus::Event>("go");
        auto e2 = std::make_shared<bus::Event>("go");
        EventBus::instance().dispatchEvent(e1);
        EventBus::instance().dispatchEvent(e2);
        EventBus::instance().dispatchEvent(std::make_shared<bus::Event>("stay"));
        // Two matching events make two commands; neither the registration nor the "stay" event
        // constructs one. Comparing addresses is sound because e1 and e2 keep their events alive.
        QCOMPARE(Counting::made, 2);
        QCOMPARE(Counting::executed, (QList<const bus::Event*>{e1.get(), e2.get()}));
    }
};

QTEST_GUILESS_MAIN(TstEventBus)
#include "tst_eventbus.moc"
