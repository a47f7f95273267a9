// The monitoring driver in the real tablet chart view against the simulated server, through the real
// remoting layer on loopback.
#include "FrequencyChartBase.h"
#include "LineSeries.h"
#include "SimServer.h"
#include "SpectrumLineChartHelper.h"
#include "bus/EventBus.h"
#include "business/AppServiceLocator.h"
#include "business/ServiceLocatorStrategy.h"
#include "business/SpectrumROService.h"
#include "commands/BaseCommand.h"
#include "commands/StartMonitoringCommand.h"
#include "controller/SpectrumController.h"
#include "events/CommandCompleteEvent.h"
#include "events/ModemItemEvent.h"
#include "events/getData/FetchDataEvent.h"
#include "events/security/UserAuthenticateEvent.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"

#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TstFrequencyChartSim : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    SpectrumROService m_registry;
    simtest::SimServer m_sim;
    std::unique_ptr<SpectrumController> m_controller;
    SpectrumModel* m = nullptr;
    std::unique_ptr<QQuickView> m_view;
    int m_ticksA = 0;
    int m_ticksB = 0;
    int m_completed = 0;

    FrequencyChartBase* driver() const { return m_view->rootObject()->findChild<FrequencyChartBase*>(); }
    SpectrumLineChartHelper* chart() const { return driver()->chart(); }
    ModemOptionsVO* line(int i) const { return m->modemOption(i); }
    void switchOn(int i, const QString& ip) {
        line(i)->setIp(ip);
        line(i)->setIsTurnOn(true);
        bus::EventBus::instance().dispatchEvent(
            std::make_shared<ModemItemEvent>(ModemItemEvent::ON_SHOW_MODEM, true, ip, nullptr, i, ip));
    }
    void switchOff(int i) {
        const QString ip = line(i)->ip();
        line(i)->setIsTurnOn(false);
        bus::EventBus::instance().dispatchEvent(
            std::make_shared<ModemItemEvent>(ModemItemEvent::STOP_MONITOR, false, ip, nullptr, i, ip));
    }
    size_t drawnPoints(int i) const {
        const LineSeries* s = chart()->series().value(i);
        return s && !s->pathText().isEmpty() ? s->pointCount() : 0;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        storage::LocalStore::instance().setFileName(m_dir.filePath("store.ini"));
        QVERIFY2(m_sim.start(), qPrintable(m_sim.errorString()));
        m = SpectrumModel::getInstance();
        auto& b = bus::EventBus::instance();
        b.reset();
        BaseCommand::resetRequestTables();
        m_controller = std::make_unique<SpectrumController>();
        AppServiceLocator::getInstance()->setServiceLocatorStrategy(std::make_shared<ServiceLocatorStrategy>(
            "127.0.0.1", QString::number(m_sim.port()), "ambrelix", false));
        bool signedIn = false;
        b.addEventListener(UserAuthenticateEvent::SUCCESS, [&](const bus::EventPtr&) { signedIn = true; });
        b.dispatchEvent(std::make_shared<UserAuthenticateEvent>(UserAuthenticateEvent::USER_AUTHENTICATE,
                                                                simtest::SimServer::User, m_sim.password()));
        QTRY_VERIFY_WITH_TIMEOUT(signedIn, 10000);
        b.addEventListener(FetchDataEvent::EVENT_TYPE, [this](const bus::EventPtr&) { ++m_ticksA; });
        b.addEventListener(FetchDataEvent::EVENT_TYPE_B, [this](const bus::EventPtr&) { ++m_ticksB; });
        // Every answered request ends in one completion.
        b.addEventListener(CommandCompleteEvent::COMMAND_COMPLETE_EVENT,
                           [this](const bus::EventPtr&) { ++m_completed; });

        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(1000, 700);
        m_view->setSource(QUrl(QStringLiteral("qrc:/driverfixture/ChartHost.qml")));
        QVERIFY(m_view->rootObject());
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QTRY_VERIFY(driver() && chart() && chart()->isCreationComplete() && chart()->vLabels().size() == 11);
    }

    void cleanup() {
        for (int i = 0; i < 2; ++i) {
            if (line(i)->isTurnOn())
                switchOff(i);
        }
        QTRY_VERIFY(!driver()->timerActive());
    }

    void aLineSwitchedOnIsDrawnWithinTwoRefreshPeriods() {
        m->setRefreshTime(1000);
        QElapsedTimer clock;
        clock.start();
        switchOn(0, "10.20.7.1");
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
        m_ticksA = m_ticksB = m_completed = 0;
        QTRY_VERIFY_WITH_TIMEOUT(m_ticksB >= 5, 5000);
        // Wait for the last request of the window to come back, then compare.
        QTRY_VERIFY_WITH_TIMEOUT(!driver()->inFetch(0) && !driver()->inFetch(1), 5000);
        const int ticksA = m_ticksA;
        QVERIFY2(m_completed <= ticksA && m_completed >= ticksA - 1,
                 qPrintable(QString("%1 requests for %2 ticks").arg(m_completed).arg(ticksA)));
        QCOMPARE(m_ticksB, ticksA);
        QCOMPARE(m->lineDP(1)->size(), m->lineDP(0)->size());
        QCOMPARE(m->lineDP(1)->front().amplitude, m->lineDP(0)->front().amplitude);
        QVERIFY(m->lineDP(0) != m->lineDP(1));
    }
};

QTEST_MAIN(TstFrequencyChartSim)
#include "tst_frequencychartsim.moc"
