// Signing out through the controller: the outcome goes on the bus, a fault to the alert presenter.
#include "ScriptedRemote.h"
#include "bus/EventBus.h"
#include "controller/SpectrumController.h"
#include "events/security/LogoutEvent.h"
#include "utils/AlertPresenter.h"

#include <QTest>

namespace {
// Stores each alert as title, a bar and the message, so one string comparison checks both parts
// and the list size shows how many alerts came.
struct RecordingPresenter : AlertPresenter {
    QStringList shown;
    void showAlert(const QString& message, const QString& title) override { shown << title + "|" + message; }
};
} // namespace

// Each test sends one sign-out, holds the resulting call open and then answers or fails it by
// hand. The result is read in two places: m_events for the outcome on the bus and m_presenter for
// the alert.
class TstLogoutCommand : public QObject {
    Q_OBJECT

    std::unique_ptr<SpectrumController> m_controller;
    std::shared_ptr<ScriptedRemote> m_remote;
    RecordingPresenter m_presenter;
    QStringList m_events;

    // Dispatches the sign-out; the one call it makes waits for the test's answer.
    ScriptedCall logout() {
        bus::EventBus::instance().dispatchEvent(std::make_shared<LogoutEvent>(LogoutEvent::LOGOUT));
        // value(0) gives a default call when nothing was sent, instead of reading past the end of
        // the list.
        return m_remote->calls.value(0);
    }

private slots:
    void init() {
        m_remote = testsupport::wireScriptedCommands(m_controller);
        auto& b = bus::EventBus::instance();
        m_presenter.shown.clear();
        // The presenter is set globally by plain pointer, so cleanup() has to take it back before
        // this object goes away.
        AlertPresenter::setCurrent(&m_presenter);
        m_events.clear();
        for (const QString& t : {LogoutEvent::SUCCESS, LogoutEvent::FAILURE})
            b.addEventListener(t, [this](const bus::EventPtr& e) { m_events << e->type(); });
    }
    void cleanup() { AlertPresenter::setCurrent(nullptr); }

    void answerBecomesOutcomeEvent_data() {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("true") << QVariant(true) << LogoutEvent::SUCCESS;
        QTest::newRow("false") << QVariant(false) << LogoutEvent::FAILURE;
        // An invalid QVariant stands for an answer without a value; it counts as a failure, just
        // like false.
        QTest::newRow("nothing") << QVariant() << LogoutEvent::FAILURE;
    }
    void answerBecomesOutcomeEvent() {
        QFETCH(QVariant, answer);
        logout().answer(answer);
        // If no event came, value(0) is an empty string and the comparison fails cleanly. The size
        // check below then rules out a second outcome.
        QTEST(m_events.value(0), "expected");
        QCOMPARE(m_events.size(), 1);
        // An answer of false is an ordinary outcome, so it raises the failure event but no alert.
        QVERIFY(m_presenter.shown.isEmpty());
    }

    void faultIsShownAsAlert_data() {
        QTest::addColumn<bool>("withRecord");
        QTest::addColumn<QString>("expected");
        QTest::newRow("record") << true
                                << "LogoutCommand|Error: FAULT: faultCode=\"Server.Processing\" "
                                   "faultString=\"string of Server.Processing\" faultDetail=\"detail\"";
        // Without a fault record there is nothing to format, and the message ends in the word
        // null.
        QTest::newRow("no record") << false << "LogoutCommand|Error: null";
    }
    void faultIsShownAsAlert() {
        QFETCH(bool, withRecord);
        QFETCH(QString, expected);
        const ScriptedCall call = logout();
        QCOMPARE(m_remote->calls.size(), 1);
        QCOMPARE(call.operation, QString("logout"));
        if (withRecord)
            call.fail("Server.Processing");
        else
            call.failWithoutRecord();
        QCOMPARE(m_presenter.shown, QStringList{expected});
        // The alert comes first, then the sign-out is reported as ended.
        QCOMPARE(m_events, QStringList{LogoutEvent::FAILURE});
    }

    void faultWithoutPresenterIsHarmless() {
        // Undoes what init() installed, so the fault finds no presenter. The failure event must
        // still go out, or listeners would wait for an end to the sign-out that never comes.
        AlertPresenter::setCurrent(nullptr);
        logout().fail("Server.Processing");
        QVERIFY(m_presenter.shown.isEmpty());
        QCOMPARE(m_events, QStringList{LogoutEvent::FAILURE});
    }
};

QTEST_GUILESS_MAIN(TstLogoutCommand)
#include "tst_logoutcommand.moc"
