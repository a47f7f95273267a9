// The sign-in screen driven as a user drives it: real QML, real keychain, the simulated server.
#include "Ambrelix.h"
#include "SimServer.h"
#include "TestCertificates.h"
#include "bus/EventBus.h"
#include "business/SpectrumDelegate.h"
#include "commands/BaseCommand.h"
#include "components/actionContent/ActionContentComp.h"
#include "components/actionContent/ServerSettingCompV.h"
#include "events/getData/StartMonitoringEvent.h"
#include "events/getData/StopMonitoringEvent.h"
#include "events/security/LogoutEvent.h"
#include "events/security/UserAuthenticateEvent.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"
#include "storage/SecretStore.h"
#include "views/HomeViewHelper.h"
#include "views/LoginView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using storage::LocalStore;
using storage::SecretStore;

namespace {

// The keychain answers later; these wait for its answer, bounded in time.
SecretStore::ReadResult readSecret() {
    std::optional<SecretStore::ReadResult> got;
    QObject context;
    SpectrumModel::secretStore().read(SpectrumModel::PASSWORD_KEY, &context,
                                      [&](const SecretStore::ReadResult& r) { got = r; });
    (void)QTest::qWaitFor([&] { return got.has_value(); }, 15000);
    return got.value_or(SecretStore::ReadResult{});
}
SecretStore::Outcome answerOf(void (*start)(QObject*, SecretStore::Done)) {
    std::optional<SecretStore::Outcome> got;
    QObject context;
    start(&context, [&](const SecretStore::Answer& a) { got = a.outcome; });
    (void)QTest::qWaitFor([&] { return got.has_value(); }, 15000);
    return got.value_or(SecretStore::Outcome::Unavailable);
}
SecretStore::Outcome removeSecret() {
    return answerOf([](QObject* c, SecretStore::Done d) {
        SpectrumModel::secretStore().remove(SpectrumModel::PASSWORD_KEY, c, std::move(d));
    });
}

// Records what went over the bus, in order.
struct BusLog {
    QStringList seen;
    QList<qint64> at;
    QElapsedTimer clock;
    BusLog() {
        clock.start();
        for (const QString& t :
             {StopMonitoringEvent::EVENT_STOP_MONITORING, QString("serverChanged"), LogoutEvent::LOGOUT,
              LogoutEvent::SUCCESS, UserAuthenticateEvent::USER_AUTHENTICATE, QString("stopMonitorSuccess"),
              QString("startMonitorSuccess")}) {
            bus::EventBus::instance().addEventListener(t, [this](const bus::EventPtr& e) {
                QString entry = e->type();
                if (auto* s = dynamic_cast<StopMonitoringEvent*>(e.get()))
                    entry += ":" + s->ip;
                if (auto* u = dynamic_cast<UserAuthenticateEvent*>(e.get()))
                    entry += ":" + u->username + "/" + u->password;
                seen << entry;
                at << clock.elapsed();
            });
        }
    }
    qint64 timeOf(const QString& prefix) const {
        for (int i = 0; i < seen.size(); ++i)
            if (seen[i].startsWith(prefix))
                return at[i];
        return -1;
    }
};

} // namespace

class TstSignIn : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Ambrelix> m_app;
    QQuickWindow* m_window = nullptr;
    SpectrumModel* m = nullptr;

    QQuickItem* stackTop() const {
        auto* stack = m_window->findChild<QQuickItem*>("viewStack");
        return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    }
    ServerSettingCompV* form() const {
        QQuickItem* top = stackTop();
        return top ? top->findChild<ServerSettingCompV*>("serverSettings") : nullptr;
    }
    QQuickItem* control(const char* name) const { return form()->findChild<QQuickItem*>(name); }

    // Replaces a field's text by typing, as a user does.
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
    void tap(QQuickItem* item) {
        QVERIFY(item && item->isVisible());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    void tap(const char* name) { tap(control(name)); }
    void setChecked(const char* name, bool on) {
        if (control(name)->property("checked").toBool() != on)
            tap(name);
        QCOMPARE(control(name)->property("checked").toBool(), on);
    }
    QString disp() const { return form()->disp(); }
    void fillIn(const simtest::SimServer& sim, const QString& user, const QString& password, bool remember) {
        type("hostInput", "127.0.0.1");
        type("portInput", QString::number(sim.port()));
        type("userName", user);
        type("pwd", password);
        setChecked("savePwd", remember);
    }
    QString expectedHome() const {
        return m->deviceType() == SpectrumModel::TABLET ? "SpectrumAnalyzerHomeView"
                                                        : "SpectrumAnalyzerHomeViewV";
    }
    void signIn(const simtest::SimServer& sim, bool remember = true) {
        fillIn(sim, simtest::SimServer::User, sim.password(), remember);
        tap("okBtn");
        QTRY_COMPARE_WITH_TIMEOUT(stackTop()->objectName(), expectedHome(), 15000);
        QVERIFY(m->isLogin());
    }
    // Opens the sign-in screen again from the action-bar menu.
    void openSignInFromMenu() {
        auto* menu = m_window->findChild<ActionContentComp*>("actionContent");
        QVERIFY(menu);
        menu->serverConnectionClicked(stackTop());
        QTRY_VERIFY(qobject_cast<LoginView*>(stackTop()) && form() && form()->window());
        // Taps land only once the push transition is over.
        QTRY_VERIFY(!m_window->findChild<QQuickItem*>("viewStack")->property("busy").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(form()->okBtnEnabled(), 15000);
    }
    // Switches line A on and starts its monitor at the server in force.
    void startLineA(const QString& ip) {
        m->modemAOption()->setIp(ip);
        m->modemAOption()->setIsTurnOn(true);
        bool started = false;
        auto id = bus::EventBus::instance().addEventListener("startMonitorSuccess",
                                                             [&](const bus::EventPtr&) { started = true; });
        bus::EventBus::instance().dispatchEvent(
            std::make_shared<StartMonitoringEvent>(ip, SpectrumAnalysisProfile(573, 633, 6, 120), 60, 0));
        QTRY_VERIFY_WITH_TIMEOUT(started, 10000);
        bus::EventBus::instance().removeEventListener(id);
    }
    QString iniText() const {
        QFile f(m_dir.filePath("settings.ini"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        m = SpectrumModel::getInstance();
        if (removeSecret() != SecretStore::Outcome::Ok)
            QFAIL("No Secret Service: run the tests through scripts/test.sh (or scripts/with-keyring.sh).");
    }

    void init() {
        bus::EventBus::instance().reset();
        BaseCommand::resetRequestTables();
        QFile::remove(m_dir.filePath("settings.ini"));
        LocalStore::instance().setFileName(m_dir.filePath("settings.ini"));
        SpectrumModel::secretStore().remove(SpectrumModel::PASSWORD_KEY);
        m->setIsLogin(false);
        for (ModemOptionsVO* line : {m->modemAOption(), m->modemBOption()}) {
            line->setIsTurnOn(false);
            line->setIp("");
        }
        m->setUserName("");
        m->setPassword("");
        m->setPort("");
        m_app = std::make_unique<Ambrelix>();
        QVERIFY(m_app->start());
        m_window = qobject_cast<QQuickWindow*>(m_app->engine().rootObjects().value(0));
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QTRY_VERIFY(form() && form()->window());
        // OK is enabled once the keychain has answered.
        QTRY_VERIFY_WITH_TIMEOUT(form()->okBtnEnabled(), 15000);
    }

    void cleanup() {
        m_app.reset();
        m_window = nullptr;
    }

    void emptyHostAsksForOne() {
        type("hostInput", "");
        tap("okBtn");
        QCOMPARE(disp(), QString("Please enter Host."));
        QVERIFY(form()->okBtnEnabled());
    }

    void serverDownIsReported() {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString port = QString::number(probe.serverPort());
        probe.close();
        type("hostInput", "127.0.0.1");
        type("portInput", port);
        QList<ServerSettingCompV::FormState> states;
        connect(form(), &ServerSettingCompV::formStateChanged, this, [&] { states << form()->formState(); });
        tap("okBtn");
        QTRY_COMPARE_WITH_TIMEOUT(disp(),
                                  QString("Server connection failed. Make sure Host and Port are correct and "
                                          "the server is running."),
                                  10000);
        QVERIFY(form()->okBtnEnabled());
        QCOMPARE(states, (QList<ServerSettingCompV::FormState>{ServerSettingCompV::FormState::Checking,
                                                               ServerSettingCompV::FormState::Editing}));
        QCOMPARE(form()->serverURL(), "http://127.0.0.1:" + port + "/ambrelix/status");
    }

    // A certificate the device does not trust is refused, never waved through; trusted, it signs in.
    void untrustedCertificateIsASecurityError() {
        testsupport::TestCertificates certificates;
        QVERIFY2(certificates.create(), qPrintable(certificates.errorString()));
        simtest::SimServer sim;
        QVERIFY2(sim.startTls(certificates), qPrintable(sim.errorString()));
        fillIn(sim, simtest::SimServer::User, sim.password(), false);
        setChecked("httpsBox", true);
        tap("okBtn");
        QTRY_COMPARE_WITH_TIMEOUT(disp(), QString("Security Error!"), 10000);
        QVERIFY(form()->okBtnEnabled());
        QVERIFY(form()->serverURL().startsWith("https://127.0.0.1:"));

        const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = original;
        trusting.addCaCertificate(certificates.caCertificate());
        QSslConfiguration::setDefaultConfiguration(trusting);
        tap("okBtn");
        QTRY_COMPARE_WITH_TIMEOUT(stackTop()->objectName(), expectedHome(), 15000);
        QSslConfiguration::setDefaultConfiguration(original);
        m->setIsHttps(false);
    }

    void wrongCredentialsAreRefusedAndSettingsStillWritten() {
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        fillIn(sim, simtest::SimServer::User, "not-the-password", true);
        tap("okBtn");
        QTRY_COMPARE_WITH_TIMEOUT(disp(), QString("Login failed. Please check Username and Password."),
                                  15000);
        QVERIFY(form()->okBtnEnabled());
        QVERIFY(!m->isLogin());
        QCOMPARE(LocalStore::instance().text("host").value_or("?"), QString("127.0.0.1"));
        QCOMPARE(readSecret().secret,
                 QString("not-the-password"));
        QVERIFY(qobject_cast<LoginView*>(stackTop()));
    }

    void successGoesHomeAndRemembersWithoutPlainPassword() {
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        signIn(sim, true);
        QVERIFY(!iniText().contains(sim.password()));
        QVERIFY(iniText().contains("127.0.0.1"));
        QCOMPARE(readSecret().secret, sim.password());

        // OK again with nothing changed: straight back to the same home screen, no request at all
        // (the server is gone, so any request would fail).
        HomeViewHelper* home = HomeViewHelper::current();
        QVERIFY(home);
        openSignInFromMenu();
        sim.stop();
        QSignalSpy states(form(), &ServerSettingCompV::formStateChanged);
        tap("okBtn");
        QTRY_COMPARE(stackTop(), static_cast<QQuickItem*>(home));
        QCOMPARE(states.count(), 0);
        QVERIFY(m->isLogin());
    }

    void rememberOffClearsStoredSettingsAndKeychain() {
        LocalStore::instance().setValue("host", "old.example");
        SpectrumModel::secretStore().write(SpectrumModel::PASSWORD_KEY, "old-secret");
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        signIn(sim, false);
        auto& store = LocalStore::instance();
        QCOMPARE(store.text("host").value_or("?"), QString(""));
        QCOMPARE(store.text("port").value_or("?"), QString(""));
        QCOMPARE(store.boolean("isHttps").value_or(true), false);
        QCOMPARE(store.record("loginObject")->value("userName").toString(), QString(""));
        QCOMPARE(int(readSecret().outcome),
                 int(SecretStore::Outcome::NotFound));
    }

    void onlyPasswordChangedSignsOutThenInWithoutStatusCheck() {
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        signIn(sim);
        startLineA("10.20.30.40");
        openSignInFromMenu();
        BusLog log;
        QList<ServerSettingCompV::FormState> states;
        ServerSettingCompV* f = form();
        connect(f, &ServerSettingCompV::formStateChanged, this, [&states, f] { states << f->formState(); });
        // The same password with spaces around it: changed for the form, trimmed when sent.
        type("pwd", "  " + sim.password() + "  ");
        type("userName", "  tester  ");
        tap("okBtn");
        QTRY_COMPARE_WITH_TIMEOUT(stackTop()->objectName(), expectedHome(), 15000);
        const QStringList expected{"stopMonitoring:10.20.30.40", "serverChanged", "logout", "logoutSuccess",
                                   "UserAuthenticate:tester/" + sim.password()};
        QStringList relevant;
        for (const QString& s : log.seen)
            if (!s.startsWith("stopMonitorSuccess"))
                relevant << s;
        QCOMPARE(relevant, expected);
        QVERIFY(log.timeOf("UserAuthenticate") - log.timeOf("logoutSuccess") >= 190);
        QVERIFY(states.contains(ServerSettingCompV::FormState::SigningOut));
        QVERIFY(states.contains(ServerSettingCompV::FormState::SigningIn));
        QVERIFY(!states.contains(ServerSettingCompV::FormState::Checking));
        QVERIFY(!m->modemAOption()->isTurnOn());
        // The user name is stored as typed.
        QCOMPARE(LocalStore::instance().record("loginObject")->value("userName").toString(),
                 QString("  tester  "));
    }

    void onlyPortChangedStopsAtOldServerAndSignsInAtNew() {
        simtest::SimServer oldSim, newSim;
        QVERIFY2(oldSim.start(), qPrintable(oldSim.errorString()));
        newSim.setPasswordSource(simtest::SimServer::PasswordSource::Environment);
        QVERIFY2(newSim.start(), qPrintable(newSim.errorString()));
        signIn(oldSim);
        startLineA("10.20.30.41");
        openSignInFromMenu();
        BusLog log;
        type("portInput", QString::number(newSim.port()));
        type("pwd", newSim.password());
        tap("okBtn");
        QTRY_COMPARE_WITH_TIMEOUT(stackTop()->objectName(), expectedHome(), 15000);
        QVERIFY(log.seen.contains("stopMonitoring:10.20.30.41"));
        // The stop was answered, so it reached the old server before the strategy was replaced.
        QTRY_VERIFY_WITH_TIMEOUT(log.seen.contains("stopMonitorSuccess"), 10000);
        QVERIFY(!log.seen.contains("logout"));
        QVERIFY(m->isLogin());
        QCOMPARE(m->port(), QString::number(newSim.port()));
    }

    void exitStopsRunningLinesAndEndsHalfASecondLater() {
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        signIn(sim);
        startLineA("10.20.30.42");
        bool ended = false;
        QElapsedTimer clock;
        qint64 endedAt = -1;
        auto previous = ActionContentComp::endApplication();
        ActionContentComp::endApplication() = [&] {
            ended = true;
            endedAt = clock.elapsed();
        };
        auto* menu = m_window->findChild<ActionContentComp*>("actionContent");
        clock.start();
        menu->doExit();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 3000);
        ActionContentComp::endApplication() = previous;
        QVERIFY2(endedAt >= 490, qPrintable(QString::number(endedAt)));
        // The monitor is gone at the server: a fetch for the address is refused.
        struct Probe : BaseCommand {
            QString code;
            void fault(const RemoteFault& f) override { code = f.fault ? f.fault->faultCode : "none"; }
            void resultHandler(const RemoteResult&) override { code = "result"; }
        };
        auto probe = std::make_shared<Probe>();
        SpectrumDelegate(probe).fetchAnalysisData("10.20.30.42", 1);
        QTRY_VERIFY_WITH_TIMEOUT(!probe->code.isEmpty(), 10000);
        QCOMPARE(probe->code, QString("Application.SpectrumAnalyzer.NotMonitoring"));
    }
};

QTEST_MAIN(TstSignIn)
#include "tst_signin.moc"
