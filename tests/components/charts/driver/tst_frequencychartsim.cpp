// The monitoring driver in the real tablet chart view against the simulated server, through the real
// remoting layer on loopback.
#include "DriverHost.h"
#include "FrequencyChartBase.h"
#include "SimServer.h"
#include "SpectrumLineChartHelper.h"
#include "bus/EventBus.h"
#include "events/CommandCompleteEvent.h"
#include "events/getData/FetchDataEvent.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TstFrequencyChartSim : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    simtest::SimServer m_sim;
    testsupport::DriverHost m_host;
    SpectrumModel* m = nullptr;
    int m_ticksA = 0;
    int m_ticksB = 0;
    int m_completed = 0;

    FrequencyChartBase* driver() const { return m_host.driver(); }
    SpectrumLineChartHelper* chart() const { return m_host.chart(); }
    ModemOptionsVO* line(int i) const { return m_host.line(i); }
    void switchOn(int i, const QString& ip) { m_host.switchOn(i, ip); }
    size_t drawnPoints(int i) const { return m_host.drawnPoints(i); }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        storage::LocalStore::instance().setFileName(m_dir.filePath("store.ini"));
        QVERIFY2(m_sim.start(), qPrintable(m_sim.errorString()));
        m = SpectrumModel::getInstance();
        m_host.signIn(testsupport::DriverHost::plainServer(m_sim.port()), m_sim.password());
        if (QTest::currentTestFailed())
            return;
        auto& b = bus::EventBus::instance();
        b.addEventListener(FetchDataEvent::EVENT_TYPE, [this](const bus::EventPtr&) { ++m_ticksA; });
        b.addEventListener(FetchDataEvent::EVENT_TYPE_B, [this](const bus::EventPtr&) { ++m_ticksB; });
        // Every answered request ends in one completion.
        b.addEventListener(CommandCompleteEvent::COMMAND_COMPLETE_EVENT,
                           [this](const bus::EventPtr&) { ++m_completed; });

        m_host.showChart(QUrl(QStringLiteral("qrc:/driverfixture/ChartHost.qml")));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(chart()->vLabels().size() == 11);
    }

    void cleanup() {
        m_host.switchAllOff();
        QTRY_VERIFY(!driver()->timerActive());
    }

    void aLineSwitchedOnIsDrawnWithinTwoRefreshPeriods() {
        m->setRefreshTime(1000);
        QElapsedTimer clock;
        clock.start();
        switchOn(0, "10.20.7.1");
        // A full sweep is 10 * 120 = 1200 points, and two periods of 1000 ms give the limit of
        // 2000 ms. The clock was started before switchOn(), so the check after this one also
        // includes the time spent dispatching.
        QTRY_VERIFY_WITH_TIMEOUT(drawnPoints(0) == 10 * 120, 2 * 1000);
        QVERIFY2(clock.elapsed() <= 2 * 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(chart()->chartTitle(), QString());
        QVERIFY(driver()->timerActive());
    }

    void twoLinesOnOneModemCostOneRequestPerTick() {
        m->setRefreshTime(200);
        switchOn(0, "10.20.8.1");
        switchOn(1, "10.20.8.1");
        QTRY_VERIFY_WITH_TIMEOUT(drawnPoints(0) == 1200 && drawnPoints(1) == 1200, 5000);
        // Zeroed only after both lines are drawn, so the requests that started them stay out of
        // the comparison.
        m_ticksA = m_ticksB = m_completed = 0;
        QTRY_VERIFY_WITH_TIMEOUT(m_ticksB >= 5, 5000);
        // Wait for the last request of the window to come back, then compare.
        QTRY_VERIFY_WITH_TIMEOUT(!driver()->inFetch(0) && !driver()->inFetch(1), 5000);
        const int ticksA = m_ticksA;
        // One completion may be missing at the edge of the window: 6 ticks pass with 5 or 6
        // requests, while one request for each line would give about 12.
        QVERIFY2(m_completed <= ticksA && m_completed >= ticksA - 1,
                 qPrintable(QString("%1 requests for %2 ticks").arg(m_completed).arg(ticksA)));
        QCOMPARE(m_ticksB, ticksA);
        QCOMPARE(m->lineDP(1)->size(), m->lineDP(0)->size());
        QCOMPARE(m->lineDP(1)->front().amplitude, m->lineDP(0)->front().amplitude);
        // Equal contents in two distinct objects: the lines share the reply but not the container.
        QVERIFY(m->lineDP(0) != m->lineDP(1));
    }
};

QTEST_MAIN(TstFrequencyChartSim)
#include "tst_frequencychartsim.moc"
