// The application window: its size, the phone-or-tablet decision on the real window, the action bar
// on the sign-in screen, the window's alert function, the logout fault as a user meets it, and every way
// out stopping the monitors first.
#include "Ambrelix.h"
#include "SimServer.h"
#include "bus/EventBus.h"
#include "commands/BaseCommand.h"
#include "components/actionContent/ActionContentComp.h"
#include "components/actionContent/ServerSettingCompV.h"
#include "components/charts/FrequencyChartBase.h"
#include "components/elements/ModemItemInput.h"
#include "components/popup/MyPopUpContainer.h"
#include "events/RefreshTimeChangedEvent.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"
#include "utils/WindowPlacement.h"
#include "views/HomeViewHelper.h"
#include "views/LoginView.h"

#include <QElapsedTimer>
#include <QFile>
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

using storage::LocalStore;

class TstMainWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Ambrelix> m_app;
    QQuickWindow* m_window = nullptr;
    SpectrumModel* m = nullptr;

    QQuickItem* stack() const { return m_window->findChild<QQuickItem*>("viewStack"); }
    QQuickItem* stackTop() const { return stack()->property("currentItem").value<QQuickItem*>(); }
    ServerSettingCompV* form() const {
        QQuickItem* top = stackTop();
        return top ? top->findChild<ServerSettingCompV*>("serverSettings") : nullptr;
    }
    QQuickItem* control(const char* name) const { return form()->findChild<QQuickItem*>(name); }
    // Puts a home screen on the stack in place of everything, as the application does after a sign-in.
    void replaceStackWith(const QString& url) {
        QQmlExpression replace(qmlContext(stack()), stack(),
                               QStringLiteral("stack.replace(null, \"%1\", { navigator: stack })").arg(url));
        replace.evaluate();
        QVERIFY2(!replace.hasError(), qPrintable(replace.error().toString()));
    }
    void tap(QQuickItem* item) {
        QVERIFY(item && item->isVisible());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    void type(const char* field, const QString& text) {
        QQuickItem* f = control(field);
        QVERIFY(f);
        f->forceActiveFocus();
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_window, Qt::Key_Delete);
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
        QCOMPARE(f->property("text").toString(), text);
    }
    // Starts the application; a size is set before its first frame, as a window manager would.
    void start(QSize size = {}) {
        m_app = std::make_unique<Ambrelix>();
        QVERIFY(m_app->start());
        m_window = qobject_cast<QQuickWindow*>(m_app->engine().rootObjects().value(0));
        QVERIFY(m_window);
        if (size.isValid())
            m_window->resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QTRY_VERIFY(form() && form()->window());
    }
    QQuickItem* windowOf(MyPopUpContainer* p) const {
        return p ? p->findChild<QQuickItem*>("alertWindow") : nullptr;
    }
    bool showAlert(const QString& message, const QString& title) {
        QVariant shown;
        QMetaObject::invokeMethod(m_window, "showAlert", Q_RETURN_ARG(QVariant, shown), Q_ARG(QVariant, message),
                                  Q_ARG(QVariant, title));
        return shown.toBool();
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        m = SpectrumModel::getInstance();
    }

    void init() {
        bus::EventBus::instance().reset();
        BaseCommand::resetRequestTables();
        QFile::remove(m_dir.filePath("settings.ini"));
        LocalStore::instance().setFileName(m_dir.filePath("settings.ini"));
        m->setIsLogin(false);
        m->setDeviceType(QString());
    }

    void cleanup() {
        ActionContentComp::endApplication() = [] { QCoreApplication::quit(); };
        m_app.reset();
        m_window = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // On the desktop the window first fills most of the available screen; it opens again where and as
    // large as it was left.
    void opensWhereItWasLeft() {
        start();
        const QRect available = m_window->screen()->availableGeometry();
        QCOMPARE(m_window->geometry(), WindowPlacement::initial(available, std::nullopt));
        QVERIFY(m_window->width() > available.width() * 8 / 10);
        const QRect left(available.x() + 20, available.y() + 10, available.width() / 2 + 50,
                         std::max(400, available.height() / 2 + 100));
        m_window->setGeometry(left);
        QTRY_COMPARE(m_window->geometry(), left);
        ActionContentComp::endApplication() = [] {};
        QVERIFY(!m_window->close());
        QTRY_VERIFY(m_window->close());
        cleanup();
        start();
        QCOMPARE(m_window->geometry(), left);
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
        start(size);
        QTRY_VERIFY(!m->deviceType().isEmpty());
        QTEST(m->deviceType(), "expected");
    }

    // Decided again on every appearance of the sign-in screen.
    void decidedOnEveryAppearance() {
        start(QSize(1280, 800));
        QTRY_COMPARE(m->deviceType(), SpectrumModel::TABLET);
        auto* login = stackTop();
        m_window->resize(412, 860);
        QTRY_COMPARE(login->width(), 412.0);
        // A resize alone decides nothing.
        QCOMPARE(m->deviceType(), SpectrumModel::TABLET);
        replaceStackWith("qrc:/Ambrelix/views/SpectrumAnalyzerHomeViewV.qml");
        QTRY_VERIFY(qobject_cast<HomeViewHelper*>(stackTop()));
        QTRY_VERIFY(!stack()->property("busy").toBool());
        m_window->findChild<ActionContentComp*>("actionContent")->serverConnectionClicked(stackTop());
        QTRY_VERIFY(qobject_cast<LoginView*>(stackTop()));
        QTRY_COMPARE(m->deviceType(), SpectrumModel::PHONE);
    }

    void signInHasTheActionBarSkin() {
        start();
        auto* bar = m_window->findChild<QQuickItem*>("actionBar");
        QVERIFY(bar);
        QCOMPARE(m_window->property("header").value<QQuickItem*>(), bar);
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
        start();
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
        tap(windowOf(p)->findChild<QQuickItem*>("okButton"));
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
        start(QSize(1280, 800));
        type("hostInput", "127.0.0.1");
        type("portInput", QString::number(sim.port()));
        type("userName", simtest::SimServer::User);
        type("pwd", sim.password());
        tap(control("okBtn"));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomeViewHelper*>(stackTop()), 15000);
        auto* home = qobject_cast<HomeViewHelper*>(stackTop());
        QTRY_VERIFY(home->controlsReady());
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
            QVERIFY(!m_window->close()); // refused until the exit path is done
        else if (way == "SIGTERM")
            QCOMPARE(::raise(SIGTERM), 0);
        else
            m_window->findChild<ActionContentComp*>("actionContent")->doExit();
        QTRY_VERIFY(FrequencyChartBase::applicationLeaving());
        QVERIFY(m_window->isVisible());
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
        QVERIFY(m_window->close());
    }

    // A sign-out that fails is shown to the user; the form is no longer busy, and OK stays
    // disabled until Cancel.
    void logoutFaultIsShownAndTheFormIsNotBusy() {
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        start(QSize(1280, 800));
        type("hostInput", "127.0.0.1");
        type("portInput", QString::number(sim.port()));
        type("userName", simtest::SimServer::User);
        type("pwd", sim.password());
        tap(control("okBtn"));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomeViewHelper*>(stackTop()), 15000);
        QTRY_VERIFY(!stack()->property("busy").toBool());
        m_window->findChild<ActionContentComp*>("actionContent")->serverConnectionClicked(stackTop());
        QTRY_VERIFY(form() && form()->window());
        QTRY_VERIFY(!stack()->property("busy").toBool());
        // Only the password changes: a sign-out, which cannot reach the stopped server.
        sim.stop();
        type("pwd", "another-password");
        tap(control("okBtn"));
        QTRY_COMPARE_WITH_TIMEOUT(MyPopUpContainer::openPopUps().size(), 1, 15000);
        MyPopUpContainer* p = MyPopUpContainer::openPopUps().first();
        QCOMPARE(p->titleText(), QString("LogoutCommand"));
        QVERIFY2(p->containText().startsWith("Error: "), qPrintable(p->containText()));
        QTRY_VERIFY(windowOf(p) && windowOf(p)->isVisible());
        QVERIFY(!form()->busy());
        QVERIFY(!control("busyIndicator")->isVisible());
        QVERIFY(!form()->okBtnEnabled());
        tap(windowOf(p)->findChild<QQuickItem*>("okButton"));
        QVERIFY(MyPopUpContainer::openPopUps().isEmpty());
        tap(control("cancelBtn"));
        QTRY_VERIFY(form()->okBtnEnabled());
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
