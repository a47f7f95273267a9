/*
 * Checks the monitoring commands by dispatching events on the bus and playing the server by hand.
 * A test sets up the two lines in the model, dispatches an event, and finds the resulting remote
 * call in m_remote->calls, in the order sent. It can then change the model while the call is open,
 * and answers or fails it. The outcome is read from the event log and from each line's trace.
 * Calls answered with a value are handled on the test's thread, while those answered with reply
 * bytes are read and held on another one, and both ways must give the same traces.
 */
#include "FetchReplies.h"
#include "ScriptedRemote.h"
#include "amf/Amf3Writer.h"
#include "amf/PacketWriter.h"
#include "amf/SmallAcknowledge.h"
#include "bus/EventBus.h"
#include "commands/FetchDataCommand.h"
#include "commands/StartMonitoringCommand.h"
#include "controller/SpectrumController.h"
#include "events/ShowAlertEvent.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/FetchFailEvent.h"
#include "events/getData/FetchSuccessEvent.h"
#include "events/getData/MonitoringResultEvent.h"
#include "events/getData/StartMonitoringEvent.h"
#include "events/getData/StopMonitoringEvent.h"
#include "events/getData/UpdateProfileEvent.h"
#include "model/SpectrumModel.h"

#include <QTest>
#include <array>
#include <cmath>
#include <thread>

namespace {
const QString X = "10.0.0.1";
const QString Y = "10.0.0.2";
// The one fault code in these tests that ends a running line's monitoring when a fetch reports it;
// another fetch fault is just one failed poll.
const QString LOCK = "Application.SpectrumAnalyzer.LockUnavailable";

// Builds a new list on each call, one frequency unit between points: two amplitudes from 600 give
// points at 600 and 601. Because the list is new, tests can compare list pointers to see who owns
// what.
SharedPointList points(const QList<double>& amplitudes, double firstFrequency = 600) {
    auto list = std::make_shared<PointList>();
    for (int i = 0; i < amplitudes.size(); ++i)
        list->emplace_back(firstFrequency + i, amplitudes[i], "OK");
    return list;
}
// Copies the values out, so the result does not change when the trace is changed or replaced
// later.
QList<double> amplitudesOf(const PointList& list) {
    QList<double> out;
    for (const auto& p : list)
        out << p.amplitude;
    return out;
}
// Gives the sweep as reply bytes, for the path on which the reader decodes it on its own thread.
// points() serves the path on which the value is handed over ready-made.
QByteArray sweepReply(const QList<double>& amplitudes, double firstFrequency = 600) {
    return testsupport::fetchreplies::smallSweepReply(amplitudes, firstFrequency);
}
// The chart's work on a held trace, as the fetch hands it over: where it ran, on what, and what the
// line's trace was when it was delivered.
struct RecordedWork : TraceWork {
    SpectrumModel* model = nullptr;
    int line = 0;
    // A default thread id belongs to no thread, so it cannot be mistaken for the test's own before
    // run() has set it.
    std::thread::id ranOn;
    SharedPointList ran;
    bool delivered = false;
    // Kept as a shared pointer, so the old list stays alive and its address can still be compared
    // after the model has moved to the new one.
    SharedPointList traceWhenDelivered;
    void run(const SharedPointList& trace) override {
        ranOn = std::this_thread::get_id();
        ran = trace;
    }
    void deliver() override {
        delivered = true;
        traceWhenDelivered = model->lineDP(line);
    }
};

} // namespace

// The log keeps events and alerts in one list on purpose: the tests compare it whole, which checks
// the order and also that nothing else was raised.
class TstMonitoringCommands : public QObject {
    Q_OBJECT

    SpectrumModel* m = nullptr;
    std::unique_ptr<SpectrumController> m_controller;
    std::shared_ptr<ScriptedRemote> m_remote;
    QStringList m_events;

    ModemOptionsVO* line(int i) const { return m->modemOption(i); }
    void run(const std::shared_ptr<bus::Event>& e) { bus::EventBus::instance().dispatchEvent(e); }
    // Sets the started flag directly, so a test can begin with a running line without going
    // through a start command and its reply.
    void setLine(int i, const QString& ip, bool on, bool started = false, bool hold = false) {
        line(i)->setIp(ip);
        line(i)->setIsTurnOn(on);
        line(i)->setMonitorSuccess(started);
        line(i)->setIsHold(hold);
    }
    static SpectrumAnalysisProfile profile() { return SpectrumAnalysisProfile(573, 633, 6, 120); }

private slots:
    void initTestCase() { m = SpectrumModel::getInstance(); }

    void init() {
        // Gives each test a new remote, so indexes into its calls start at zero again.
        m_remote = testsupport::wireScriptedCommands(m_controller);
        auto& b = bus::EventBus::instance();
        m_events.clear();
        for (const QString& t : {MonitoringResultEvent::SUCCESS, MonitoringResultEvent::FAIL,
                                 MonitoringResultEvent::STOP_SUCCESS}) {
            b.addEventListener(t, [this](const bus::EventPtr& e) {
                auto* r = static_cast<MonitoringResultEvent*>(e.get());
                m_events << QString("%1:%2:%3%4")
                                .arg(r->type(), r->ip)
                                .arg(r->lineIdx)
                                .arg(r->msg.isEmpty() ? "" : ":" + r->msg);
            });
        }
        b.addEventListener(FetchSuccessEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            m_events << QString("FetchSuccess:%1").arg(static_cast<FetchSuccessEvent*>(e.get())->lineIdx);
        });
        b.addEventListener(FetchFailEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            m_events << QString("FetchFail:%1").arg(static_cast<FetchFailEvent*>(e.get())->lineIdx);
        });
        b.addEventListener(ShowAlertEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            auto* a = static_cast<ShowAlertEvent*>(e.get());
            m_events << "alert:" + a->title + ":" + a->message;
        });
        // The model is a singleton, so both lines are switched off, emptied and set to live
        // without averaging. A test turns on just what it needs.
        setLine(0, "", false);
        setLine(1, "", false);
        m->setLineDP(0, nullptr);
        m->setLineDP(1, nullptr);
        m->setDisplayMode("live");
        m->setAverageSweeps(0);
    }

    void startSendsAddressAndProfileOnce() {
        setLine(0, X, true);
        run(std::make_shared<StartMonitoringEvent>(X, profile(), 60, 0));
        QCOMPARE(m_remote->calls.size(), 1);
        QCOMPARE(m_remote->calls[0].operation, QString("startMonitoring"));
        const QVariantMap wire = m_remote->calls[0].args.value(1).toMap();
        QCOMPARE(m_remote->calls[0].args.value(0).toString(), X);
        QCOMPARE(wire.value("minimumFrequency").toInt(), 573);
        // The type is checked and not only the value, because an integer and a double are written
        // differently on the wire and toInt() would accept both.
        QCOMPARE(wire.value("binsPerSegment").typeId(), int(QMetaType::Int));
        m_remote->calls[0].answer(true);
        QVERIFY(line(0)->monitorSuccess());
        QCOMPARE(m_events, QStringList{"startMonitorSuccess:10.0.0.1:0"});
    }

    // A reply of false is not treated as a fault: the line still counts as started, but no success
    // event tells anyone about it.
    void startResultFalseSetsFlagAndRaisesNothing() {
        setLine(0, X, true);
        run(std::make_shared<StartMonitoringEvent>(X, profile(), 60, 0));
        m_remote->calls[0].answer(false);
        QVERIFY(line(0)->monitorSuccess());
        QVERIFY(m_events.isEmpty());
    }

    void sharingStartAndStopMakeNoRemoteCall() {
        setLine(0, X, true, true);
        setLine(1, X, true);
        run(std::make_shared<StartMonitoringEvent>(X, profile(), 60, 1));
        QVERIFY(m_remote->calls.isEmpty());
        QVERIFY(line(1)->monitorSuccess());
        // The success event is raised although nothing was sent, so listeners see a shared start
        // just as they see a real one.
        QCOMPARE(m_events, QStringList{"startMonitorSuccess:10.0.0.1:1"});
        m_events.clear();
        // Line B keeps running X: stopping line A leaves the monitor to it.
        line(0)->setIsTurnOn(false);
        // The switch is turned off before the event. Line B is on at the same address, so the stop
        // clears line A's flag and sends nothing that would end B's monitoring.
        run(std::make_shared<StopMonitoringEvent>(X, 0));
        QVERIFY(m_remote->calls.isEmpty());
        QVERIFY(!line(0)->monitorSuccess());
        QVERIFY(m_events.isEmpty());
    }

    void startsOfBothLinesAtOnceAreBothAccepted() {
        setLine(0, X, true);
        setLine(1, Y, true);
        run(std::make_shared<StartMonitoringEvent>(X, profile(), 60, 0));
        run(std::make_shared<StartMonitoringEvent>(Y, profile(), 60, 1));
        // Both calls are open at the same time before either is answered, so this fails if a
        // second start were refused or replaced the first.
        QCOMPARE(m_remote->calls.size(), 2);
        m_remote->calls[0].answer(true);
        m_remote->calls[1].answer(true);
        QVERIFY(line(0)->monitorSuccess() && line(1)->monitorSuccess());
        QCOMPARE(m_events.size(), 2);
    }

    // A reply belongs to the address it was asked for. When the line has moved on, a late answer
    // must not mark the line started, fill its trace or raise an event for it.
    void lateRepliesForAnOldAddressChangeNothing() {
        setLine(0, X, true);
        run(std::make_shared<StartMonitoringEvent>(X, profile(), 60, 0));
        run(std::make_shared<FetchDataEvent>(X, 57, 0));
        // The user moves line A to another modem before the replies come.
        setLine(0, Y, true, true);
        m_remote->calls[0].answer(true);
        // Call 0 is the start and call 1 the fetch, both sent for the old address.
        m_remote->calls[1].answer(QVariant::fromValue(points({1, 2})));
        QVERIFY(m_events.isEmpty());
        // init() set the list to null, and the model gives an empty list for it, so the trace can
        // be read without a null check.
        QVERIFY(m->lineDP(0)->empty());
        // A late start fault for X must not stop the healthy monitor of Y.
        run(std::make_shared<StartMonitoringEvent>(X, profile(), 60, 0));
        // Moves the line again after the start for X went out. The fault that follows is for X, so
        // the started flag of Y has to survive it.
        setLine(0, Y, true, true);
        m_remote->calls[2].fail("Server.Processing");
        QVERIFY(line(0)->monitorSuccess());
        QVERIFY(m_events.isEmpty());
    }

    void sharedFetchServesBothLines() {
        setLine(0, X, true, true);
        setLine(1, X, true, true);
        run(std::make_shared<FetchDataEvent>(X, 57, 1)); // declined: line A's fetch serves both
        QVERIFY(m_remote->calls.isEmpty());
        // Line A's fetch is the one that goes out, and its single reply fills both lines. Were B's
        // fetch sent as well, each poll would ask the modem twice.
        run(std::make_shared<FetchDataEvent>(X, 57, 0));
        QCOMPARE(m_remote->calls.size(), 1);
        QCOMPARE(m_remote->calls[0].operation, QString("fetchAnalysisData"));
        QCOMPARE(m_remote->calls[0].args, (QVariantList{X, 57}));
        m_remote->calls[0].answer(QVariant::fromValue(points({1, 2, 3})));
        // Line B is served first, so its trace is already set by the time line A's success is
        // reported.
        QCOMPARE(m_events, QStringList({"FetchSuccess:1", "FetchSuccess:0"}));
        QCOMPARE(amplitudesOf(*m->lineDP(0)), (QList<double>{1, 2, 3}));
        QCOMPARE(amplitudesOf(*m->lineDP(1)), (QList<double>{1, 2, 3}));
        // Each line owns its list: emptying B's must leave A's trace.
        QVERIFY(m->lineDP(0) != m->lineDP(1));
        m->lineDP(1)->clear();
        QCOMPARE(m->lineDP(0)->size(), size_t(3));
    }

    void holdSwitchedOnBeforeTheReplyKeepsTheTrace() {
        setLine(0, X, true, true);
        m->setLineDP(0, points({5, 5}));
        run(std::make_shared<FetchDataEvent>(X, 57, 0));
        // The hold comes between request and reply. The poll still counts as a success, but the
        // trace on show is left alone.
        line(0)->setIsHold(true);
        m_remote->calls[0].answer(QVariant::fromValue(points({1, 1})));
        QCOMPARE(amplitudesOf(*m->lineDP(0)), (QList<double>{5, 5}));
        QCOMPARE(m_events, QStringList{"FetchSuccess:0"});
        // A held line is not fetched at all.
        run(std::make_shared<FetchDataEvent>(X, 57, 0));
        QCOMPARE(m_remote->calls.size(), 1);
    }

    // Each row gives the trace on show, the new sweep starting at 600 and the trace expected from
    // both. Points are paired by position, and only when both lists start at the same frequency.
    void holdRule_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<double>>("current");
        QTest::addColumn<double>("currentStart");
        QTest::addColumn<QList<double>>("fresh");
        QTest::addColumn<QList<double>>("expected");
        const double nan = std::nan("");
        // Point by point the larger value wins: 1 and 2 give 2, 3 and 2 give 3.
        QTest::newRow("max") << "max" << QList<double>{1, 3} << 600.0 << QList<double>{2, 2}
                             << QList<double>{2, 3};
        QTest::newRow("min") << "min" << QList<double>{1, 3} << 600.0 << QList<double>{2, 2}
                             << QList<double>{1, 2};
        QTest::newRow("live") << "live" << QList<double>{1, 3} << 600.0 << QList<double>{2, 2}
                              << QList<double>{2, 2};
        // The old trace starts at 606 and the sweep at 600, so equal positions are different
        // frequencies. The 9s are dropped and the sweep is taken as it came.
        QTest::newRow("first frequency moved")
            << "max" << QList<double>{9, 9} << 606.0 << QList<double>{2, 2} << QList<double>{2, 2};
        QTest::newRow("empty current trace")
            << "min" << QList<double>{} << 600.0 << QList<double>{2, 2} << QList<double>{2, 2};
        // NaN on either side makes the result NaN: the first point lacks the old value and the
        // second the new one.
        QTest::newRow("missing amplitude stays missing")
            << "max" << QList<double>{nan, 1} << 600.0 << QList<double>{2, nan} << QList<double>{nan, nan};
        QTest::newRow("live keeps a missing amplitude as it came")
            << "live" << QList<double>{nan, 1} << 600.0 << QList<double>{2, nan} << QList<double>{2, nan};
        // Only the first point has a partner, where max of 4 and 1 is 4. The second has none and
        // keeps its 7.
        QTest::newRow("longer list: unpaired points live")
            << "max" << QList<double>{4} << 600.0 << QList<double>{1, 7} << QList<double>{4, 7};
    }
    void holdRule() {
        QFETCH(QString, mode);
        QFETCH(QList<double>, current);
        QFETCH(double, currentStart);
        QFETCH(QList<double>, fresh);
        QFETCH(QList<double>, expected);
        setLine(0, X, true, true);
        m->setDisplayMode(mode);
        // The trace has to be in place before the fetch goes out, since it is what the sweep will
        // be held against.
        m->setLineDP(0, points(current, currentStart));
        run(std::make_shared<FetchDataEvent>(X, 57, 0));
        const SharedPointList reply = points(fresh);
        m_remote->calls[0].answer(QVariant::fromValue(reply));
        const QList<double> got = amplitudesOf(*m->lineDP(0));
        QCOMPARE(got.size(), expected.size());
        // Goes point by point because NaN is not equal to itself, so comparing the lists whole
        // would fail the rows that expect it.
        for (int i = 0; i < got.size(); ++i) {
            if (std::isnan(expected[i]))
                QVERIFY2(std::isnan(got[i]), qPrintable(QString("point %1").arg(i)));
            else
                QCOMPARE(got[i], expected[i]);
        }
        QCOMPARE(m->lineDP(0)->front().frequency, 600.0);
    }

    // The reply is read and held on another thread, on what the line was when the fetch went out;
    // whatever changed before the reply is shown decides as if the reply had been read right there.
    void heldApartOnlyWhileTheLineStandsStill_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<double>>("expected");
        // Max of the trace {1, 3} and the sweep {2, 2} gives {2, 3}. The other rows start from the
        // same numbers and differ only by what changes while the reply is awaited.
        QTest::newRow("nothing") << "" << QList<double>{2, 3};
        QTest::newRow("mode to min") << "min" << QList<double>{1, 2};
        QTest::newRow("mode to live") << "live" << QList<double>{2, 2};
        // Emptied in place, so the line still has the same list object. A check of the pointer
        // alone would miss the change and show a trace held against points that are gone.
        QTest::newRow("trace emptied") << "clear" << QList<double>{2, 2};
        // The new trace is {9, -5}, so max with {2, 2} gives {9, 2}; the result already held
        // against {1, 3} has to be thrown away.
        QTest::newRow("trace replaced") << "replace" << QList<double>{9, 2};
        QTest::newRow("hold: trace untouched") << "hold" << QList<double>{1, 3};
        QTest::newRow("line off: dropped") << "off" << QList<double>{1, 3};
        QTest::newRow("re-addressed: dropped") << "address" << QList<double>{1, 3};
        // The average of one sweep is the sweep itself, so the max hold gives the same {2, 3} as
        // without averaging.
        QTest::newRow("averaging on") << "average" << QList<double>{2, 3};
    }
    void heldApartOnlyWhileTheLineStandsStill() {
        QFETCH(QString, change);
        QFETCH(QList<double>, expected);
        setLine(0, X, true, true);
        m->setDisplayMode("max");
        m->setLineDP(0, points({1, 3}));
        // The fetch goes out first and the change follows, so the snapshot taken for the reader is
        // out of date in each row but the first.
        run(std::make_shared<FetchDataEvent>(X, 57, 0));
        QCOMPARE(m_remote->calls.size(), 1);
        if (change == "min" || change == "live")
            m->setDisplayMode(change);
        else if (change == "clear")
            m->lineDP(0)->clear();
        else if (change == "replace")
            m->setLineDP(0, points({9, -5}));
        else if (change == "hold")
            line(0)->setIsHold(true);
        else if (change == "off")
            line(0)->setIsTurnOn(false);
        else if (change == "address")
            setLine(0, Y, true, true);
        else if (change == "average")
            m->setAverageSweeps(4);
        m_remote->calls[0].answerReply(sweepReply({2, 2}));
        const QList<double> got = amplitudesOf(*m->lineDP(0));
        QCOMPARE(got.size(), expected.size());
        // The average is kept in single precision.
        for (qsizetype i = 0; i < got.size(); ++i)
            QVERIFY2(std::abs(got[i] - expected[i]) < 1e-5, qPrintable(QString::number(got[i])));
        // Averaged where the average is kept: it holds this sweep now.
        if (change == "average")
            QCOMPARE(m->averageFilled(0), 1);
        // The frequency range read with the sweep comes with whatever trace is made of it, wherever
        // it is made, and goes when the line's list is set otherwise.
        const bool taken = change != "hold" && change != "off" && change != "address";
        // A span is present only when this reply made the trace. A held, switched-off or
        // re-addressed line keeps its old trace, for which no range was read.
        const std::optional<FrequencySpan> span = m->lineFrequencySpan(0);
        QCOMPARE(bool(span), taken);
        if (span) {
            QCOMPARE(span->low, 600.0);
            QCOMPARE(span->high, 601.0);
        }
        // A list set from elsewhere has no known range. If the old 600 to 601 stayed, it would
        // describe points that now start at 500.
        m->setLineDP(0, points({1, 3}, 500));
        QVERIFY(!m->lineFrequencySpan(0));
    }

    // The chart's work on the new trace runs on the reader's thread with the trace held there, and is
    // handed to the chart before the trace is shown, only when that trace is the one shown.
    void traceMappedAheadOnlyForTheTraceShown_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("nothing") << "" << false << true;
        QTest::newRow("one reply for both lines") << "" << true << true;
        QTest::newRow("mode to min") << "min" << false << false;
        QTest::newRow("hold") << "hold" << false << false;
        QTest::newRow("line off") << "off" << false << false;
    }
    void traceMappedAheadOnlyForTheTraceShown() {
        QFETCH(QString, change);
        QFETCH(bool, shared);
        QFETCH(bool, delivered);
        std::array<std::shared_ptr<RecordedWork>, 2> works;
        QObject chart;
        // The model asks this function for work for each line a fetch will serve. The object
        // passed with it is the key by which clear() takes the function back.
        m->tracePreparation().set(&chart, [&](int line) -> std::shared_ptr<TraceWork> {
            auto w = std::make_shared<RecordedWork>();
            w->model = m;
            w->line = line;
            works[line == 1 ? 1 : 0] = w;
            return w;
        });
        setLine(0, X, true, true);
        if (shared)
            setLine(1, X, true, true);
        m->setDisplayMode("max");
        m->setLineDP(0, points({1, 3}));
        m->setLineDP(1, points({4, 0}));
        run(std::make_shared<FetchDataEvent>(X, 57, 0));
        QCOMPARE(m_remote->calls.size(), 1);
        // Checked before the reply: the work is created when the fetch goes out, and for line B
        // only if it shares the modem.
        QCOMPARE(bool(works[1]), shared);
        // Holding the old list keeps its address from being reused, so the comparison at the end
        // cannot match a new list by chance.
        const SharedPointList before = m->lineDP(0);
        if (change == "min")
            m->setDisplayMode(change);
        else if (change == "hold")
            line(0)->setIsHold(true);
        else if (change == "off")
            line(0)->setIsTurnOn(false);
        m_remote->calls[0].answerReply(sweepReply({2, 2}));
        // The function refers to this test's local variables, so it has to be withdrawn before
        // they go out of scope.
        m->tracePreparation().clear(&chart);
        for (int i = 0; i < (shared ? 2 : 1); ++i) {
            const RecordedWork& w = *works[i];
            // The work runs in each row, because the reader cannot know what changed meanwhile.
            // Whether its result is used is decided afterwards, on delivery.
            QVERIFY(w.ran);
            QVERIFY(w.ranOn != std::this_thread::get_id());
            QCOMPARE(w.delivered, delivered);
            if (delivered) {
                // Handed over while the line still showed its old trace; the list it mapped is shown.
                QVERIFY(w.traceWhenDelivered != w.ran);
                QCOMPARE(m->lineDP(i), w.ran);
            } else {
                // With the mode moved to min the sweep is held again into another list; with a
                // hold or the line off nothing new is shown. Either way the mapped list is not the
                // one on screen.
                QVERIFY(m->lineDP(i) != w.ran);
            }
        }
        // Min is left out because the line does take the sweep there, so its list changes even
        // though the prepared work is not used.
        if (!delivered && change != "min")
            QCOMPARE(m->lineDP(0), before);
    }

    // One reply for both lines: each line held on its own snapshot into a list of its own, a line
    // held meanwhile left as it was.
    void sharedReplyHeldApartPerLine() {
        setLine(0, X, true, true);
        setLine(1, X, true, true);
        m->setDisplayMode("max");
        m->setLineDP(0, points({1, 5, 1}));
        m->setLineDP(1, points({4, 0, 4}));
        run(std::make_shared<FetchDataEvent>(X, 57, 0));
        QCOMPARE(m_remote->calls.size(), 1);
        m_remote->calls[0].answerReply(sweepReply({2, 2, 2}));
        // Line A is max of {1, 5, 1} and {2, 2, 2}. Line B uses its own {4, 0, 4}, so the same
        // sweep raises only its middle point.
        QCOMPARE(amplitudesOf(*m->lineDP(0)), (QList<double>{2, 5, 2}));
        QCOMPARE(amplitudesOf(*m->lineDP(1)), (QList<double>{4, 2, 4}));
        QVERIFY(m->lineDP(0) != m->lineDP(1));

        m->setDisplayMode("live");
        run(std::make_shared<FetchDataEvent>(X, 57, 0));
        QCOMPARE(m_remote->calls.size(), 2);
        // Line B is put on hold after the shared fetch went out. The reply still serves line A,
        // while B keeps {4, 2, 4}.
        line(1)->setIsHold(true);
        m_remote->calls[1].answerReply(sweepReply({7, 7, 7}));
        QCOMPARE(amplitudesOf(*m->lineDP(0)), (QList<double>{7, 7, 7}));
        QCOMPARE(amplitudesOf(*m->lineDP(1)), (QList<double>{4, 2, 4}));
        line(1)->setIsHold(false);
        // Live mode could show the reply's list as it is, so this makes sure the lines still do
        // not end up with the same one.
        QVERIFY(m->lineDP(0) != m->lineDP(1));
    }

    // While a recording asks for them, each line's success event carries the sweep as it arrived, read
    // on this thread or the readers' one, however the trace was made of it (held apart, averaged and
    // held here, one sweep for both lines), with how the line took it; nobody asking, none.
    void arrivedSweepRidesOnTheEvent_data() {
        QTest::addColumn<bool>("worker");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("average");
        QTest::addColumn<bool>("shared");
        // Runs the same five cases on both threads, since the arrived sweep has to be the same
        // wherever the reply was read.
        for (bool worker : {false, true}) {
            const char* how = worker ? "readers' thread" : "this thread";
            QTest::addRow("%s, max", how) << worker << "max" << 0 << false;
            QTest::addRow("%s, live", how) << worker << "live" << 0 << false;
            QTest::addRow("%s, max averaged", how) << worker << "max" << 4 << false;
            QTest::addRow("%s, shared max", how) << worker << "max" << 0 << true;
            QTest::addRow("%s, shared max averaged", how) << worker << "max" << 4 << true;
        }
    }
    void arrivedSweepRidesOnTheEvent() {
        QFETCH(bool, worker);
        QFETCH(QString, mode);
        QFETCH(int, average);
        QFETCH(bool, shared);
        // Keeps the events themselves, because the sweep and its details are read from them after
        // the dispatch has ended.
        QList<std::shared_ptr<FetchSuccessEvent>> seen;
        bus::EventBus::instance().addEventListener(
            FetchSuccessEvent::EVENT_TYPE,
            [&](const bus::EventPtr& e) { seen << std::static_pointer_cast<FetchSuccessEvent>(e); });
        setLine(0, X, true, true);
        if (shared)
            setLine(1, X, true, true);
        m->setDisplayMode(mode);
        m->setAverageSweeps(average);
        // Sends one fetch and answers it at once, by bytes or by value depending on the row.
        // last() is the right call because nothing else is sent in between.
        const auto answer = [&](const QList<double>& a) {
            run(std::make_shared<FetchDataEvent>(X, 57, 0));
            if (worker)
                m_remote->calls.last().answerReply(sweepReply(a));
            else
                m_remote->calls.last().answer(QVariant::fromValue(points(a)));
        };
        // Nobody has asked for sweeps yet, so the event must carry none. This sweep also goes into
        // the average as its first.
        answer({1, 9, 1});
        QVERIFY(!seen.isEmpty() && !seen.last()->arrived);
        seen.clear();
        {
            // The request lasts as long as this object, so the block keeps it alive over the fetch
            // and its answer and ends it before the checks.
            const FetchSuccessEvent::ArrivedWanted wanted;
            // Gives both lines known traces to hold against. The averages are not reset by this,
            // as the count checked below shows.
            m->setLineDP(0, points({5, 5, 5}));
            m->setLineDP(1, points({0, 0, 0}));
            answer({3, 3, 6});
        }
        QCOMPARE(seen.size(), shared ? 2 : 1);
        for (const auto& e : seen) {
            QVERIFY(e->arrived);
            QCOMPARE(amplitudesOf(*e->arrived), (QList<double>{3, 3, 6}));
            QCOMPARE(e->averaging, average);
            // With averaging on, {1, 9, 1} and {3, 3, 6} are both in the window, which makes two.
            // With it off the count is 0.
            QCOMPARE(e->averageFilled, average > 1 ? 2 : 0);
            QVERIFY(!e->holdRestarted);
            // The trace is another list, unless it is the sweep as it came (live, not averaged).
            QVERIFY(m->lineDP(e->lineIdx) != e->arrived || (mode == "live" && average == 0));
        }
        // Max of {5, 5, 5} and {3, 3, 6} is {5, 5, 6}, while the event still carries {3, 3, 6}.
        if (mode == "max" && average == 0)
            QCOMPARE(amplitudesOf(*m->lineDP(0)), (QList<double>{5, 5, 6}));
        m->setAverageSweeps(0);
    }

    // An empty answer and one of the wrong type both end as a failed fetch with no alert. Each
    // fetch gets an outcome, so whoever waits for it is not left hanging.
    void absentOrNonListFetchResultIsAFailedFetch() {
        setLine(0, X, true, true);
        run(std::make_shared<FetchDataEvent>(X, 57, 0));
        m_remote->calls[0].answer(QVariant());
        run(std::make_shared<FetchDataEvent>(X, 57, 0));
        m_remote->calls[1].answer(QString("not a list"));
        QCOMPARE(m_events, QStringList({"FetchFail:0", "FetchFail:0"}));
    }

    void lockLossOnLineB_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("expected");
        // The fail event comes before the alert. The event names the line by its index 1, while
        // the alert's title counts from one and says Line2.
        QTest::newRow("on") << true
                            << QStringList{
                                   "monitoringFail:10.0.0.2:1:" + LOCK,
                                   "alert:Error for Line2:The analyser lost its lock on this modem. Switch "
                                   "the line on again to restart it."};
        QTest::newRow("off") << false << QStringList{"FetchFail:1"};
    }
    void lockLossOnLineB() {
        QFETCH(bool, on);
        setLine(1, Y, true, true);
        run(std::make_shared<FetchDataEvent>(Y, 57, 1));
        // Set after the fetch went out: what matters is whether the line is on when the fault
        // arrives, not when the fetch was sent.
        line(1)->setIsTurnOn(on);
        m_remote->calls[0].fail(LOCK);
        QTEST(m_events, "expected");
        // A line that is on loses its started flag. One already switched off is left as it was,
        // and the fault counts as a failed fetch only.
        QCOMPARE(line(1)->monitorSuccess(), !on);
    }

    void otherFetchFaultIsOneFailedFetch() {
        setLine(0, X, true, true);
        run(std::make_shared<FetchDataEvent>(X, 57, 0));
        m_remote->calls[0].fail("Channel.Call.Failed");
        QCOMPARE(m_events, QStringList{"FetchFail:0"});
        // The flag stays set: one failed poll does not end the monitoring, so the next poll may go
        // ahead.
        QVERIFY(line(0)->monitorSuccess());
    }

    // The alert text comes from the bundle if the code is known there, else it is the code itself,
    // and with no fault record a fixed sentence. An empty code in the last row tells the test to
    // fail the call without a record.
    void startFaults_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("alert");
        QTest::newRow("bundle text")
            << "Application.SpectrumAnalyzer.ModemUnreachable"
            << "alert:Error for Line1:The modem does not answer. Check its IP address and "
               "that it is online.";
        QTest::newRow("code itself") << "Odd.Code"
                                     << "alert:Error for Line1:Odd.Code";
        QTest::newRow("no fault record")
            << ""
            << "alert:Error for Line1:Error occurred while trying to start monitoring.";
    }
    void startFaults() {
        QFETCH(QString, code);
        QFETCH(QString, alert);
        setLine(0, X, true, true);
        run(std::make_shared<StartMonitoringEvent>(X, profile(), 60, 0));
        run(std::make_shared<UpdateProfileEvent>(X, profile(), 0));
        if (code.isEmpty()) {
            // Call 1 is the update and call 0 the start. The update is failed first, because the
            // start's fault clears the flag and would hide whether the update kept it.
            m_remote->calls[1].failWithoutRecord();
            QVERIFY(line(0)->monitorSuccess()); // an update fault keeps the started flag
            m_remote->calls[0].failWithoutRecord();
            // Without a record there is no code to report, so only the alerts appear and no fail
            // event goes with them.
            QCOMPARE(m_events, QStringList({alert, alert}));
        } else {
            m_remote->calls[1].fail(code);
            QVERIFY(line(0)->monitorSuccess());
            m_remote->calls[0].fail(code);
            const QString fail = "monitoringFail:10.0.0.1:0:" + code;
            // Each fault raises the fail event with the raw code, then the alert with the readable
            // text, first for the update and then for the start.
            QCOMPARE(m_events, QStringList({fail, alert, fail, alert}));
        }
        // A failed start leaves the line not started, even though the flag was set before the
        // start was sent.
        QVERIFY(!line(0)->monitorSuccess());
    }

    // An update that succeeds is reported by the same event as a start, so listeners need not tell
    // them apart.
    void updateSuccessAndStopOutcomes() {
        setLine(0, X, true, true);
        run(std::make_shared<UpdateProfileEvent>(X, profile(), 0));
        QCOMPARE(m_remote->calls[0].operation, QString("updateSpectrumAnalysisProfile"));
        m_remote->calls[0].answer(true);
        line(0)->setIsTurnOn(false);
        run(std::make_shared<StopMonitoringEvent>(X, 0));
        // No other line is on at either address, so both stops are sent, unlike the stop of a
        // shared modem.
        run(std::make_shared<StopMonitoringEvent>(Y, 1));
        m_remote->calls[1].answer(true);
        // The user wants the line off whatever the server says, so the fault gives the same event
        // as a success and raises no alert.
        m_remote->calls[2].fail("Server.Processing"); // a failed stop counts as stopped
        QCOMPARE(m_events, QStringList({"startMonitorSuccess:10.0.0.1:0", "stopMonitorSuccess:10.0.0.1:0",
                                        "stopMonitorSuccess:10.0.0.2:1"}));
    }

    // Line B leaves its fetch to line A only while line A's monitor runs or is being started.
    void lineBFetchesItselfWhenLineAServesNothing_data() {
        QTest::addColumn<bool>("aStarted");
        QTest::addColumn<bool>("aStarting");
        QTest::addColumn<int>("remoteFetches");
        QTest::newRow("A runs") << true << false << 0;
        QTest::newRow("A being started") << false << true << 0;
        QTest::newRow("A's start failed, A left on") << false << false << 1;
    }
    void lineBFetchesItselfWhenLineAServesNothing() {
        QFETCH(bool, aStarted);
        QFETCH(bool, aStarting);
        QFETCH(int, remoteFetches);
        setLine(0, X, true, aStarted);
        // The start is left unanswered, so line A is still being started when line B polls.
        if (aStarting)
            run(std::make_shared<StartMonitoringEvent>(X, profile(), 60, 0));
        setLine(1, X, true, true);
        run(std::make_shared<FetchDataEvent>(X, 57, 1));
        // Counts fetches only, because the start of line A may be among the calls too.
        int fetches = 0;
        for (const auto& c : m_remote->calls)
            fetches += c.operation == "fetchAnalysisData";
        // In the last row line A is on at the same address but serves nothing. If B left the fetch
        // to it, B would get no data at all.
        QCOMPARE(fetches, remoteFetches);
    }

    // After a start or profile update of the line, a fetch raised before it is dropped and the next
    // result is taken live.
    void aReprofileRestartsTheHold() {
        m->setDisplayMode("max");
        setLine(0, X, true, true);
        m->setLineDP(0, points({5, 5}));
        run(std::make_shared<FetchDataEvent>(X, 57, 0));
        run(std::make_shared<UpdateProfileEvent>(X, profile(), 0));
        // The update is answered while the older fetch is still open, so that fetch was made under
        // the old profile.
        m_remote->calls[1].answer(true);
        m_remote->calls[0].fail("Server.Busy");
        // The same old call is failed and then answered, to show that neither kind of outcome gets
        // through: no event is raised and {9, 9} does not reach the trace.
        m_remote->calls[0].answer(QVariant::fromValue(points({9, 9})));
        QCOMPARE(amplitudesOf(*m->lineDP(0)), QList<double>({5, 5}));
        QVERIFY(!m_events.contains("FetchFail:0") && !m_events.contains("FetchSuccess:0"));
        run(std::make_shared<FetchDataEvent>(X, 57, 0));
        m_remote->calls[2].answer(QVariant::fromValue(points({1, 2})));
        // Max with the old {5, 5} would have left it unchanged. The first sweep after the update
        // is taken as it came, since values from two profiles do not belong in one hold.
        QCOMPARE(amplitudesOf(*m->lineDP(0)), QList<double>({1, 2}));
        run(std::make_shared<FetchDataEvent>(X, 57, 0));
        m_remote->calls[3].answer(QVariant::fromValue(points({2, 1})));
        // The hold is back from the second sweep on: max of {1, 2} and {2, 1} is {2, 2}.
        QCOMPARE(amplitudesOf(*m->lineDP(0)), QList<double>({2, 2}));
    }
};

// The class is defined in this source file, so the generated moc code has to be included below it
// to find the class.
QTEST_GUILESS_MAIN(TstMonitoringCommands)
#include "tst_monitoringcommands.moc"
