// A server that lost the session (restarted, or the session expired) refuses every fetch with
// "Client.Authentication": the client signs in again once with the session's own credentials and
// starts every line that is on again, or ends the lines as failed starts.
#include "ScriptedRemote.h"
#include "bus/EventBus.h"
#include "commands/MonitoringSession.h"
#include "commands/ReLoginCommand.h"
#include "commands/StartMonitoringCommand.h"
#include "controller/SpectrumController.h"
#include "events/ShowAlertEvent.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/FetchFailEvent.h"
#include "events/getData/FetchSuccessEvent.h"
#include "events/getData/MonitoringResultEvent.h"
#include "events/getData/StartMonitoringEvent.h"
#include "events/getData/UpdateProfileEvent.h"
#include "events/security/UserAuthenticateEvent.h"
#include "model/SpectrumModel.h"

#include <QTest>

namespace {
const QString X = "10.0.0.1";
const QString Y = "10.0.0.2";
const QString AUTH = "Client.Authentication";
const QString SESSION_ENDED = "The session has ended. Sign in again from the menu.";
} // namespace

class TstSessionRecovery : public QObject {
    Q_OBJECT

    SpectrumModel* m = nullptr;
    std::unique_ptr<SpectrumController> m_controller;
    std::shared_ptr<ScriptedRemote> m_remote;
    QStringList m_events;

    ModemOptionsVO* line(int i) const { return m->modemOption(i); }
    void run(const std::shared_ptr<bus::Event>& e) { bus::EventBus::instance().dispatchEvent(e); }
    static SpectrumAnalysisProfile profileA() { return SpectrumAnalysisProfile(573, 633, 6, 120); }
    static SpectrumAnalysisProfile profileB() { return SpectrumAnalysisProfile(579, 639, 6, 120); }

    // Answers call i and lets its command go, as the remoting layer does once the outcome is delivered.
    void fail(int i, const QString& code) {
        m_remote->calls[i].fail(code);
        m_remote->calls[i].responder.reset();
    }
    void answer(int i, const QVariant& result) {
        m_remote->calls[i].answer(result);
        m_remote->calls[i].responder.reset();
    }
    QStringList operations() const {
        QStringList out;
        for (const ScriptedCall& c : m_remote->calls)
            out << c.operation + (c.args.isEmpty() ? QString() : ":" + c.args.value(0).toString());
        return out;
    }
    // Both lines on and started through the commands, so the commands know their profiles.
    void runLines(const QString& ipA, const QString& ipB) {
        line(0)->setIp(ipA);
        line(0)->setIsTurnOn(true);
        run(std::make_shared<StartMonitoringEvent>(ipA, profileA(), 60, 0));
        answer(0, true);
        line(1)->setIp(ipB);
        line(1)->setIsTurnOn(true);
        run(std::make_shared<StartMonitoringEvent>(ipB, profileB(), 60, 1));
        if (m_remote->calls.size() > 1)
            answer(1, true);
        QVERIFY(line(0)->monitorSuccess() && line(1)->monitorSuccess());
        m_remote->calls.clear();
        m_events.clear();
    }
    void fetch(int i) { run(std::make_shared<FetchDataEvent>(line(i)->ip(), 57, i)); }

private slots:
    void initTestCase() { m = SpectrumModel::getInstance(); }

    void init() {
        m_remote = testsupport::wireScriptedCommands(m_controller);
        auto& b = bus::EventBus::instance();
        m_events.clear();
        for (const QString& t : {MonitoringResultEvent::SUCCESS, MonitoringResultEvent::FAIL}) {
            b.addEventListener(t, [this](const bus::EventPtr& e) {
                auto* r = static_cast<MonitoringResultEvent*>(e.get());
                m_events << QString("%1:%2%3")
                                .arg(r->type())
                                .arg(r->lineIdx)
                                .arg(r->msg.isEmpty() ? "" : ":" + r->msg);
            });
        }
        b.addEventListener(FetchFailEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            m_events << QString("FetchFail:%1").arg(static_cast<FetchFailEvent*>(e.get())->lineIdx);
        });
        b.addEventListener(FetchSuccessEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            m_events << QString("FetchSuccess:%1").arg(static_cast<FetchSuccessEvent*>(e.get())->lineIdx);
        });
        b.addEventListener(ShowAlertEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            auto* a = static_cast<ShowAlertEvent*>(e.get());
            m_events << "alert:" + a->title + ":" + a->message;
        });
        // The sign-in form's outcome must never be raised by a quiet second login.
        for (const QString& t : {UserAuthenticateEvent::SUCCESS, UserAuthenticateEvent::FAILURE})
            b.addEventListener(t, [this](const bus::EventPtr&) { m_events << "sign-in form outcome"; });
        for (int i = 0; i < 2; ++i) {
            line(i)->setIsTurnOn(false);
            line(i)->setIp("");
            line(i)->setMonitorSuccess(false);
            line(i)->setIsHold(false);
        }
    }

    // Line A's fetch is refused while line B's is still on the wire: the login waits for it, so that
    // its late reply cannot move the channel onto a session the login does not cover.
    void signsInOnceThenStartsEachLineWithItsProfile() {
        runLines(X, Y);
        fetch(0);
        fetch(1);
        QCOMPARE(operations(), (QStringList{"fetchAnalysisData:" + X, "fetchAnalysisData:" + Y}));
        fail(0, AUTH);
        QCOMPARE(m_events, QStringList{"FetchFail:0"});
        // No line is polled while the session is being restored.
        QVERIFY(!line(0)->monitorSuccess() && !line(1)->monitorSuccess());
        QTest::qWait(20);
        QCOMPARE(m_remote->calls.size(), 2);
        fail(1, AUTH);
        QTRY_COMPARE(m_remote->calls.size(), 3);
        QCOMPARE(m_remote->calls[2].operation, QString("loginAgain"));
        // A fetch raised meanwhile is held back, not sent.
        fetch(0);
        QCOMPARE(m_remote->calls.size(), 3);
        answer(2, "success");
        QCOMPARE(operations().mid(3), (QStringList{"startMonitoring:" + X, "startMonitoring:" + Y}));
        QCOMPARE(m_remote->calls[3].args.value(1).toMap().value("minimumFrequency").toInt(), 573);
        QCOMPARE(m_remote->calls[4].args.value(1).toMap().value("minimumFrequency").toInt(), 579);
        answer(3, true);
        answer(4, true);
        QVERIFY(line(0)->monitorSuccess() && line(1)->monitorSuccess());
        QCOMPARE(m_events, (QStringList{"FetchFail:0", "FetchFail:1", "FetchFail:0", "startMonitorSuccess:0",
                                        "startMonitorSuccess:1"}));
    }

    // A line re-profiled since its start comes back with the profile it ran last.
    void aReprofiledLineRestartsWithItsLastProfile() {
        runLines(X, Y);
        run(std::make_shared<UpdateProfileEvent>(X, SpectrumAnalysisProfile(50, 177, 24, 120), 0));
        answer(0, true);
        m_remote->calls.clear();
        fetch(0);
        fail(0, AUTH);
        QTRY_COMPARE(m_remote->calls.size(), 2);
        answer(1, "success");
        QCOMPARE(operations().mid(2), (QStringList{"startMonitoring:" + X, "startMonitoring:" + Y}));
        QCOMPARE(m_remote->calls[2].args.value(1).toMap().value("segmentFrequencySpan").toInt(), 24);
    }

    void twoLinesOnOneModemShareOneStart() {
        runLines(X, X);
        fetch(0);
        fetch(1); // served by line A's fetch: nothing sent
        QCOMPARE(m_remote->calls.size(), 1);
        fail(0, AUTH);
        QTRY_COMPARE(m_remote->calls.size(), 2);
        answer(1, "success");
        QCOMPARE(operations().mid(2), QStringList{"startMonitoring:" + X});
        answer(2, true);
        QVERIFY(line(0)->monitorSuccess() && line(1)->monitorSuccess());
        QVERIFY(m_events.contains("startMonitorSuccess:1"));
        QVERIFY(!m_events.join(' ').contains("alert"));
    }

    void failedSecondLoginEndsEveryLineAsAFailedStart_data() {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("code");
        QTest::newRow("refused") << "fault"
                                 << "Client.Authentication";
        QTest::newRow("server unreachable") << "fault"
                                            << "Client.Error.MessageSend";
        QTest::newRow("no yes") << "false" << AUTH;
        QTest::newRow("nothing to sign in with") << "none" << AUTH;
    }
    void failedSecondLoginEndsEveryLineAsAFailedStart() {
        QFETCH(QString, outcome);
        QFETCH(QString, code);
        runLines(X, Y);
        m_remote->keepsCredentials = outcome != "none";
        fetch(0);
        fail(0, AUTH);
        if (outcome == "none") {
            QTest::qWait(20);
            QCOMPARE(m_remote->calls.size(), 1);
        } else {
            QTRY_COMPARE(m_remote->calls.size(), 2);
            if (outcome == "fault")
                fail(1, code);
            else
                answer(1, false);
        }
        QTRY_VERIFY(m_events.contains("monitoringFail:1:" + code));
        const QString message =
            code == AUTH ? SESSION_ENDED : "The request could not be sent. Check the network connection.";
        QCOMPARE(m_events,
                 (QStringList{"FetchFail:0", "monitoringFail:0:" + code, "alert:Error for Line1:" + message,
                              "monitoringFail:1:" + code, "alert:Error for Line2:" + message}));
        QVERIFY(!line(0)->monitorSuccess() && !line(1)->monitorSuccess());
        QVERIFY(!m_controller->session().isRecovering());
    }

    // Refused again before any fetch came back: the server keeps refusing, so the line ends; once a
    // fetch has succeeded, a later loss is recovered again.
    void aSessionLostAgainAtOnceEndsTheLine() {
        runLines(X, Y);
        fetch(0);
        fail(0, AUTH);
        QTRY_COMPARE(m_remote->calls.size(), 2);
        answer(1, "success");
        answer(2, true);
        answer(3, true);
        m_remote->calls.clear();
        m_events.clear();
        fetch(0);
        fail(0, AUTH);
        QCOMPARE(m_events, (QStringList{"FetchFail:0", "monitoringFail:0:" + AUTH,
                                        "alert:Error for Line1:" + SESSION_ENDED}));
        QTest::qWait(20);
        QCOMPARE(m_remote->calls.size(), 1);

        // Line B still runs; its success ends the outage, so its next loss is recovered. (The driver
        // switches a failed line off.)
        line(0)->setIsTurnOn(false);
        m_events.clear();
        fetch(1);
        auto list = std::make_shared<PointList>();
        list->emplace_back(579, 1.0, "OK");
        answer(1, QVariant::fromValue(SharedPointList(list)));
        fetch(1);
        fail(2, AUTH);
        QTRY_COMPARE(m_remote->calls.size(), 4);
        QCOMPARE(m_remote->calls[3].operation, QString("loginAgain"));
        answer(3, "success");
        QCOMPARE(operations().mid(4), QStringList{"startMonitoring:" + Y});
    }

    // Every other fetch fault, and a refusal on a line that is off, are plain failed fetches.
    void otherFaultsSignInNoMore_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("lineOn");
        QTest::newRow("call failed") << "Channel.Call.Failed" << true;
        QTest::newRow("server fault") << "Server.Processing" << true;
        QTest::newRow("refused while off") << AUTH << false;
    }
    void otherFaultsSignInNoMore() {
        QFETCH(QString, code);
        QFETCH(bool, lineOn);
        runLines(X, Y);
        fetch(0);
        line(0)->setIsTurnOn(lineOn);
        fail(0, code);
        QCOMPARE(m_events, QStringList{"FetchFail:0"});
        QTest::qWait(20);
        QCOMPARE(m_remote->calls.size(), 1);
        QVERIFY(!m_controller->session().isRecovering());
        QVERIFY(line(1)->monitorSuccess());
    }
};

QTEST_GUILESS_MAIN(TstSessionRecovery)
#include "tst_sessionrecovery.moc"
