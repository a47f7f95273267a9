// The application window: its size, the phone-or-tablet decision on the real window, the action bar
// on the sign-in screen, the window's alert function, the logout fault as a user meets it, and every way
// out stopping the monitors first.
#include "RunningApp.h"
#include "SimServer.h"
#include "bus/EventBus.h"
#include "components/actionContent/ActionContentComp.h"
#include "components/actionContent/ServerSettingCompV.h"
#include "components/charts/FrequencyChartBase.h"
#include "components/elements/ModemItemInput.h"
#include "components/popup/MyPopUpContainer.h"
#include "events/RefreshTimeChangedEvent.h"
#include "model/SpectrumModel.h"
#include "utils/WindowPlacement.h"
#include "views/HomeViewHelper.h"
#include "views/LoginView.h"

#include <QElapsedTimer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <csignal>

class TstMainWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    testsupport::RunningApp m_ui;
    // The model is shared by all tests and is not rebuilt with the application, which is why
    // init() sets its values back.
    SpectrumModel* m = nullptr;

    QQuickWindow* window() const { return m_ui.window(); }
    QQuickItem* stack() const { return m_ui.stack(); }
    QQuickItem* stackTop() const { return m_ui.stackTop(); }
    ServerSettingCompV* form() const { return m_ui.form(); }
    QQuickItem* control(const char* name) const { return form()->findChild<QQuickItem*>(name); }
    // Puts a home screen on the stack in place of everything, as the application does after a sign-in.
    void replaceStackWith(const QString& url) {
        QQmlExpression replace(qmlContext(stack()), stack(),
                               QStringLiteral("stack.replace(null, \"%1\", { navigator: stack })").arg(url));
        replace.evaluate();
        QVERIFY2(!replace.hasError(), qPrintable(replace.error().toString()));
    }
    QQuickItem* windowOf(MyPopUpContainer* p) const {
        return p ? p->findChild<QQuickItem*>("alertWindow") : nullptr;
    }
    bool showAlert(const QString& message, const QString& title) {
        QVariant shown;
        QMetaObject::invokeMethod(window(), "showAlert", Q_RETURN_ARG(QVariant, shown),
                                  Q_ARG(QVariant, message), Q_ARG(QVariant, title));
        return shown.toBool();
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        m = SpectrumModel::getInstance();
    }

    void init() {
        testsupport::RunningApp::resetState(m_dir);
        m->setDeviceType(QString());
    }

    void cleanup() {
        ActionContentComp::endApplication() = [] { QCoreApplication::quit(); };
        m_ui.stop();
    }

    // On the desktop the window first fills most of the available screen; it opens again where and as
    // large as it was left.
    void opensWhereItWasLeft() {
        m_ui.start();
        const QRect available = window()->screen()->availableGeometry();
        // (The offscreen platform puts a frame of its own around the place.)
        QCOMPARE(window()->size(), WindowPlacement::initial(available, std::nullopt).size());
        QVERIFY(window()->width() > available.width() * 8 / 10);
        const QRect left(available.x() + 20, available.y() + 10, available.width() / 2 + 50,
                         std::max(400, available.height() / 2 + 100));
        window()->setGeometry(left);
        QTRY_COMPARE(window()->geometry(), left);
        ActionContentComp::endApplication() = [] {};
        QVERIFY(!window()->close());
        QTRY_VERIFY(window()->close());
        cleanup();
        m_ui.start();
        QCOMPARE(window()->geometry(), left);
    }

    // The stage is the window's real width when the sign-in screen appears, not the declared one.
    void deviceTypeFollowsTheRealWindow_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tablet-sized window") << QSize(1280, 800) << "tablet";
        QTest::newRow("phone-sized window") << QSize(412, 860) << "phone";
        QTest::newRow("exactly 900 wide") << QSize(900, 700) << "tablet";
        QTest::newRow("899 wide") << QSize(899, 700) << "phone";
    }
    void deviceTypeFollowsTheRealWindow() {
        QFETCH(QSize, size);
        QScreen* screen = QGuiApplication::primaryScreen();
        const double diagonal = std::hypot(screen->size().width(), screen->size().height()) /
                                screen->physicalDotsPerInch();
        if (diagonal <= 5)
            QSKIP("The test screen is too small to count as a tablet");
        m_ui.start(size);
        QTRY_VERIFY(!m->deviceType().isEmpty());
        QTEST(m->deviceType(), "expected");
    }

    // Decided again on every appearance of the sign-in screen.
    void decidedOnEveryAppearance() {
        m_ui.start(QSize(1280, 800));
        QTRY_COMPARE(m->deviceType(), SpectrumModel::TABLET);
        auto* login = stackTop();
        window()->resize(412, 860);
        QTRY_COMPARE(login->width(), 412.0);
        // A resize alone decides nothing.
        QCOMPARE(m->deviceType(), SpectrumModel::TABLET);
        replaceStackWith("qrc:/Ambrelix/views/SpectrumAnalyzerHomeViewV.qml");
        QTRY_VERIFY(qobject_cast<HomeViewHelper*>(stackTop()));
        QTRY_VERIFY(!stack()->property("busy").toBool());
        window()->findChild<ActionContentComp*>("actionContent")->serverConnectionClicked(stackTop());
        QTRY_VERIFY(qobject_cast<LoginView*>(stackTop()));
        QTRY_COMPARE(m->deviceType(), SpectrumModel::PHONE);
    }

    void signInHasTheActionBarSkin() {
        m_ui.start();
        auto* bar = window()->findChild<QQuickItem*>("actionBar");
        QVERIFY(bar);
        QCOMPARE(window()->property("header").value<QQuickItem*>(), bar);
        QVERIFY(QString(bar->metaObject()->className()).startsWith("ActionBarSkinBackground"));
        QCOMPARE(bar->state(), QString("titleContentWithAction"));
    }

    // The window's alert function, as the shell calls it: a pop-up over the view on top.
    void windowShowsAlertsOverTheTopView_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("shownTitle");
        QTest::newRow("logout fault") << "Error: Channel.Call.Failed" << "LogoutCommand" << true << "LogoutCommand";
        QTest::newRow("no title") << "Error: x" << "" << true << "Error";
        QTest::newRow("no message") << "" << "LogoutCommand" << false << "";
    }
    void windowShowsAlertsOverTheTopView() {
        QFETCH(QString, message);
        QFETCH(bool, shown);
        m_ui.start();
        QFETCH(QString, title);
        QTEST(showAlert(message, title), "shown");
        const auto open = MyPopUpContainer::openPopUps();
        QCOMPARE(open.size(), shown ? 1 : 0);
        if (!shown)
            return;
        MyPopUpContainer* p = open.first();
        QCOMPARE(p->owner(), stackTop());
        QTEST(p->titleText(), "shownTitle");
        QCOMPARE(p->containText(), message);
        QTRY_VERIFY(windowOf(p) && windowOf(p)->isVisible());
        m_ui.tap(windowOf(p)->findChild<QQuickItem*>("okButton"));
        QVERIFY(MyPopUpContainer::openPopUps().isEmpty());
    }

    // However the application is left (the window closed, the session's SIGTERM, the menu), it takes
    // the exit path: the poll timer stops first, then line A's and line B's stops go out, and the end
    // comes 500 ms later. At 300 ms a tick would fall within those 500 ms: the server's log shows
    // no fetch after the first stop.
    void everyWayOutStopsTheMonitorsFirst_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("window closed") << "close";
        QTest::newRow("SIGTERM") << "SIGTERM";
        QTest::newRow("menu") << "menu";
    }
    void everyWayOutStopsTheMonitorsFirst() {
        QFETCH(QString, way);
        simtest::SimServer sim;
        QVERIFY2(sim.start({"--verbose"}), qPrintable(sim.errorString()));
        m_ui.start(QSize(1280, 800));
        m_ui.signIn(sim);
        auto* home = m_ui.home();
        QVERIFY(home);
        m->setRefreshTime(300);
        bus::EventBus::instance().dispatchEvent(std::make_shared<RefreshTimeChangedEvent>(300));
        home->modemA()->setIp("10.1.2.3");
        home->modemA()->onChecked(true);
        home->modemB()->setIp("10.1.2.4");
        home->modemB()->onChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(sim.log().count("fetchAnalysisData: result") >= 6, 15000);

        QElapsedTimer sinceExit;
        qint64 endedAfter = -1;
        ActionContentComp::endApplication() = [&] { endedAfter = sinceExit.elapsed(); };
        sinceExit.start();
        if (way == "close")
            QVERIFY(!window()->close()); // refused until the exit path is done
        else if (way == "SIGTERM")
            QCOMPARE(::raise(SIGTERM), 0);
        else
            window()->findChild<ActionContentComp*>("actionContent")->doExit();
        QTRY_VERIFY(FrequencyChartBase::applicationLeaving());
        QVERIFY(window()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(endedAfter >= 0, 5000);
        QVERIFY2(endedAfter >= ActionContentComp::EXIT_DELAY_MS - 50,
                 qPrintable(QString::number(endedAfter)));
        // Both stops reach the server (in the order A, B); wait a few periods for a stray fetch.
        QTRY_COMPARE_WITH_TIMEOUT(sim.log().count("stopMonitoring: result"), 2, 10000);
        QTest::qWait(1000);
        const QString log = sim.log();
        const QString afterStop = log.mid(log.indexOf("stopMonitoring"));
        QVERIFY2(!afterStop.contains("fetchAnalysisData"), qPrintable(afterStop));
        QVERIFY(!home->findChild<FrequencyChartBase*>()->timerActive());
        // The exit path is done: now the window closes.
        QVERIFY(window()->close());
    }

    // A sign-out that fails is shown to the user; the form is no longer busy, and OK stays
    // disabled until Cancel.
    void logoutFaultIsShownAndTheFormIsNotBusy() {
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        m_ui.start(QSize(1280, 800));
        m_ui.signIn(sim);
        window()->findChild<ActionContentComp*>("actionContent")->serverConnectionClicked(stackTop());
        QTRY_VERIFY(form() && form()->window());
        QTRY_VERIFY(!stack()->property("busy").toBool());
        // Only the password changes: a sign-out, which cannot reach the stopped server.
        sim.stop();
        m_ui.typeInto("pwd", "another-password");
        m_ui.tap(control("okBtn"));
        QTRY_COMPARE_WITH_TIMEOUT(MyPopUpContainer::openPopUps().size(), 1, 15000);
        MyPopUpContainer* p = MyPopUpContainer::openPopUps().first();
        QCOMPARE(p->titleText(), QString("LogoutCommand"));
        QVERIFY2(p->containText().startsWith("Error: "), qPrintable(p->containText()));
        QTRY_VERIFY(windowOf(p) && windowOf(p)->isVisible());
        QVERIFY(!form()->busy());
        QVERIFY(!control("busyIndicator")->isVisible());
        QVERIFY(!form()->okBtnEnabled());
        m_ui.tap(windowOf(p)->findChild<QQuickItem*>("okButton"));
        QVERIFY(MyPopUpContainer::openPopUps().isEmpty());
        m_ui.tap(control("cancelBtn"));
        QTRY_VERIFY(form()->okBtnEnabled());
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
