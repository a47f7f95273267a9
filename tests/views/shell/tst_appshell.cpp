// The application shell's navigation decisions, from the outcomes the screens report.
#include "AppShell.h"
#include "Ambrelix.h"
#include "model/SpectrumModel.h"
#include "views/HomeViewHelper.h"
#include "views/LoginView.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

// Table rows set the shared model's sign-in flag and device type, call one AppShell method and
// compare the signals it emits, folded into a single string, with the expected decision. No window
// or QML is loaded for those rows, so navigation is judged by the signals alone. The alert tests
// build a real Ambrelix application instead and look at the presenter it registers. The model is a
// process-wide singleton, so a row has to set the values it depends on before it calls the shell.
class TstAppShell : public QObject {
    Q_OBJECT

    SpectrumModel* m = nullptr;

    // Which signal the shell emitted and with what: "push <url>", "replace <url>", "return", or "".
    static QString decision(QSignalSpy& push, QSignalSpy& replace, QSignalSpy& back, QQuickItem* home) {
        // All emissions are joined, grouped by kind and not by time, so a second, unwanted signal
        // makes the string differ from a single expected decision. No emission at all gives the
        // empty string, which is what rows such as "menu over sign-in" expect.
        QStringList seen;
        for (const auto& args : push)
            seen << "push " + args.value(0).toUrl().toString();
        for (const auto& args : replace)
            seen << "replace " + args.value(0).toUrl().toString();
        // The item carried by the signal is compared by address: going back to anything but the
        // row's home item reads "return elsewhere" and matches no row.
        for (const auto& args : back)
            seen << (args.value(0).value<QQuickItem*>() == home ? QString("return") : QString("return elsewhere"));
        return seen.join(", ");
    }

private slots:
    void initTestCase() { m = SpectrumModel::getInstance(); }

    void outcomes_data() {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("topView");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("homeAlive");
        QTest::addColumn<QString>("deviceType");
        QTest::addColumn<QString>("expected");
        const QString signInUrl = AppShell::SIGN_IN_SCREEN.toString();
        const QString tablet = "replace " + AppShell::HOME_TABLET.toString();
        const QString phone = "replace " + AppShell::HOME_PHONE.toString();
        QTest::newRow("start") << "start" << "" << false << false << SpectrumModel::TABLET << "push " + signInUrl;
        QTest::newRow("menu over home") << "menu" << "home" << true << true << SpectrumModel::TABLET
                                        << "push " + signInUrl;
        QTest::newRow("menu over sign-in") << "menu" << "login" << true << true << SpectrumModel::TABLET << "";
        QTest::newRow("menu over nothing") << "menu" << "" << false << false << SpectrumModel::PHONE
                                           << "push " + signInUrl;
        QTest::newRow("signed in, tablet, old home alive")
            << "signedIn" << "login" << true << true << SpectrumModel::TABLET << tablet;
        QTest::newRow("signed in, phone") << "signedIn" << "login" << true << false << SpectrumModel::PHONE << phone;
        QTest::newRow("closed, home alive") << "closed" << "login" << true << true << SpectrumModel::PHONE << "return";
        QTest::newRow("closed, no home") << "closed" << "login" << true << false << SpectrumModel::TABLET << tablet;
        QTest::newRow("closed, signed out") << "closed" << "login" << false << true << SpectrumModel::TABLET << "";
    }
    void outcomes() {
        QFETCH(QString, outcome);
        QFETCH(QString, topView);
        QFETCH(bool, signedIn);
        QFETCH(bool, homeAlive);
        QFETCH(QString, deviceType);
        m->setIsLogin(signedIn);
        m->setDeviceType(deviceType);
        // Held by a local so that the home item ends with the row. It is declared before the shell
        // and therefore outlives it.
        std::unique_ptr<HomeViewHelper> home(homeAlive ? new HomeViewHelper : nullptr);
        LoginView login;
        QQuickItem* top = topView == "home" ? static_cast<QQuickItem*>(home.get())
                          : topView == "login" ? static_cast<QQuickItem*>(&login)
                                               : nullptr;
        AppShell shell;
        // A spy records from its construction on, so all three must exist before the outcome is
        // triggered.
        QSignalSpy push(&shell, &AppShell::pushScreen);
        QSignalSpy replace(&shell, &AppShell::replaceStackWith);
        QSignalSpy back(&shell, &AppShell::returnTo);
        if (outcome == "start")
            shell.start();
        else if (outcome == "menu")
            shell.serverConnectionRequested(top);
        else if (outcome == "signedIn")
            shell.signedIn();
        else
            shell.signInClosed();
        QTEST(decision(push, replace, back, home.get()), "expected");
        m->setIsLogin(false);
    }

    // The application presents a command's alert through a signal that its window connects to the
    // window's showAlert(message, title), whether that function types its parameters or not, and is
    // harmless when no window listens.
    void alertGoesToTheWindow_data() {
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<QString>("expected");
        // The Connections object sits in a property because QtObject has no default property to
        // take child objects.
        const QByteArray listens =
            "property AmbrelixApplication application\n"
            "property Connections alerts: Connections {\n"
            " target: application\n"
            " function onAlertRequested(message, title) { showAlert(message, title) } }\n";
        QTest::newRow("untyped") << listens +
                                        "function showAlert(message, title) { shown = title + '|' + message }"
                                 << "LogoutCommand|Error: null";
        QTest::newRow("typed")
            << listens +
                   "function showAlert(message: string, title: string) { shown = title + '|' + message }"
            << "LogoutCommand|Error: null";
        QTest::newRow("none") << QByteArray() << "";
    }
    void alertGoesToTheWindow() {
        QFETCH(QByteArray, function);
        Ambrelix app;
        QCOMPARE(AlertPresenter::current(), static_cast<AlertPresenter*>(&app));
        // In the "none" row the root declares no "application" property, so no initial value is
        // passed for it.
        if (!function.isEmpty())
            app.engine().setInitialProperties({{"application", QVariant::fromValue(&app)}});
        app.engine().loadData("import QtQml\nimport Ambrelix\nQtObject { property string shown\n " +
                              function + " }");
        QObject* root = app.engine().rootObjects().value(0);
        QVERIFY(root);
        // The message comes first and the title second, while the QML function joins them the
        // other way round: "LogoutCommand|Error: null". Without a listener "shown" keeps its empty
        // default.
        AlertPresenter::current()->showAlert("Error: null", "LogoutCommand");
        QTEST(root->property("shown").toString(), "expected");
    }

    // The inner scope destroys the application before the check, so a presenter pointer left
    // behind would be seen here as non-null.
    void alertPresenterEndsWithTheApplication() {
        { Ambrelix app; }
        QVERIFY(!AlertPresenter::current());
    }
};

QTEST_MAIN(TstAppShell)
#include "tst_appshell.moc"
