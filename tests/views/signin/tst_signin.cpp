// The sign-in screen driven as a user drives it: real QML, real keychain, the simulated server.
#include "Ambrelix.h"
#include "KeychainWaits.h"
#include "RecordedReplyServer.h"
#include "RunningApp.h"
#include "SimServer.h"
#include "TestCertificates.h"
#include "bus/EventBus.h"
#include "business/ExtraCertificateAuthorities.h"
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
#include "utils/AlertPresenter.h"
#include "views/HomeViewHelper.h"
#include "views/LoginView.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using storage::LocalStore;
using storage::SecretStore;

using testsupport::answerOf;
using testsupport::readSecret;
using testsupport::removeSecret;

namespace {

// Records what went over the bus, in order.
struct BusLog {
    // The two lists grow together: at[i] is the time in milliseconds, counted from construction,
    // at which seen[i] was recorded.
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
    // Finds the first entry that begins with the prefix, so payloads need not be known. A short
    // prefix can match more than one type: "logout" also fits "logoutSuccess". The result is -1
    // when nothing matches.
    qint64 timeOf(const QString& prefix) const {
        for (int i = 0; i < seen.size(); ++i)
            if (seen[i].startsWith(prefix))
                return at[i];
        return -1;
    }
};

// Keeps the alerts that would have been shown.
struct AlertLog : AlertPresenter {
    QList<QPair<QString, QString>> shown; // message, title
    void showAlert(const QString& message, const QString& title) override { shown.append({message, title}); }
};

// Counts the key presses of one key that reach an item.
struct KeyProbe : QObject {
    Qt::Key key;
    int presses = 0;
    explicit KeyProbe(Qt::Key k) : key(k) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == key)
            ++presses;
        // Returning false lets the event travel on to the item, so watching a key does not change
        // what the field does with it.
        return false;
    }
};

// A server that takes connections and never answers: a check against it stays in flight.
struct SilentServer {
    QTcpServer server;
    QList<QTcpSocket*> connections;
    bool listen() {
        // No port is named, so the system picks a free one; port() is meaningful once this has
        // succeeded.
        if (!server.listen(QHostAddress::LocalHost))
            return false;
        // One signal may stand for several waiting connections, hence the loop. The sockets remain
        // children of the server, and the list merely refers to them; its size tells how many
        // requests were begun.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* s = server.nextPendingConnection())
                connections << s;
        });
        return true;
    }
    QString port() const { return QString::number(server.serverPort()); }
};

// A text item draws `text` as it stands: as wide as the font draws every character of it, tags
// included (read as markup, the tags would vanish and the rest be bold or an image).
bool drawnAsItStands(const QQuickItem* item) {
    const QString text = item->property("text").toString();
    // For "<b>Bad</b>" the plain width covers ten characters, while markup would leave three to
    // draw. That difference is far beyond the tolerance of two pixels, which is there for rounding
    // in the layout.
    const qreal asItStands = QFontMetricsF(item->property("font").value<QFont>()).horizontalAdvance(text);
    return std::abs(item->implicitWidth() - asItStands) < 2;
}

// Answers the status request with a reason phrase of its own choosing.
struct ReasonPhraseServer {
    QTcpServer server;
    QByteArray statusLine;
    bool listen() {
        // The status line is read when a request comes in, so a test can set it at any time before
        // it submits the form.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* s = server.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // The first bytes to arrive are answered without being parsed. The zero
                    // content length ends the reply, and disconnectFromHost() still sends what is
                    // waiting to be written before it closes.
                    s->readAll();
                    s->write(statusLine + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    s->disconnectFromHost();
                });
        });
        return server.listen(QHostAddress::LocalHost);
    }
};

} // namespace

// Each test runs against a freshly started application: init() empties the settings, the stored
// password and the model, then starts the program, and cleanup() stops it again. The helpers type
// and tap in the real window, signIn() takes the form through to the home screen, and
// openSignInFromMenu() brings a new form up over it. Replies come through the event loop, so
// network results are polled with the QTRY macros, while results the form gives at once are
// compared directly. The model outlives the application, which is why state set on it is put back.
class TstSignIn : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    testsupport::RunningApp m_ui;
    // Shared with the running application, so a value set here is seen by the form, and what the
    // form enters can be read back.
    SpectrumModel* m = nullptr;

    QQuickWindow* window() const { return m_ui.window(); }
    QQuickItem* stackTop() const { return m_ui.stackTop(); }
    ServerSettingCompV* form() const { return m_ui.form(); }
    // Looked up anew on each call, because opening the sign-in screen again brings another form
    // with controls of its own. An unknown name gives null.
    QQuickItem* control(const char* name) const { return form()->findChild<QQuickItem*>(name); }

    // Replaces a field's text by typing, as a user does.
    void type(const char* field, const QString& text) { m_ui.typeInto(field, text); }
    void tap(QQuickItem* item) { m_ui.tap(item); }
    void tap(const char* name) { tap(control(name)); }
    // A tap toggles the box, so it is sent only when the state differs from the wanted one. The
    // comparison afterwards shows that the tap landed.
    void setChecked(const char* name, bool on) {
        if (control(name)->property("checked").toBool() != on)
            tap(name);
        QCOMPARE(control(name)->property("checked").toBool(), on);
    }
    QString disp() const { return form()->disp(); }
    // Expects the sign-in form on top of the stack. The HTTPS box is left as it is, so a test that
    // needs TLS sets it separately.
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
    // Needs a form whose OK button is enabled and a simulated server that is already running. When
    // it succeeds, the home screen is on top, the model says signed in and the home controls are
    // ready for use.
    void signIn(const simtest::SimServer& sim, bool remember = true) {
        fillIn(sim, simtest::SimServer::User, sim.password(), remember);
        tap("okBtn");
        // The status check and the login both have to be answered before the stack changes, so the
        // top item is polled for up to 15 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(stackTop()->objectName(), expectedHome(), 15000);
        QVERIFY(m->isLogin());
        // The home screen puts fresh line options in place once its controls exist.
        QTRY_VERIFY(HomeViewHelper::current() && HomeViewHelper::current()->controlsReady());
    }
    // Opens the sign-in screen again from the action-bar menu.
    void openSignInFromMenu() {
        auto* menu = window()->findChild<ActionContentComp*>("actionContent");
        QVERIFY(menu);
        // The item on top is handed over with the request, since the shell decides by it: over a
        // sign-in screen a menu request does nothing.
        menu->serverConnectionClicked(stackTop());
        // The new screen must be on top, have created its form, and that form must be attached to
        // a window; without the window the taps that follow would have no place to go.
        QTRY_VERIFY(qobject_cast<LoginView*>(stackTop()) && form() && form()->window());
        // Taps land only once the push transition is over.
        QTRY_VERIFY(!window()->findChild<QQuickItem*>("viewStack")->property("busy").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(form()->okBtnEnabled(), 15000);
    }
    // Switches line A on and starts its monitor at the server in force.
    void startLineA(const QString& ip) {
        // Meant to be called after signIn(), as starting a monitor is a request to the server. The
        // address and the switched-on flag are what a later server change uses to stop the line.
        m->modemAOption()->setIp(ip);
        m->modemAOption()->setIsTurnOn(true);
        bool started = false;
        // Registered before the start event is dispatched, so the answer cannot slip by however
        // soon it comes.
        auto id = bus::EventBus::instance().addEventListener("startMonitorSuccess",
                                                             [&](const bus::EventPtr&) { started = true; });
        bus::EventBus::instance().dispatchEvent(
            std::make_shared<StartMonitoringEvent>(ip, SpectrumAnalysisProfile(573, 633, 6, 120), 60, 0));
        QTRY_VERIFY_WITH_TIMEOUT(started, 10000);
        bus::EventBus::instance().removeEventListener(id);
    }
    QQuickItem* scroller() const { return stackTop()->findChild<QQuickItem*>("loginScroller"); }
    // Visible and running are both required, and a missing indicator counts as not shown.
    bool busyIndicatorShown() const {
        auto* b = control("busyIndicator");
        return b && b->isVisible() && b->property("running").toBool();
    }
    // Starts the application as the user does and waits for its form to be ready.
    void startApp() {
        // A failed check inside start() leaves only that function. The test's failure flag is
        // therefore looked at before form() is dereferenced, as there may be no form.
        m_ui.start();
        if (QTest::currentTestFailed())
            return;
        // OK is enabled once the keychain has answered.
        QTRY_VERIFY_WITH_TIMEOUT(form()->okBtnEnabled(), 15000);
    }
    // The raw file text is returned so that a test can search it for a password under whatever
    // key. An unreadable file gives an empty string, so a "does not contain" check needs a
    // "contains" check beside it.
    QString iniText() const {
        QFile f(m_dir.filePath("settings.ini"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    // Test mode moves the standard paths away from the user's own files. Removing the password
    // doubles as a probe of the keychain: a failure in initTestCase() makes Qt Test skip the test
    // functions instead of letting each one run into its timeout.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        m = SpectrumModel::getInstance();
        if (removeSecret() != SecretStore::Outcome::Ok)
            QFAIL("No Secret Service: run the tests through scripts/test.sh (or scripts/with-keyring.sh).");
    }

    // The stores and the model are emptied before the application starts, because the form takes
    // its first values from them. Anything left by the previous test would otherwise appear in the
    // fields, and a line still switched on would be stopped at the next server change.
    void init() {
        testsupport::RunningApp::resetState(m_dir);
        SpectrumModel::secretStore().remove(SpectrumModel::PASSWORD_KEY);
        for (ModemOptionsVO* line : {m->modemAOption(), m->modemBOption()}) {
            line->setIsTurnOn(false);
            line->setIp("");
        }
        m->setUserName("");
        m->setPassword("");
        m->setPort("");
        m->setIsHttps(false);
        startApp();
    }

    // Qt Test calls this after a failed test too, so an authority added by a test that ended early
    // does not stay trusted for the next one.
    void cleanup() {
        ExtraCertificateAuthorities::clear();
        m_ui.stop();
    }

    // The form refuses an empty host without going to the network, so the message can be compared
    // right after the tap.
    void emptyHostAsksForOne() {
        type("hostInput", "");
        tap("okBtn");
        QCOMPARE(disp(), QString("Please enter Host."));
        QVERIFY(form()->okBtnEnabled());
    }

    void serverDownIsReported() {
        // Listening and closing again yields a port number that was free a moment ago, so a
        // connection to it is refused at once instead of timing out.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString port = QString::number(probe.serverPort());
        probe.close();
        type("hostInput", "127.0.0.1");
        type("portInput", port);
        QList<ServerSettingCompV::FormState> states;
        // Collects the state after each change, so the comparison below also catches an extra step
        // in between: one check, then back to editing.
        connect(form(), &ServerSettingCompV::formStateChanged, this, [&] { states << form()->formState(); });
        tap("okBtn");
        QTRY_COMPARE_WITH_TIMEOUT(disp(),
                                  QString("Server connection failed. Make sure Host and Port are correct and "
                                          "the server is running."),
                                  10000);
        QVERIFY(form()->okBtnEnabled());
        QCOMPARE(states, (QList<ServerSettingCompV::FormState>{ServerSettingCompV::FormState::Checking,
                                                               ServerSettingCompV::FormState::Editing}));
        // The scheme follows the HTTPS box, which init() has left off.
        QCOMPARE(form()->serverURL(), "http://127.0.0.1:" + port + "/ambrelix/status");
        // The cause below the headline, shown; it goes with the next status.
        QCOMPARE(form()->causeLine(),
                 "127.0.0.1 refused the connection on port " + port + ": nothing listens there.");
        QCOMPARE(control("causeLine")->property("text").toString(), form()->causeLine());
        QVERIFY(control("causeLine")->isVisible());
        // At the window's default size the form is taller than the view: the status and its cause
        // are scrolled into sight.
        QQuickItem* cause = control("causeLine");
        // Positions are taken relative to the scroller, so they shift as its content moves. The
        // bottom edge of the cause must lie within the view, and the top of the status must not
        // have been pushed out above it.
        QTRY_VERIFY2(
            cause->mapToItem(scroller(), QPointF(0, cause->height())).y() <= scroller()->height(),
            qPrintable(QString::number(cause->mapToItem(scroller(), QPointF(0, cause->height())).y())));
        QVERIFY(control("disp")->mapToItem(scroller(), QPointF(0, 0)).y() >= 0);
        type("hostInput", "");
        tap("okBtn");
        QCOMPARE(disp(), QString("Please enter Host."));
        QCOMPARE(form()->causeLine(), QString());
        QVERIFY(!control("causeLine")->isVisible());
    }

    // A certificate the device does not trust is refused, never waved through; trusted, it signs in.
    void untrustedCertificateIsASecurityError() {
        // Declared before the server that uses them, so the certificates are destroyed after it.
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
        // Computed here independently of the form: 32 digest bytes as upper-case hex pairs with
        // colons between them, 95 characters in all. Letter case and separators must match, since
        // the whole sentence is compared.
        const QString fingerprint =
            QString::fromLatin1(certificates.serverCertificate(testsupport::TestCertificates::Server::Signed)
                                    .digest(QCryptographicHash::Sha256)
                                    .toHex(':')
                                    .toUpper());
        QCOMPARE(form()->causeLine(),
                 "The server's certificate is issued by an unknown authority (Throw-away test CA). "
                 "SHA-256 fingerprint: " +
                     fingerprint);
        // Shown as it stands, only with break chances after the fingerprint's colons.
        QCOMPARE(control("causeLine")->property("text").toString().remove(QChar(0x200B)),
                 form()->causeLine());

        // Trusted for the run (what --ca-file does), the status check and the sign-in both pass.
        ExtraCertificateAuthorities::add({certificates.caCertificate()});
        // Nothing in the form has changed since the refusal; the added authority is the one
        // difference between the two attempts.
        tap("okBtn");
        QTRY_COMPARE_WITH_TIMEOUT(stackTop()->objectName(), expectedHome(), 15000);
        ExtraCertificateAuthorities::clear();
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
        // The "?" stands for a missing key, which makes it distinguishable from a key that was
        // stored with an empty text.
        QCOMPARE(LocalStore::instance().text("host").value_or("?"), QString("127.0.0.1"));
        // The host and the password are stored although the login was refused, so remembering does
        // not wait for the server to accept them.
        QCOMPARE(readSecret().secret, QString("not-the-password"));
        QVERIFY(qobject_cast<LoginView*>(stackTop()));
    }

    // Every failed sign-in keeps the headline; under it the cause, unless it was the credentials.
    // The server answers the status check and then, for the connect ping or for the login itself,
    // what the row gives.
    void signInFailureSaysWhy_data() {
        using testsupport::ScriptedReply;
        // Chooses which request gets the row's reply: true for the login itself, false for the
        // ping that goes before it.
        QTest::addColumn<bool>("atLogin");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("cause");
        const QByteArray page = "<html><body><h1>Welcome</h1></body></html>";
        // This is the row with an empty cause: for refused credentials the headline already says
        // what is wrong.
        QTest::newRow("wrong password")
            << true << ScriptedReply::fixture("fault-invalid-login.amf") << QString();
        QTest::newRow("HTML page") << false
                                   << ScriptedReply::amf(page).withContentType("text/html; charset=utf-8")
                                   << "The server answered with an HTML page, not AMF.";
        QTest::newRow("plain text") << true
                                    << ScriptedReply::amf("Service Unavailable").withContentType("text/plain")
                                    << "The server answered with plain text, not AMF.";
        QTest::newRow("HTTP 500") << false << ScriptedReply::httpStatus(500, page)
                                  << "The server answered HTTP 500 Internal Server Error.";
        // The length is given because the data begins with a zero byte, at which a plain C string
        // would end. The first two bytes read as version 7, so the reader stops at byte 2, before
        // the letters matter.
        QTest::newRow("garbage") << true << ScriptedReply::amf(QByteArray("\x00\x07garbage", 9))
                                 << "The reply is not valid AMF (unsupported packet version 7 at byte 2).";
        // A valid acknowledgement cut after 27 bytes: the reader runs out exactly at the cut, and
        // the message names that position.
        QTest::newRow("truncated AMF")
            << true << ScriptedReply::amf(ScriptedReply::fixture("login-ack-small.amf").body.left(27))
            << "The reply is not valid AMF (truncated at byte 27).";
        // The delay of 1.5 seconds lets the empty reply arrive well after the request, yet far
        // inside the 15 seconds the test waits.
        QTest::newRow("empty reply, late")
            << false << ScriptedReply::amf(QByteArray()).withDelay(1500) << "The server's reply is empty.";
        // The header announces 10 GiB while the body is a single byte, so the refusal has to come
        // from the announced length and not from counting received data.
        QTest::newRow("oversized") << true
                                   << ScriptedReply::amf("x").withHeader("Content-Length", "10737418240")
                                   << "The reply is larger than the limit of 64 MiB.";
        QTest::newRow("another server fault")
            << false << ScriptedReply::fixture("fault-duplicate-session.amf")
            << "The server answered with the fault Server.Processing.DuplicateSessionDetected: Duplicate "
               "HTTP-based FlexSession error: A request for FlexClient "
               "'D65DAFB2-309E-A3CE-21B3-BFC467E6A65F' "
               "arrived over a new FlexSession 'node088uqvde6jy2p1nywza1l108it12', but FlexClient is already "
               "associated with  FlexSession 'node017wy5p50s9phqbchm2h5iq26011', therefore it cannot be "
               "associated with the new session.";
    }
    void signInFailureSaysWhy() {
        QFETCH(bool, atLogin);
        QFETCH(testsupport::ScriptedReply, reply);
        QFETCH(QString, cause);
        testsupport::RecordedReplyServer server;
        QVERIFY(server.listenPlain());
        // Counts POST requests for the login rows. With atLogin true the first POST, the ping, is
        // acknowledged and the next one gets the row's reply. With atLogin false the condition
        // stops before the counter, and the ping itself gets the row's reply.
        int posts = 0;
        server.setChooser([&](const testsupport::RecordedRequest& request,
                              int) -> std::optional<testsupport::ScriptedReply> {
            // The status check is the GET request. It is answered well in every row, so the
            // failure under test comes from a later step.
            if (request.method == "GET")
                return testsupport::ScriptedReply::amf("up").withContentType("text/plain");
            if (atLogin && posts++ == 0)
                return testsupport::ScriptedReply::fixture("ping-ack-small.amf");
            return reply;
        });
        type("hostInput", "127.0.0.1");
        type("portInput", QString::number(server.serverPort()));
        type("userName", "tech");
        type("pwd", "secret");
        tap("okBtn");
        QTRY_COMPARE_WITH_TIMEOUT(disp(), QString("Login failed. Please check Username and Password."),
                                  15000);
        QCOMPARE(form()->causeLine(), cause);
        // An empty cause must hide the line, not merely leave it blank.
        QCOMPARE(control("causeLine")->isVisible(), !cause.isEmpty());
        QVERIFY(form()->okBtnEnabled());
        QVERIFY(!m->isLogin());
    }

    // Words from outside (a reason phrase, the keychain's or the store's notice) may hold markup:
    // each line of the form shows it as it stands, neither bold nor an image.
    void outsideWordsAreShownAsTheyAre() {
        const QByteArray marked = "<b>Bad</b> <img src=\"http://127.0.0.1:9/x.png\">";
        ReasonPhraseServer status;
        status.statusLine = "HTTP/1.1 400 " + marked;
        QVERIFY(status.listen());
        type("hostInput", "127.0.0.1");
        type("portInput", QString::number(status.server.serverPort()));
        tap("okBtn");
        // The phrase is searched for inside the cause, as the form may put words of its own around
        // it. Finding the tags in the text shows they were not stripped; how they are drawn is
        // checked next.
        QTRY_VERIFY_WITH_TIMEOUT(form()->causeLine().contains(QString::fromLatin1(marked)), 10000);
        QVERIFY2(drawnAsItStands(control("causeLine")), qPrintable(form()->causeLine()));
        QVERIFY(drawnAsItStands(control("disp")));

        // The notices are set directly on the model and the form has to follow at once, since
        // visibility and width are checked without waiting.
        for (const char* name : {"credentialNotice", "storedSettingsNotice"}) {
            if (QByteArray(name) == "credentialNotice")
                m->setCredentialStoreNotice("The password cannot be remembered on this device: " + marked);
            else
                m->setStoredSettingsNotice("Not used: the stored value of \u201c" + marked +
                                           "\u201d holds a NUL character.");
            QVERIFY(control(name)->isVisible());
            QVERIFY2(drawnAsItStands(control(name)), name);
        }
        // The model outlives this form, so the notices are taken back before the next test starts.
        m->setCredentialStoreNotice(QString());
        m->setStoredSettingsNotice(QString());
    }

    void successGoesHomeAndRemembersWithoutPlainPassword() {
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        signIn(sim, true);
        // The password must be absent while the host is present; the second check proves that the
        // settings were written and the file could be read.
        QVERIFY(!iniText().contains(sim.password()));
        QVERIFY(iniText().contains("127.0.0.1"));
        QCOMPARE(readSecret().secret, sim.password());

        // OK again with nothing changed: straight back to the same home screen, no request at all
        // (the server is gone, so any request would fail).
        HomeViewHelper* home = HomeViewHelper::current();
        // The address is kept so that the return can be shown to reach this very item and not a
        // newly built home screen.
        QVERIFY(home);
        openSignInFromMenu();
        sim.stop();
        // The spy starts when the form is already idle. A count of zero therefore means that this
        // OK began no check, no sign-out and no sign-in.
        QSignalSpy states(form(), &ServerSettingCompV::formStateChanged);
        tap("okBtn");
        QTRY_COMPARE(stackTop(), static_cast<QQuickItem*>(home));
        QCOMPARE(states.count(), 0);
        QVERIFY(m->isLogin());
    }

    void rememberOffClearsStoredSettingsAndKeychain() {
        // Old values are planted first, so the empty ones found afterwards prove that they were
        // cleared and not simply absent from the start.
        LocalStore::instance().setValue("host", "old.example");
        SpectrumModel::secretStore().write(SpectrumModel::PASSWORD_KEY, "old-secret");
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        signIn(sim, false);
        auto& store = LocalStore::instance();
        // The keys stay in the store with empty values instead of being removed, and the "?"
        // fallback would reveal a missing one. For isHttps the fallback is true, so there too a
        // missing key fails the comparison.
        QCOMPARE(store.text("host").value_or("?"), QString(""));
        QCOMPARE(store.text("port").value_or("?"), QString(""));
        QCOMPARE(store.boolean("isHttps").value_or(true), false);
        QCOMPARE(store.record("loginObject")->value("userName").toString(), QString(""));
        QCOMPARE(int(readSecret().outcome), int(SecretStore::Outcome::NotFound));
    }

    void onlyPasswordChangedSignsOutThenInWithoutStatusCheck() {
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        signIn(sim);
        // With a line running, the sign-out has a monitor to stop first; the address reappears in
        // the expected event list.
        startLineA("10.20.30.40");
        openSignInFromMenu();
        // Created after the first sign-in, so the events of that one are not in the list.
        BusLog log;
        QList<ServerSettingCompV::FormState> states;
        ServerSettingCompV* f = form();
        connect(f, &ServerSettingCompV::formStateChanged, this, [&states, f] { states << f->formState(); });
        // The same password with spaces around it: changed for the form, trimmed when sent.
        type("pwd", "  " + sim.password() + "  ");
        type("userName", "  tester  ");
        tap("okBtn");
        QTRY_COMPARE_WITH_TIMEOUT(stackTop()->objectName(), expectedHome(), 15000);
        // The order matters: the line is stopped while the old session still stands, then the user
        // is logged out, and the new login goes out last, with both names trimmed of spaces.
        const QStringList expected{"stopMonitoring:10.20.30.40", "serverChanged", "logout", "logoutSuccess",
                                   "UserAuthenticate:tester/" + sim.password()};
        // The answer to the stop request comes back at a time of its own, so it is left out before
        // the order is compared.
        QStringList relevant;
        for (const QString& s : log.seen)
            if (!s.startsWith("stopMonitorSuccess"))
                relevant << s;
        QCOMPARE(relevant, expected);
        // The new login must not follow the logout's answer immediately: at least 190 ms have to
        // lie between them. Both entries are known to exist from the comparison above, so neither
        // time is -1.
        QVERIFY(log.timeOf("UserAuthenticate") - log.timeOf("logoutSuccess") >= 190);
        QVERIFY(states.contains(ServerSettingCompV::FormState::SigningOut));
        QVERIFY(states.contains(ServerSettingCompV::FormState::SigningIn));
        // Host and port are the same, so the form goes straight to signing out without asking for
        // the server's status again.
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
        // The port field changes while the host stays, which is enough to make it another server.
        // The password is replaced because the second simulator has one of its own.
        type("portInput", QString::number(newSim.port()));
        type("pwd", newSim.password());
        tap("okBtn");
        QTRY_COMPARE_WITH_TIMEOUT(stackTop()->objectName(), expectedHome(), 15000);
        QVERIFY(log.seen.contains("stopMonitoring:10.20.30.41"));
        // The stop was answered, so it reached the old server before the strategy was replaced.
        QTRY_VERIFY_WITH_TIMEOUT(log.seen.contains("stopMonitorSuccess"), 10000);
        // Unlike a change of password alone, a change of server dispatches no logout event; the
        // form goes on to sign in at the new server.
        QVERIFY(!log.seen.contains("logout"));
        QVERIFY(m->isLogin());
        QCOMPARE(m->port(), QString::number(newSim.port()));
    }

    // Letters and numbers above 65535 never get into the port field; what is left is a port.
    void portFieldTakesOnlyPorts() {
        QQuickItem* port = control("portInput");
        type("portInput", "");
        // Sent one key at a time, so each keystroke is accepted or dropped by itself: "a", "-" and
        // "x" disappear and "8080" remains.
        for (const char c : QByteArray("8a0-80x"))
            QTest::keyClick(window(), c);
        QCOMPARE(port->property("text").toString(), QString("8080"));
        type("portInput", "");
        // The fifth 9 would make 99999, which is above 65535, so that key is dropped and the four
        // digits before it stay.
        for (const char c : QByteArray("99999"))
            QTest::keyClick(window(), c);
        QCOMPARE(port->property("text").toString(), QString("9999"));
        // The model holds the same text as the field, so a rejected key does not get past the
        // field into the model either.
        QCOMPARE(m->port(), QString("9999"));
        QVERIFY(port->property("inputMethodHints").toInt() & Qt::ImhDigitsOnly);
        QVERIFY(control("portHint")->isVisible());
        QVERIFY(control("portHint")->property("text").toString().contains("65535"));
    }

    // A host that makes no address still gets past the form: the request cannot go out, the busy
    // indicator stops at once, OK stays disabled until Cancel.
    void unableToSendRequestIsNoDeadEnd() {
        // The space makes the host unusable in a URL, but the text is not empty, so it passes the
        // check that asks for a host.
        type("hostInput", "bad host");
        type("portInput", "8080");
        tap("okBtn");
        // Compared without waiting, because the request fails before anything is sent.
        QCOMPARE(disp(), QString("Unable to send request."));
        QVERIFY2(form()->causeLine().contains("\u201cbad host\u201d is not a host name or address"),
                 qPrintable(form()->causeLine()));
        QVERIFY(control("causeLine")->isVisible());
        QVERIFY(!form()->okBtnEnabled());
        QVERIFY(!form()->busy());
        QVERIFY(!busyIndicatorShown());
        QVERIFY(control("hostInput")->isEnabled());
        // Cancel is the way out of this state: it enables OK again, clears both lines and, as
        // nobody is signed in, leaves the sign-in screen where it is.
        tap("cancelBtn");
        QVERIFY(form()->okBtnEnabled());
        QCOMPARE(disp(), QString());
        QCOMPARE(form()->causeLine(), QString());
        QVERIFY(!control("causeLine")->isVisible());
        QVERIFY(qobject_cast<LoginView*>(stackTop()));
    }

    void enterSubmitsFromEveryFieldOnce_data() {
        QTest::addColumn<QString>("field");
        for (const char* f : {"hostInput", "portInput", "userName", "pwd"})
            QTest::newRow(f) << QString(f);
    }
    void enterSubmitsFromEveryFieldOnce() {
        QFETCH(QString, field);
        // A server that does not answer holds the form in its checking state, so the repeated
        // submissions below meet a check that is still running.
        SilentServer silent;
        QVERIFY(silent.listen());
        type("hostInput", "127.0.0.1");
        type("portInput", silent.port());
        control(qPrintable(field))->forceActiveFocus();
        QTest::keyClick(window(), Qt::Key_Return);
        QCOMPARE(form()->formState(), ServerSettingCompV::FormState::Checking);
        QVERIFY(busyIndicatorShown());
        // While the check runs OK is disabled: neither Enter nor the form's OK starts another.
        QTest::keyClick(window(), Qt::Key_Return);
        QTest::keyClick(window(), Qt::Key_Enter);
        // Calls the form directly, past the disabled button, so the form itself has to turn the
        // second request away.
        form()->ok();
        QTRY_COMPARE(silent.connections.size(), 1);
        // The first connection has been seen; this pause gives a second one time to arrive, which
        // the repeated count would then show.
        QTest::qWait(200);
        QCOMPARE(silent.connections.size(), 1);
        QVERIFY(form()->statusCheck().running());
        // Cancel has to stop the check itself as well as restore the button, or its late outcome
        // could still reach the form.
        tap("cancelBtn");
        QVERIFY(!form()->statusCheck().running());
        QVERIFY(form()->okBtnEnabled());
    }

    // A focused button is pressed by Enter, Return and Space alike; on a focused check box Space
    // toggles it and Enter signs in, as from every field.
    void keysPressAFocusedControl_data() {
        QTest::addColumn<int>("key");
        // Tells what the key does on a check box. The two buttons react the same way to all three
        // keys.
        QTest::addColumn<bool>("toggles");
        QTest::newRow("Return") << int(Qt::Key_Return) << false;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << false;
        QTest::newRow("Space") << int(Qt::Key_Space) << true;
    }
    void keysPressAFocusedControl() {
        QFETCH(int, key);
        QFETCH(bool, toggles);
        // An empty host makes each press visible without a server: OK writes "Please enter Host."
        // and Cancel clears it again.
        type("hostInput", "");
        control("okBtn")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window(), Qt::Key(key));
        QCOMPARE(disp(), QString("Please enter Host."));
        control("cancelBtn")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window(), Qt::Key(key));
        QCOMPARE(disp(), QString());
        for (const char* box : {"httpsBox", "savePwd"}) {
            const bool was = control(box)->property("checked").toBool();
            control(box)->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(window(), Qt::Key(key));
            QCOMPARE(control(box)->property("checked").toBool(), toggles ? !was : was);
            // Enter on the box submits the form, which shows the message about the host. Space
            // merely toggles it, so the status stays empty.
            QCOMPARE(disp(), toggles ? QString() : QString("Please enter Host."));
            // Clears the message, so the next box starts with an empty status and its result
            // cannot be mistaken for this one's.
            control("cancelBtn")->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(window(), Qt::Key_Space);
        }
        // init() set HTTPS to off and Space toggled the box once, so the model now holds true for
        // Space and false for the other two keys.
        QCOMPARE(m->isHttps(), toggles);
        m->setIsHttps(false);
    }

    // Tab walks every control in order, and each one shows that it has the focus.
    void tabReachesEveryControlWithAVisibleRing() {
        // The host field is the starting point and so is missing from the list; the first Tab must
        // lead to the port.
        control("hostInput")->forceActiveFocus(Qt::TabFocusReason);
        const QStringList order{"portInput", "httpsBox", "userName", "pwd", "savePwd", "cancelBtn", "okBtn"};
        for (const QString& name : order) {
            QTest::keyClick(window(), Qt::Key_Tab);
            QQuickItem* focused = window()->activeFocusItem();
            QVERIFY(focused);
            QCOMPARE(focused->objectName(), name);
            // Controls show focus in one of two ways: those with a "focusRing" child make it
            // visible, while the others draw the border of their background two pixels wide.
            if (auto* ring = focused->findChild<QQuickItem*>("focusRing"))
                QVERIFY2(ring->isVisible(), qPrintable(name));
            else
                QCOMPARE(focused->property("background")
                             .value<QQuickItem*>()
                             ->property("border")
                             .value<QObject*>()
                             ->property("width")
                             .toInt(),
                         2);
        }
        // Only the focused control is ringed.
        for (const char* name : {"httpsBox", "savePwd", "cancelBtn"})
            QVERIFY2(!control(name)->findChild<QQuickItem*>("focusRing")->isVisible(), name);
    }

    // A tap into a field that is in sight does not move the form: the text goes where the finger was.
    void firstTapIntoAFieldDoesNotScroll_data() {
        QTest::addColumn<QString>("field");
        for (const char* f : {"hostInput", "portInput", "userName", "pwd"})
            QTest::newRow(f) << QString(f);
    }
    void firstTapIntoAFieldDoesNotScroll() {
        QFETCH(QString, field);
        QQuickItem* flick = scroller();
        QVERIFY(flick);
        // Shown at the window's default size the form is taller than the view.
        QVERIFY(flick->property("contentHeight").toReal() > flick->height());
        QCOMPARE(flick->property("contentY").toReal(), 0.0);
        QQuickItem* f = control(qPrintable(field));
        // The position in the window is noted before the click and compared afterwards, which
        // catches a shift of the form by other means than contentY.
        const QPointF centre = f->mapToScene(QPointF(f->width() / 2, f->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
        QVERIFY(f->hasActiveFocus());
        // Leaves time for a scroll that would start only after the focus change has been handled.
        QTest::qWait(50);
        QCOMPARE(flick->property("contentY").toReal(), 0.0);
        QCOMPARE(f->mapToScene(QPointF(f->width() / 2, f->height() / 2)), centre);
    }

    // A field out of sight is still brought into view when it gets the focus.
    void aFieldOutOfSightIsScrolledTo() {
        window()->resize(1024, 360);
        QQuickItem* flick = scroller();
        // The resize takes effect through the event loop, and the scroller gets less than the
        // window's 360 pixels. Below 320 it is known to have followed.
        QTRY_VERIFY(flick->height() < 320);
        control("pwd")->forceActiveFocus(Qt::TabFocusReason);
        QQuickItem* pwd = control("pwd");
        // Measured relative to the scroller after the focus change: the lower edge of the field
        // must lie within the visible height, and contentY must have left zero.
        const QPointF bottom = pwd->mapToItem(flick, QPointF(0, pwd->height()));
        QVERIFY(flick->property("contentY").toReal() > 0);
        QVERIFY2(bottom.y() <= flick->height(), qPrintable(QString::number(bottom.y())));
    }

    void escapeClosesTheMenu() {
        auto* menuButton = window()->findChild<QQuickItem*>("menuButton");
        QObject* dropDown = window()->findChild<QObject*>("dropDown");
        QVERIFY(menuButton && dropDown);
        tap(menuButton);
        // Opening and closing are both polled, so the test does not depend on how long the
        // drop-down takes for either.
        QTRY_VERIFY(dropDown->property("opened").toBool());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!dropDown->property("visible").toBool());
    }

    void titleStaysClearOfTheMenuButton_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("phone 412 x 860") << QSize(412, 860);
        QTest::newRow("narrow 320 x 640") << QSize(320, 640);
        QTest::newRow("tablet 1024 x 700") << QSize(1024, 700);
    }
    void titleStaysClearOfTheMenuButton() {
        QFETCH(QSize, size);
        window()->resize(size);
        auto* menuButton = window()->findChild<QQuickItem*>("menuButton");
        QQuickItem* title = nullptr;
        // The lookup is part of the polled condition and so is repeated on each try, until the
        // title exists.
        QTRY_VERIFY((title = window()->findChild<QQuickItem*>("loginTitle")) != nullptr);
        QTRY_COMPARE(window()->width(), size.width());
        // The action bar has laid out at the new width: the menu button sits at its right end.
        QTRY_VERIFY(menuButton->mapToScene(QPointF(menuButton->width(), 0)).x() <= size.width());
        QTRY_VERIFY(menuButton->mapToScene(QPointF(menuButton->width(), 0)).x() >= size.width() - 16);
        QTest::qWait(50);
        QVERIFY(title->width() > 0);
        const qreal titleRight = title->mapToScene(QPointF(title->width(), 0)).x();
        // The drawn text can be wider than the item that holds it, so its own right edge is worked
        // out from contentWidth. Both edges must end before the menu button begins.
        const qreal textRight = title->mapToScene(QPointF(title->property("contentWidth").toReal(), 0)).x();
        const qreal menuLeft = menuButton->mapToScene(QPointF(0, 0)).x();
        QVERIFY2(titleRight <= menuLeft && textRight <= menuLeft,
                 qPrintable(QString("title ends at %1 (text %2), menu starts at %3")
                                .arg(titleRight)
                                .arg(textRight)
                                .arg(menuLeft)));
        // Wide enough, the whole title shows.
        if (size.width() >= 1024)
            QVERIFY(!title->property("truncated").toBool());
    }

    void cancelBeforeSignInKeepsTheScreen() {
        type("hostInput", "");
        tap("okBtn");
        QCOMPARE(disp(), QString("Please enter Host."));
        tap("cancelBtn");
        QVERIFY(qobject_cast<LoginView*>(stackTop()));
        QVERIFY(form()->okBtnEnabled());
        QCOMPARE(disp(), QString());
        QVERIFY(!m->isLogin());
        // Cancel during a check ends it: no status comes in afterwards.
        SilentServer silent;
        // The check stays in flight here, so Cancel is tapped while a request is really pending.
        QVERIFY(silent.listen());
        type("hostInput", "127.0.0.1");
        type("portInput", silent.port());
        tap("okBtn");
        QVERIFY(form()->busy());
        tap("cancelBtn");
        QVERIFY(!form()->busy());
        QVERIFY(form()->okBtnEnabled());
        // Time for an outcome of the cancelled check to arrive; an empty status afterwards shows
        // that none was reported.
        QTest::qWait(300);
        QCOMPARE(disp(), QString());
        QVERIFY(qobject_cast<LoginView*>(stackTop()));
    }

    void cancelWhileSignedInGoesBackHome() {
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        signIn(sim);
        HomeViewHelper* home = HomeViewHelper::current();
        QVERIFY(home);
        openSignInFromMenu();
        BusLog log;
        // An edit that is not submitted must have no effect: Cancel returns to the same home item,
        // the user stays signed in, and none of the recorded events goes over the bus.
        type("hostInput", "changed.example");
        tap("cancelBtn");
        QTRY_COMPARE(stackTop(), static_cast<QQuickItem*>(home));
        QVERIFY(m->isLogin());
        QVERIFY(log.seen.isEmpty());
    }

    // A sign-out the server does not answer: the alert of the logout command; OK stays disabled.
    void logoutFaultIsAlerted() {
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        signIn(sim);
        openSignInFromMenu();
        AlertLog alerts;
        // The log takes the application's place as the current presenter, so the alert is recorded
        // and can be read instead of being shown in the window.
        AlertPresenter::setCurrent(&alerts);
        // The server goes away before OK, so the sign-out that a changed password calls for cannot
        // succeed.
        sim.stop();
        type("pwd", "another-password");
        tap("okBtn");
        QTRY_COMPARE_WITH_TIMEOUT(alerts.shown.size(), 1, 15000);
        AlertPresenter::setCurrent(&m_ui.app());
        QCOMPARE(alerts.shown[0].second, QString("LogoutCommand"));
        QVERIFY2(alerts.shown[0].first.startsWith("Error: "), qPrintable(alerts.shown[0].first));
        // The prefix alone is not enough: some description of the failure has to follow it.
        QVERIFY(alerts.shown[0].first.size() > QString("Error: ").size());
        QVERIFY(!form()->okBtnEnabled());
        // The model counts the user as signed out even though the server did not confirm it.
        QVERIFY(!m->isLogin());
        QVERIFY(qobject_cast<LoginView*>(stackTop()));
    }

    // The Back key never reaches the sign-in screen's controls, first or opened over the home screen.
    void backKeyIsSwallowed() {
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        // The first round uses the form shown at the start, the second the one opened over the
        // home screen, where a Back key getting through could pop the stack.
        for (int round = 0; round < 2; ++round) {
            QQuickItem* host = control("hostInput");
            host->forceActiveFocus();
            // The letter is the counter-check: if its press did not arrive either, a zero for the
            // Back key would prove nothing.
            KeyProbe back(Qt::Key_Back), letter(Qt::Key_X);
            host->installEventFilter(&back);
            host->installEventFilter(&letter);
            const int depth = window()->findChild<QQuickItem*>("viewStack")->property("depth").toInt();
            QTest::keyClick(window(), Qt::Key_Back);
            QTest::keyClick(window(), Qt::Key_X);
            // The probe sees keys that reach the field; the Back key is not among them.
            QCOMPARE(letter.presses, 1);
            QCOMPARE(back.presses, 0);
            QCOMPARE(window()->findChild<QQuickItem*>("viewStack")->property("depth").toInt(), depth);
            QVERIFY(qobject_cast<LoginView*>(stackTop()));
            // The probes are locals of this round, and the host field of the next round belongs to
            // another form.
            host->removeEventFilter(&back);
            host->removeEventFilter(&letter);
            if (round == 0) {
                signIn(sim);
                openSignInFromMenu();
            }
        }
    }

    // Launch settings fill the first form over the stored ones, once; the stored password is not
    // offered to another host.
    void launchSettingsPrefillTheFirstFormOnce() {
        auto& store = LocalStore::instance();
        store.setValue("host", "stored.example");
        store.setValue("port", "1111");
        store.setRecord("loginObject", {{"userName", "stored-user"}});
        // Waits for the keychain's answer, so the password is really stored before the application
        // starts again and asks for it.
        QCOMPARE(answerOf([](QObject* c, SecretStore::Done d) {
                     SpectrumModel::secretStore().write(SpectrumModel::PASSWORD_KEY, "stored-secret", c,
                                                        std::move(d));
                 }),
                 SecretStore::Outcome::Ok);
        // init() has already started an application with empty settings. It is stopped so that the
        // next start reads the values prepared here.
        m_ui.stop();
        SpectrumModel::StartupPrefill prefill;
        prefill.host = "127.0.0.1";
        prefill.port = "2222";
        prefill.isHttps = true;
        // Has to be set before the start, as the first form takes it up then. The user name is
        // left unset, which is why the stored one shows up below.
        m->setStartupPrefill(prefill);
        startApp();
        QCOMPARE(control("hostInput")->property("text").toString(), QString("127.0.0.1"));
        QCOMPARE(control("portInput")->property("text").toString(), QString("2222"));
        QVERIFY(control("httpsBox")->property("checked").toBool());
        QCOMPARE(control("userName")->property("text").toString(), QString("stored-user"));
        QCOMPARE(control("pwd")->property("text").toString(), QString());
        // The next form shows what is stored.
        m_ui.stop();
        // Everything is stored a second time, so what the second form shows does not depend on
        // what the first one left behind.
        store.setValue("host", "stored.example");
        store.setValue("port", "1111");
        store.setValue("isHttps", false);
        store.setRecord("loginObject", {{"userName", "stored-user"}});
        QCOMPARE(answerOf([](QObject* c, SecretStore::Done d) {
                     SpectrumModel::secretStore().write(SpectrumModel::PASSWORD_KEY, "stored-secret", c,
                                                        std::move(d));
                 }),
                 SecretStore::Outcome::Ok);
        startApp();
        QCOMPARE(control("hostInput")->property("text").toString(), QString("stored.example"));
        QCOMPARE(control("portInput")->property("text").toString(), QString("1111"));
        // With the launch settings used up, host and port are the stored ones again, and the
        // password that was withheld before is offered.
        QCOMPARE(control("pwd")->property("text").toString(), QString("stored-secret"));
    }

    // The remembered password is offered only when the command line names the remembered host, port
    // and user (or leaves them out).
    void launchSettingsKeepThePasswordOnlyForTheRememberedLogin_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("all the same") << "stored.example"
                                      << "1111"
                                      << "stored-user"
                                      << "stored-secret";
        QTest::newRow("only the port given, the same") << ""
                                                       << "1111"
                                                       << ""
                                                       << "stored-secret";
        QTest::newRow("another port") << "stored.example"
                                      << "2222"
                                      << "stored-user"
                                      << "";
        QTest::newRow("only another port given") << ""
                                                 << "2222"
                                                 << ""
                                                 << "";
        QTest::newRow("another user") << "stored.example"
                                      << "1111"
                                      << "other-user"
                                      << "";
        QTest::newRow("another host") << "other.example"
                                      << "1111"
                                      << "stored-user"
                                      << "";
    }
    void launchSettingsKeepThePasswordOnlyForTheRememberedLogin() {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, user);
        QFETCH(QString, password);
        auto& store = LocalStore::instance();
        store.setValue("host", "stored.example");
        store.setValue("port", "1111");
        store.setRecord("loginObject", {{"userName", "stored-user"}});
        QCOMPARE(answerOf([](QObject* c, SecretStore::Done d) {
                     SpectrumModel::secretStore().write(SpectrumModel::PASSWORD_KEY, "stored-secret", c,
                                                        std::move(d));
                 }),
                 SecretStore::Outcome::Ok);
        m_ui.stop();
        SpectrumModel::StartupPrefill prefill;
        // An empty cell means the option was not given at all, so the field of the prefill stays
        // unset instead of holding an empty text.
        if (!host.isEmpty())
            prefill.host = host;
        if (!port.isEmpty())
            prefill.port = port;
        if (!user.isEmpty())
            prefill.userName = user;
        m->setStartupPrefill(prefill);
        startApp();
        // Where no port was given, the stored 1111 must appear; a given port replaces it.
        QCOMPARE(control("portInput")->property("text").toString(), port.isEmpty() ? QString("1111") : port);
        QCOMPARE(control("pwd")->property("text").toString(), password);
    }

    // The keyboard starts in the first empty field once the stored settings are in.
    void keyboardStartsInTheFirstEmptyField_data() {
        // No row stores a password, so once the other three fields are filled the focus ends up in
        // the password field.
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("focused");
        QTest::newRow("nothing stored") << ""
                                        << ""
                                        << ""
                                        << "hostInput";
        QTest::newRow("host stored") << "stored.example"
                                     << ""
                                     << ""
                                     << "portInput";
        QTest::newRow("host and port") << "stored.example"
                                       << "1111"
                                       << ""
                                       << "userName";
        QTest::newRow("all but the password") << "stored.example"
                                              << "1111"
                                              << "u"
                                              << "pwd";
    }
    void keyboardStartsInTheFirstEmptyField() {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, user);
        QFETCH(QString, focused);
        m_ui.stop();
        auto& store = LocalStore::instance();
        store.setValue("host", host);
        store.setValue("port", port);
        store.setRecord("loginObject", {{"userName", user}});
        startApp();
        // Polled, because the focus is set after the stored values have arrived and the start
        // alone does not guarantee that.
        QTRY_VERIFY(control(qPrintable(focused))->hasActiveFocus());
    }

    // With a screen reader active (Qt Quick then flags the field as a password edit and withholds its
    // name): the field is a named password text whose text is the mask, never what was typed.
    void passwordFieldUnderAScreenReader() {
        m_ui.stop();
        startApp();
        // As when a screen reader starts after the application.
        QAccessible::setActive(true);
        QQuickItem* pwd = control("pwd");
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(pwd);
        QVERIFY(a11y);
        QCOMPARE(a11y->text(QAccessible::Name), QString("Password"));
        QCOMPARE(a11y->role(), QAccessible::EditableText);
        QVERIFY(a11y->state().passwordEdit);
        pwd->forceActiveFocus();
        QTRY_VERIFY(pwd->hasActiveFocus());
        QVERIFY(a11y->state().focused);
        // Typed key by key through the window, so the accessible view is tested on text entered by
        // a user. The model holds the real password while the interface gives the mask.
        for (const char c : QByteArray("s3cret"))
            QTest::keyClick(window(), c);
        QCOMPARE(m->password(), QString("s3cret"));
        QAccessibleTextInterface* text = a11y->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 6);
        // Six typed characters must come back as six bullets (U+2022), both through the text
        // interface and as the value.
        QCOMPARE(text->text(0, 6), QString(6, QChar(0x2022)));
        QCOMPARE(a11y->text(QAccessible::Value), QString(6, QChar(0x2022)));
        // The other fields keep Qt Quick's view, and their names.
        QCOMPARE(QAccessible::queryAccessibleInterface(control("userName"))->text(QAccessible::Name),
                 QString("User name"));
        m->setPassword("");
        m_ui.stop();
        // The flag applies to the whole process. It is reset after the application has stopped, so
        // the tests that follow run without a screen reader.
        QAccessible::setActive(false);
    }

    // Keys only: the password typed where the keyboard starts, Tab to "Remember", Space ticks it, Enter
    // signs in from there. The password field is named for screen readers.
    void keyboardOnlySignIn() {
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        m_ui.stop();
        auto& store = LocalStore::instance();
        store.setValue("host", "127.0.0.1");
        // With host, port and user stored, the password is the first empty field, so the keyboard
        // starts there and no pointer is needed.
        store.setValue("port", QString::number(sim.port()));
        store.setRecord("loginObject", {{"userName", simtest::SimServer::User}});
        startApp();
        QAccessibleInterface* pwdAccessible = QAccessible::queryAccessibleInterface(control("pwd"));
        QVERIFY(pwdAccessible);
        QCOMPARE(pwdAccessible->text(QAccessible::Name), QString("Password"));
        QTRY_VERIFY(control("pwd")->hasActiveFocus());
        for (const QChar c : sim.password())
            QTest::keyClick(window(), c.toLatin1());
        QCOMPARE(m->password(), sim.password());
        QTest::keyClick(window(), Qt::Key_Tab);
        QVERIFY(control("savePwd")->hasActiveFocus());
        // The state is noted first, so the check holds whichever way the box stood when the form
        // opened.
        const bool remember = form()->savePwd();
        QTest::keyClick(window(), Qt::Key_Space);
        QCOMPARE(form()->savePwd(), !remember);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(stackTop()->objectName(), expectedHome(), 15000);
        QVERIFY(m->isLogin());
    }

    void exitStopsRunningLinesAndEndsHalfASecondLater() {
        simtest::SimServer sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        signIn(sim);
        startLineA("10.20.30.42");
        bool ended = false;
        QElapsedTimer clock;
        qint64 endedAt = -1;
        // endApplication() gives access to the function that ends the program. The test puts its
        // own in place, as the real one would end the test run as well, and keeps the previous one
        // to restore it.
        auto previous = ActionContentComp::endApplication();
        ActionContentComp::endApplication() = [&] {
            ended = true;
            endedAt = clock.elapsed();
        };
        auto* menu = window()->findChild<ActionContentComp*>("actionContent");
        // Started right before the exit, so the recorded time is the delay between the command and
        // the end.
        clock.start();
        menu->doExit();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 3000);
        ActionContentComp::endApplication() = previous;
        // Ten milliseconds are allowed below half a second for timer inaccuracy.
        QVERIFY2(endedAt >= 490, qPrintable(QString::number(endedAt)));
        // The monitor is gone at the server: a fetch for the address is refused.
        struct Probe : BaseCommand {
            // Stays empty until an answer arrives. A result, a fault with a code and a fault
            // without details all set some text, so the wait below ends on any answer and the
            // comparison then tells which it was.
            QString code;
            void fault(const RemoteFault& f) override { code = f.fault ? f.fault->faultCode() : "none"; }
            void resultHandler(const RemoteResult&) override { code = "result"; }
        };
        auto probe = std::make_shared<Probe>();
        // Fetching data for the line's address asks the server itself whether the monitor still
        // exists. Its NotMonitoring fault shows that the stop arrived before the application would
        // have ended.
        SpectrumDelegate(probe).fetchAnalysisData("10.20.30.42", 1);
        QTRY_VERIFY_WITH_TIMEOUT(!probe->code.isEmpty(), 10000);
        QCOMPARE(probe->code, QString("Application.SpectrumAnalyzer.NotMonitoring"));
    }
};

QTEST_MAIN(TstSignIn)
#include "tst_signin.moc"
