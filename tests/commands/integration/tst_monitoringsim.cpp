// The monitoring commands against the simulated server, through the real remoting layer.
#include "CategoryCounter.h"
#include "DriverHost.h"
#include "SimServer.h"
#include "bus/EventBus.h"
#include "business/PointListReader.h"
#include "events/ShowAlertEvent.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/FetchFailEvent.h"
#include "events/getData/FetchSuccessEvent.h"
#include "events/getData/MonitoringResultEvent.h"
#include "events/getData/StartMonitoringEvent.h"
#include "model/SpectrumModel.h"

#include <QTest>
#include <cmath>

// Drives real commands over a real connection, so outcomes arrive asynchronously. Listeners turn
// each outcome on the bus into a short string in m_events, and the tests wait on that log before
// they read a line's trace from the model. Server, sign-in and model are set up once and shared by
// the tests, so init() puts both lines back to a known state.
class TstMonitoringSim : public QObject {
    Q_OBJECT

    simtest::SimServer m_sim;
    // Declared after the server, so it is destroyed before it: the client side goes down while the
    // server object still exists.
    testsupport::DriverHost m_host;
    SpectrumModel* m = nullptr;
    QStringList m_events;

    ModemOptionsVO* line(int i) const { return m->modemOption(i); }
    static SpectrumAnalysisProfile profile() { return SpectrumAnalysisProfile(573, 633, 6, 120); }
    void dispatch(const std::shared_ptr<bus::Event>& e) { bus::EventBus::instance().dispatchEvent(e); }

    // Sets the address and the switch before the event goes out, then waits until the log holds
    // one more start of this line. Counting from the earlier number keeps an older start of the
    // same line from ending the wait at once.
    void start(int i, const QString& ip) {
        line(i)->setIp(ip);
        line(i)->setIsTurnOn(true);
        const int before = m_events.count("start:" + QString::number(i));
        dispatch(std::make_shared<StartMonitoringEvent>(ip, profile(), 60, i));
        QTRY_COMPARE_WITH_TIMEOUT(m_events.count("start:" + QString::number(i)), before + 1, 10000);
        QVERIFY(line(i)->monitorSuccess());
    }
    // One poll of line i; waits for its outcome.
    void fetch(int i) {
        // Any new entry ends the wait, a failure or an alert as well as a success. A caller that
        // needs one certain outcome has to check the log itself.
        const int before = m_events.size();
        dispatch(std::make_shared<FetchDataEvent>(line(i)->ip(), 57, i));
        QTRY_VERIFY_WITH_TIMEOUT(m_events.size() > before, 10000);
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_sim.start({"--lock-loss-after", "2"}), qPrintable(m_sim.errorString()));
        m = SpectrumModel::getInstance();
        m_host.signIn(testsupport::DriverHost::plainServer(m_sim.port()), m_sim.password());
        // A failed check inside signIn() returns only from that helper, so the failure has to be
        // asked for here before the setup goes on.
        if (QTest::currentTestFailed())
            return;
        auto& b = bus::EventBus::instance();
        b.addEventListener(MonitoringResultEvent::SUCCESS, [this](const bus::EventPtr& e) {
            m_events << "start:" + QString::number(static_cast<MonitoringResultEvent*>(e.get())->lineIdx);
        });
        b.addEventListener(MonitoringResultEvent::FAIL, [this](const bus::EventPtr& e) {
            auto* r = static_cast<MonitoringResultEvent*>(e.get());
            m_events << "fail:" + QString::number(r->lineIdx) + ":" + r->msg;
        });
        b.addEventListener(FetchSuccessEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            m_events << "fetched:" + QString::number(static_cast<FetchSuccessEvent*>(e.get())->lineIdx);
        });
        b.addEventListener(FetchFailEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            m_events << "fetchFail:" + QString::number(static_cast<FetchFailEvent*>(e.get())->lineIdx);
        });
        b.addEventListener(ShowAlertEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            m_events << "alert:" + static_cast<ShowAlertEvent*>(e.get())->title;
        });
    }

    // The model is a singleton and keeps its state between tests; without this a trace, a hold or
    // a started flag would leak into the next one.
    void init() {
        m_events.clear();
        m->setDisplayMode("live");
        for (int i = 0; i < 2; ++i) {
            line(i)->setIsTurnOn(false);
            line(i)->setIsHold(false);
            line(i)->setMonitorSuccess(false);
            m->setLineDP(i, nullptr);
        }
    }

    void twoLinesOnOneModemShareOneFetch() {
        start(0, "10.20.1.1");
        start(1, "10.20.1.1");
        // Line B's own fetch is declined: line A's fetch serves both lines.
        dispatch(std::make_shared<FetchDataEvent>("10.20.1.1", 57, 1));
        // Nothing is expected to happen, so there is no event to wait for. The pause gives a
        // wrongly sent fetch time to show up in the log.
        QTest::qWait(200);
        QCOMPARE(m_events, QStringList({"start:0", "start:1"}));
        m_events.clear();
        fetch(0);
        // fetch() returns at the first new entry, which may be line B's alone, so this waits until
        // both are in. Line B is reported before line A.
        QTRY_COMPARE(m_events, QStringList({"fetched:1", "fetched:0"}));
        // The profile spans 573 to 633, which is 60 wide; in steps of 6 that makes 10 segments of
        // 120 points, 1200 in all.
        QCOMPARE(m->lineDP(0)->size(), size_t(10 * 120));
        QCOMPARE(m->lineDP(1)->size(), m->lineDP(0)->size());
        // The two lines show equal data but own separate lists, so changing one trace cannot alter
        // the other.
        QVERIFY(m->lineDP(0) != m->lineDP(1));
        QCOMPARE(m->lineDP(0)->front().frequency, m->lineDP(1)->front().frequency);
    }

    void twoModemsGiveTheirOwnSweeps() {
        start(0, "10.20.2.1");
        start(1, "10.20.2.2");
        // The simulator's replies are read straight from their bytes, never as a general value tree.
        const testsupport::CategoryCounter direct("ambrelix.pointlist.direct");
        fetch(0);
        fetch(1);
        // One direct read for each of the two polls. A reply that took the general path would
        // leave the count short.
        QCOMPARE(direct.count(), 2);
        const PointList& a = *m->lineDP(0);
        const PointList& b = *m->lineDP(1);
        QCOMPARE(a.size(), size_t(1200));
        QCOMPARE(b.size(), size_t(1200));
        QVERIFY(a.front().frequency >= 573 && a.back().frequency <= 633);
        bool differ = false;
        for (size_t i = 0; i < a.size() && !differ; ++i)
            differ = a[i].amplitude != b[i].amplitude;
        QVERIFY(differ);
    }

    void holdsCombineRealSweeps_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("max") << "max";
        QTest::newRow("min") << "min";
    }
    void holdsCombineRealSweeps() {
        QFETCH(QString, mode);
        start(0, "10.20.3.1");
        fetch(0);
        // A copy, not a reference: the later polls change what the line shows, and the comparison
        // needs the first sweep as it was.
        const PointList first = *m->lineDP(0);
        // Switched only after the first poll, so that sweep is the starting trace which the next
        // two are held against.
        m->setDisplayMode(mode);
        fetch(0);
        fetch(0);
        const PointList& held = *m->lineDP(0);
        QCOMPARE(held.size(), first.size());
        int moved = 0;
        for (size_t i = 0; i < held.size(); ++i) {
            // A missing amplitude is NaN, and a comparison with NaN by >= or <= is false, so such
            // points would fail the check for no reason.
            if (std::isnan(held[i].amplitude) || std::isnan(first[i].amplitude))
                continue;
            if (mode == "max")
                QVERIFY(held[i].amplitude >= first[i].amplitude);
            else
                QVERIFY(held[i].amplitude <= first[i].amplitude);
            moved += held[i].amplitude != first[i].amplitude;
        }
        // The noise changes from sweep to sweep, so the hold must have moved somewhere.
        QVERIFY(moved > 0);
    }

    void lockLossSwitchesTheLineOffWithAnAlert() {
        start(1, "10.255.0.7");
        // Polls at most five times and stops once the alert is logged. The title counts lines from
        // one, so index 1 is Line2.
        for (int i = 0; i < 5 && !m_events.contains("alert:Error for Line2"); ++i)
            fetch(1);
        QVERIFY2(m_events.contains("fail:1:Application.SpectrumAnalyzer.LockUnavailable"),
                 qPrintable(m_events.join(',')));
        QVERIFY(m_events.contains("alert:Error for Line2"));
        QVERIFY(!line(1)->monitorSuccess());
    }
};

// Runs under a QCoreApplication, without a display; its event loop is what lets the waits above
// receive replies.
QTEST_GUILESS_MAIN(TstMonitoringSim)
#include "tst_monitoringsim.moc"
