/*
 * Drives the spectrum delegate end to end against a simulated server, over plain HTTP and over
 * TLS. Each test starts its own SimServer and points the process-wide service locator at it. It
 * then sends one delegate call at a time through run(), which wraps the call in a RecordingCommand
 * and spins the event loop until a result or a fault has come back. The order of calls matters:
 * the server keeps the sign-in and the running monitor between calls, so a test signs in before it
 * monitors and starts a monitor before it fetches.
 */
#include "SimServer.h"
#include "TestCertificates.h"
#include "business/AppServiceLocator.h"
#include "business/ServiceLocatorStrategy.h"
#include "business/SpectrumDelegate.h"
#include "business/SpectrumROService.h"
#include "commands/BaseCommand.h"
#include "commands/FetchDataCommand.h"
#include "events/getData/StartMonitoringEvent.h"
#include "remoting/ChannelSet.h"
#include "vo/FrequencyLineChartPointVO.h"

#include <QTest>
#include <functional>

using simtest::SimServer;

namespace {

const QString modem = QStringLiteral("10.20.30.40");
const QString user = QString::fromLatin1(SimServer::User);

// A command that makes one delegate call and keeps what comes back.
class RecordingCommand : public BaseCommand {
public:
    // Must be set before execute(): calling an empty std::function throws.
    std::function<void(SpectrumDelegate&)> action;
    // Both stay empty until an outcome arrives, which is how done() tells a pending call from a
    // finished one.
    std::optional<RemoteResult> reply;
    std::optional<RemoteFault> failure;

    bool done() const { return reply || failure; }
    // Empty while the call is pending, after a result, and for a fault without a record, so
    // comparing it with an expected code passes only when that very fault came.
    QString faultCode() const { return failure && failure->fault ? failure->fault->faultCode() : QString(); }
    QString describe() const {
        if (failure)
            return failure->fault ? failure->fault->faultCode() + u' ' + failure->fault->faultString() +
                                        u' ' + failure->fault->faultDetail()
                                  : QStringLiteral("fault without a record");
        return reply ? QStringLiteral("result %1").arg(reply->result.toString())
                     : QStringLiteral("nothing in time");
    }

    void executeCommand(const std::shared_ptr<BaseEvent>&) override {
        // shared_from_this() needs a shared_ptr that already owns the command, so run() creates it
        // with make_shared. The delegate itself lives only for this call, while the command stays
        // to take the outcome.
        SpectrumDelegate delegate(shared_from_this());
        action(delegate);
    }
    void resultHandler(const RemoteResult& result) override { reply = result; }
    void fault(const RemoteFault& info) override { failure = info; }
    // Reads as the fetch commands do; anything but a point list still arrives as it came.
    ResultReader resultReader() const override { return FetchDataCommand::pointListReader(); }
};

// Runs one call to its end and returns the command, never null. After a timeout it only warns, and
// the command comes back with neither reply nor failure, so callers have to check which one they
// got.
std::shared_ptr<RecordingCommand> run(std::function<void(SpectrumDelegate&)> action) {
    BaseCommand::resetRequestTables();
    auto command = std::make_shared<RecordingCommand>();
    command->action = std::move(action);
    command->execute(std::make_shared<BaseEvent>(QStringLiteral("simulatorTest")));
    // Waiting this way keeps processing events, so a reply that comes through the event loop can
    // be delivered. It returns as soon as done() holds.
    if (!QTest::qWaitFor([&] { return command->done(); }, 20000))
        qWarning("no outcome within 20 s");
    return command;
}

// Empty when the list holds segments × bins points of the profile, ascending and inside it.
QString pointsProblem(const RecordingCommand& command, const SpectrumAnalysisProfile& profile) {
    // A reply of another type is kept as it came, so the type is checked here before the value is
    // taken out.
    if (!command.reply || !command.reply->result.canConvert<SharedPointList>())
        return QStringLiteral("no point list: ") + command.describe();
    const SharedPointList points = command.reply->result.value<SharedPointList>();
    const int range = profile.maximumFrequency - profile.minimumFrequency;
    // Rounds up, so a last, partly filled segment counts in full. 573 to 633 in steps of 6 gives
    // 10 segments and 1200 points at 120 bins; 47 to 177 in steps of 24 gives (130 + 23) / 24 = 6
    // segments and 720 points.
    const qsizetype expected =
        qsizetype((range + profile.segmentFrequencySpan - 1) / profile.segmentFrequencySpan) *
        profile.binsPerSegment;
    if (!points || qsizetype(points->size()) != expected)
        return QStringLiteral("expected %1 points, got %2").arg(expected).arg(points ? points->size() : 0);
    // Below any valid frequency, so the first point is held only to the profile's limits.
    double previous = -1;
    for (const FrequencyLineChartPointVO& point : *points) {
        // Written as a negated comparison so that NaN fails too, as does a repeated frequency. The
        // upper limit is exclusive: a point at exactly 633 is outside a profile that ends at 633.
        if (!(point.frequency > previous) || point.frequency < profile.minimumFrequency ||
            point.frequency >= profile.maximumFrequency)
            return QStringLiteral("point at %1 MHz out of order or outside the profile").arg(point.frequency);
        if (!QStringList({"OK", "WARNING", "ALERT"}).contains(point.alertLevel))
            return QStringLiteral("alert level '%1'").arg(point.alertLevel);
        previous = point.frequency;
    }
    return {};
}

} // namespace

class tst_spectrumdelegatesim : public QObject {
    Q_OBJECT

    SpectrumROService m_registry;
    testsupport::TestCertificates m_certificates;

    // Points the application's locator at the simulator, as the sign-in form does.
    void useServer(const SimServer& sim, bool trustCa) {
        auto strategy =
            std::make_shared<ServiceLocatorStrategy>(QStringLiteral("127.0.0.1"), QString::number(sim.port()),
                                                     QStringLiteral("ambrelix"), sim.isSecure());
        // Without this the client has no reason to accept the test CA; untrustedCertificateFails()
        // relies on that by passing false.
        if (trustCa)
            strategy->channelSet()->addTrustedCaCertificates({m_certificates.caCertificate()});
        AppServiceLocator::getInstance()->setServiceLocatorStrategy(strategy);
    }
    // Starts the simulator and, only if that worked, redirects the locator to it. The CA is added
    // just for TLS. On failure the locator keeps its previous target and sim.errorString() has the
    // reason.
    bool start(SimServer& sim, bool secure, const QStringList& options = {}) {
        const bool started = secure ? sim.startTls(m_certificates, options) : sim.start(options);
        if (started)
            useServer(sim, secure);
        return started;
    }
    // Shared by the _data functions, so each of those tests runs once per scheme and reads its row
    // with QFETCH.
    static void addSchemes() {
        QTest::addColumn<bool>("secure");
        QTest::newRow("http") << false;
        QTest::newRow("https") << true;
    }

private slots:
    // Runs before the other tests, since every TLS start needs the certificates; if it fails, Qt
    // Test runs none of them.
    void initTestCase() { QVERIFY2(m_certificates.create(), qPrintable(m_certificates.errorString())); }
    void signInAndOut_data() { addSchemes(); }
    void signInAndOut();
    void monitoring_data() { addSchemes(); }
    void monitoring();
    void lockLoss_data() { addSchemes(); }
    void lockLoss();
    void stopOnExit();
    void untrustedCertificateFails();
};

void tst_spectrumdelegatesim::signInAndOut() {
    QFETCH(bool, secure);
    SimServer sim;
    QVERIFY2(start(sim, secure), qPrintable(sim.errorString()));

    // The same call is refused before sign-in, accepted after it and refused again after logout,
    // so the difference can only come from the session.
    auto refused = run([](SpectrumDelegate& d) { d.stopMonitoring(modem); });
    QCOMPARE(refused->faultCode(), QStringLiteral("Client.Authentication"));
    auto bad =
        run([&](SpectrumDelegate& d) { d.authenticate(user, sim.password() + QStringLiteral("-not")); });
    QCOMPARE(bad->faultCode(), QStringLiteral("Client.Authentication"));

    auto good = run([&](SpectrumDelegate& d) { d.authenticate(user, sim.password()); });
    QVERIFY2(good->reply, qPrintable(good->describe()));
    QCOMPARE(good->reply->result.toString(), QStringLiteral("success"));
    // No monitor was started here: stopping a modem that is not monitored still answers true.
    auto stopped = run([](SpectrumDelegate& d) { d.stopMonitoring(modem); });
    QVERIFY2(stopped->reply && stopped->reply->result.toBool(), qPrintable(stopped->describe()));

    auto out = run([](SpectrumDelegate& d) { d.logout(); });
    QVERIFY2(out->reply, qPrintable(out->describe()));
    QCOMPARE(run([](SpectrumDelegate& d) { d.stopMonitoring(modem); })->faultCode(),
             QStringLiteral("Client.Authentication"));
}

void tst_spectrumdelegatesim::monitoring() {
    QFETCH(bool, secure);
    SimServer sim;
    QVERIFY2(start(sim, secure), qPrintable(sim.errorString()));
    QVERIFY(run([&](SpectrumDelegate& d) { d.authenticate(user, sim.password()); })->reply);

    // The driver's default profile, then one clamped at the low edge of the band.
    const SpectrumAnalysisProfile standard(573, 633, 6, 120);
    const SpectrumAnalysisProfile edge(47, 177, 24, 120);
    auto started =
        run([&](SpectrumDelegate& d) { d.startMonitoring(StartMonitoringEvent(modem, standard, 60, 0)); });
    QVERIFY2(started->reply && started->reply->result.toBool(), qPrintable(started->describe()));
    QString problem =
        pointsProblem(*run([](SpectrumDelegate& d) { d.fetchAnalysisData(modem, 57); }), standard);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Changes the profile of the running monitor without a stop. The next fetch must already fit
    // the new range: 720 points instead of 1200.
    auto updated = run([&](SpectrumDelegate& d) { d.updateProfile(modem, edge); });
    QVERIFY2(updated->reply && updated->reply->result.toBool(), qPrintable(updated->describe()));
    problem = pointsProblem(*run([](SpectrumDelegate& d) { d.fetchAnalysisData(modem, 57); }), edge);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QVERIFY(run([](SpectrumDelegate& d) { d.stopMonitoring(modem); })->reply);
    QCOMPARE(run([](SpectrumDelegate& d) { d.fetchAnalysisData(modem, 57); })->faultCode(),
             QStringLiteral("Application.SpectrumAnalyzer.NotMonitoring"));
    QCOMPARE(run([&](SpectrumDelegate& d) {
                 d.startMonitoring(StartMonitoringEvent(QStringLiteral("10.254.0.1"), standard, 60, 1));
             })->faultCode(),
             QStringLiteral("Application.SpectrumAnalyzer.ModemUnreachable"));
}

void tst_spectrumdelegatesim::lockLoss() {
    QFETCH(bool, secure);
    SimServer sim;
    // With the option at 1, the first fetch below succeeds and the second one faults.
    QVERIFY2(start(sim, secure, {QStringLiteral("--lock-loss-after"), QStringLiteral("1")}),
             qPrintable(sim.errorString()));
    QVERIFY(run([&](SpectrumDelegate& d) { d.authenticate(user, sim.password()); })->reply);
    const QString losing = QStringLiteral("10.255.2.2");
    QVERIFY(run([&](SpectrumDelegate& d) {
                d.startMonitoring(StartMonitoringEvent(losing, SpectrumAnalysisProfile(573, 633, 6, 120)));
            })->reply);
    QVERIFY(run([&](SpectrumDelegate& d) { d.fetchAnalysisData(losing, 57); })->reply);
    auto lost = run([&](SpectrumDelegate& d) { d.fetchAnalysisData(losing, 57); });
    QCOMPARE(lost->faultCode(), QStringLiteral("Application.SpectrumAnalyzer.LockUnavailable"));
}

void tst_spectrumdelegatesim::stopOnExit() {
    SimServer sim;
    QVERIFY2(start(sim, false), qPrintable(sim.errorString()));
    QVERIFY(run([&](SpectrumDelegate& d) { d.authenticate(user, sim.password()); })->reply);
    QVERIFY(run([](SpectrumDelegate& d) {
                d.startMonitoring(StartMonitoringEvent(modem, SpectrumAnalysisProfile(573, 633, 6, 120)));
            })->reply);

    SpectrumDelegate::stopMonitorOnExit(modem);
    // Nobody waits for that reply; the monitor is gone once the server has had it.
    bool stopped = false;
    // Up to 20 tries with 100 ms between them. A fetch that still succeeds has an empty fault
    // code, so it counts as not stopped yet and the loop goes on.
    for (int attempt = 0; attempt < 20 && !stopped; ++attempt) {
        stopped = run([](SpectrumDelegate& d) { d.fetchAnalysisData(modem, 57); })->faultCode() ==
                  QLatin1String("Application.SpectrumAnalyzer.NotMonitoring");
        if (!stopped)
            QTest::qWait(100);
    }
    QVERIFY(stopped);
}

void tst_spectrumdelegatesim::untrustedCertificateFails() {
    SimServer sim;
    // Calls startTls() directly because start() would add the CA as well. The password is the
    // right one, so the sign-in can fail only on the connection.
    QVERIFY2(sim.startTls(m_certificates), qPrintable(sim.errorString()));
    useServer(sim, false);
    auto refused = run([&](SpectrumDelegate& d) { d.authenticate(user, sim.password()); });
    QCOMPARE(refused->faultCode(), QStringLiteral("Client.Error.MessageSend"));
    // Safe to dereference: the comparison above leaves the test unless a fault with a record
    // arrived.
    QVERIFY2(refused->failure->fault->faultDetail().contains(QLatin1String("TLS")),
             qPrintable(refused->describe()));
}

// Creates the application object before the tests run; the waiting in run() depends on its event
// loop.
QTEST_MAIN(tst_spectrumdelegatesim)
#include "tst_spectrumdelegatesim.moc"
