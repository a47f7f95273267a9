// The fault matrix: the monitoring driver in the real tablet chart view, through the real commands and
// remoting layer, against the simulator behind a hostile front end of the test's own (all on
// loopback). For each fault: no crash, what the user sees, both lines' state, memory bounded, and
// whether polling comes back when the server does.
#include "DriverHost.h"
#include "FaultProxy.h"
#include "FrequencyChartBase.h"
#include "SimServer.h"
#include "SpectrumLineChartHelper.h"
#include "TestCertificates.h"
#include "bus/EventBus.h"
#include "business/AppServiceLocator.h"
#include "business/ServiceLocatorStrategy.h"
#include "events/ShowAlertEvent.h"
#include "events/getData/FetchFailEvent.h"
#include "events/getData/FetchSuccessEvent.h"
#include "model/SpectrumModel.h"
#include "remoting/Channel.h"
#include "remoting/ChannelSet.h"
#include "storage/LocalStore.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString A = QStringLiteral("10.20.31.1");
const QString B = QStringLiteral("10.20.32.1");
// Loses its lock after a few sweeps (the simulator's reserved range).
const QString LOSES_LOCK = QStringLiteral("10.255.0.7");
const QString FAILED_PREFIX = QStringLiteral("Receive data for [");
const QString LOCK_TEXT =
    QStringLiteral("The analyser lost its lock on this modem. Switch the line on again to restart it.");
const QString SEND_TEXT = QStringLiteral("The request could not be sent. Check the network connection.");
constexpr int refreshMs = 300;
// Short, so that a stalled reply is given up within the test; a row that needs longer sets its own.
constexpr int idleTimeoutMs = 3000;
// What one row may leave behind in the process at most.
constexpr qint64 rssBoundBytes = 64ll << 20;

qint64 residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

} // namespace

class TstFaultMatrix : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    simtest::SimServer m_sim;
    std::unique_ptr<FaultProxy> m_proxy;
    testsupport::DriverHost m_host;
    std::shared_ptr<ServiceLocatorStrategy> m_strategy;
    SpectrumModel* m = nullptr;
    int m_success[2] = {0, 0};
    int m_fail[2] = {0, 0};
    QStringList m_alerts;
    QStringList m_titles;

    FrequencyChartBase* driver() const { return m_host.driver(); }
    SpectrumLineChartHelper* chart() const { return m_host.chart(); }
    ModemOptionsVO* line(int i) const { return m_host.line(i); }
    void switchOn(int i, const QString& ip) { m_host.switchOn(i, ip); }
    void switchOff(int i) { m_host.switchOff(i); }
    size_t drawnPoints(int i) const { return m_host.drawnPoints(i); }
    remoting::Channel& channel() const { return m_strategy->channelSet()->channel(); }
    bool restartSim(int downMs) {
        const quint16 port = m_sim.port();
        m_sim.stop();
        QTest::qWait(downMs);
        return m_sim.start({QStringLiteral("--port"), QString::number(port),
                            QStringLiteral("--lock-loss-after"), QStringLiteral("4")});
    }
    void forgetWhatWasSeen() {
        m_alerts.clear();
        m_titles.clear();
        m_success[0] = m_success[1] = m_fail[0] = m_fail[1] = 0;
    }
    // Both lines on two modems, drawn and polled.
    void bothLinesRun(const QString& ipA = A, const QString& ipB = B) {
        for (int i = 0; i < 2; ++i) {
            const QString wanted = i == 0 ? ipA : ipB;
            if (line(i)->isTurnOn() && line(i)->ip() != wanted)
                switchOff(i);
            if (!line(i)->isTurnOn())
                switchOn(i, wanted);
        }
        QTRY_VERIFY_WITH_TIMEOUT(drawnPoints(0) == 1200 && drawnPoints(1) == 1200, 10000);
        forgetWhatWasSeen();
        QTRY_VERIFY_WITH_TIMEOUT(m_success[0] >= 2 && m_success[1] >= 2, 10000);
    }
    // Polling has come back: fresh sweeps for both lines, no failure text left, no alert.
    void pollingResumes() {
        forgetWhatWasSeen();
        QTRY_VERIFY2_WITH_TIMEOUT(m_success[0] >= 3 && m_success[1] >= 3,
                                  qPrintable(QString("%1 %2 alerts: %3 titles: %4")
                                                 .arg(m_success[0])
                                                 .arg(m_success[1])
                                                 .arg(m_alerts.join('|'), m_titles.join('|'))),
                                  20000);
        QVERIFY(line(0)->isTurnOn() && line(1)->isTurnOn());
        QVERIFY(line(0)->monitorSuccess() && line(1)->monitorSuccess());
        QTRY_COMPARE_WITH_TIMEOUT(chart()->chartTitle(), QString(), 2000);
        QCOMPARE(drawnPoints(0), size_t(1200));
        QCOMPARE(drawnPoints(1), size_t(1200));
        QVERIFY2(m_alerts.isEmpty(), qPrintable(m_alerts.join('\n')));
    }
    bool sawFailureText() const {
        return std::any_of(m_titles.cbegin(), m_titles.cend(), [](const QString& t) {
            return t.startsWith(FAILED_PREFIX) && t.endsWith("] failed.");
        });
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        storage::LocalStore::instance().setFileName(m_dir.filePath("store.ini"));
        QVERIFY2(m_sim.start({QStringLiteral("--lock-loss-after"), QStringLiteral("4")}),
                 qPrintable(m_sim.errorString()));
        m_proxy = std::make_unique<FaultProxy>(m_sim.port());
        QVERIFY(m_proxy->listen());
        m = SpectrumModel::getInstance();
        m_strategy = testsupport::DriverHost::plainServer(m_proxy->port());
        channel().setHttpIdleTimeout(idleTimeoutMs);
        m_host.signIn(m_strategy, m_sim.password());
        if (QTest::currentTestFailed())
            return;
        auto& b = bus::EventBus::instance();
        b.addEventListener(FetchSuccessEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            ++m_success[static_cast<FetchSuccessEvent*>(e.get())->lineIdx == 1 ? 1 : 0];
        });
        b.addEventListener(FetchFailEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            ++m_fail[static_cast<FetchFailEvent*>(e.get())->lineIdx == 1 ? 1 : 0];
        });
        b.addEventListener(ShowAlertEvent::EVENT_TYPE, [this](const bus::EventPtr& e) {
            auto* a = static_cast<ShowAlertEvent*>(e.get());
            m_alerts << a->title + ": " + a->message;
        });

        m_host.showChart(QUrl(QStringLiteral("qrc:/faultmatrix/ChartHost.qml")));
        if (QTest::currentTestFailed())
            return;
        connect(chart(), &SpectrumLineChartHelper::chartTitleChanged, this,
                [this] { m_titles << chart()->chartTitle(); });
        m->setRefreshTime(refreshMs);
    }

    void cleanupTestCase() {
        m_host.switchAllOff();
        m_host.closeChart();
    }

    // Faults of one reply after another, while both lines run: each failed fetch says so in the title
    // line, both lines stay on and keep trying, nothing else changes; once the server answers again
    // polling goes on by itself, in the same session (no second login).
    void transportFaults_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("idleMs");
        using M = FaultProxy::Mode;
        QTest::newRow("reset in the middle of a reply") << int(M::Reset) << idleTimeoutMs;
        QTest::newRow("HTTP 404") << int(M::NotFound) << idleTimeoutMs;
        QTest::newRow("HTTP 500") << int(M::ServerError) << idleTimeoutMs;
        QTest::newRow("HTML page with status 200") << int(M::HtmlPage) << idleTimeoutMs;
        QTest::newRow("wrong content type") << int(M::WrongType) << idleTimeoutMs;
        QTest::newRow("truncated AMF") << int(M::Truncated) << idleTimeoutMs;
        QTest::newRow("garbage AMF") << int(M::Garbage) << idleTimeoutMs;
        QTest::newRow("stall past the time-out") << int(M::Stall) << idleTimeoutMs;
        QTest::newRow("huge declared length") << int(M::HugeLength) << idleTimeoutMs;
        QTest::newRow("1 GiB chunked, no declared length") << int(M::HugeChunked) << idleTimeoutMs;
        QTest::newRow("1 GiB ended by closing, no declared length") << int(M::HugeUnframed) << idleTimeoutMs;
        QTest::newRow("gzip bomb") << int(M::GzipBomb) << idleTimeoutMs;
        QTest::newRow("redirect loop") << int(M::RedirectLoop) << idleTimeoutMs;
    }
    void transportFaults() {
        QFETCH(int, mode);
        QFETCH(int, idleMs);
        channel().setHttpIdleTimeout(idleMs);
        bothLinesRun();
        const int logins = m_proxy->logins();
        const qint64 before = residentBytes();
        m_proxy->setMode(FaultProxy::Mode(mode));
        QTRY_VERIFY_WITH_TIMEOUT(m_fail[0] >= 2 && m_fail[1] >= 2, 20000);
        QVERIFY(sawFailureText());
        QVERIFY(line(0)->isTurnOn() && line(1)->isTurnOn());
        QVERIFY(driver()->timerActive());
        QVERIFY2(m_alerts.isEmpty(), qPrintable(m_alerts.join('\n')));
        const qint64 grown = residentBytes() - before;
        QVERIFY2(grown < rssBoundBytes, qPrintable(QString("RSS grew by %1 bytes").arg(grown)));
        m_proxy->setMode(FaultProxy::Mode::Pass);
        pollingResumes();
        QCOMPARE(m_proxy->logins(), logins);
        channel().setHttpIdleTimeout(idleTimeoutMs);
    }

    // A reply 10 s late is a slow server, not a fault: the line waits for it (the request time-out is
    // longer), asks nothing meanwhile and draws it when it comes.
    void replyTenSecondsLate() {
        channel().setHttpIdleTimeout(15000);
        bothLinesRun();
        m_proxy->setLateMs(10000);
        m_proxy->setMode(FaultProxy::Mode::Late);
        QTest::qWait(2 * refreshMs);
        forgetWhatWasSeen();
        QTRY_VERIFY_WITH_TIMEOUT(m_success[0] >= 1 && m_success[1] >= 1, 15000);
        QCOMPARE(m_fail[0] + m_fail[1], 0);
        QVERIFY(!sawFailureText());
        m_proxy->setMode(FaultProxy::Mode::Pass);
        pollingResumes();
        channel().setHttpIdleTimeout(idleTimeoutMs);
    }

    // Nobody listens for a while (the front end is down, the session behind it is not).
    void connectionRefused() {
        bothLinesRun();
        const int logins = m_proxy->logins();
        const quint16 port = m_proxy->port();
        m_proxy->shutDown();
        QTRY_VERIFY_WITH_TIMEOUT(m_fail[0] >= 3 && m_fail[1] >= 3, 20000);
        QVERIFY(sawFailureText());
        QVERIFY(line(0)->isTurnOn() && line(1)->isTurnOn());
        QVERIFY(m_alerts.isEmpty());
        QVERIFY(m_proxy->listen(port));
        pollingResumes();
        QCOMPARE(m_proxy->logins(), logins);
    }

    // The server goes away and comes back later, or restarts at once, with its sessions and monitors
    // gone: the client signs in again once, quietly, and starts the lines again; two lines on one modem
    // share one start.
    void serverRestarted_data() {
        QTest::addColumn<int>("downMs");
        QTest::addColumn<QString>("ipB");
        QTest::addColumn<int>("starts");
        QTest::newRow("server down, back after 3 s") << 3000 << B << 2;
        QTest::newRow("restarted while both lines run") << 0 << B << 2;
        QTest::newRow("restarted, both lines on one modem") << 0 << A << 1;
    }
    void serverRestarted() {
        QFETCH(int, downMs);
        QFETCH(QString, ipB);
        QFETCH(int, starts);
        bothLinesRun(A, ipB);
        const int logins = m_proxy->logins();
        const int startsBefore = m_proxy->starts();
        QVERIFY2(restartSim(downMs), qPrintable(m_sim.errorString()));
        if (downMs > 0) {
            QVERIFY(m_fail[0] >= 1);
            QVERIFY(sawFailureText());
        }
        pollingResumes();
        QCOMPARE(m_proxy->logins(), logins + 1);
        QCOMPARE(m_proxy->starts(), startsBefore + starts);
        QVERIFY(!m_titles.isEmpty());
    }

    // The lock-unavailable fault ends its line with the alert; the other line goes on.
    void lockUnavailable() {
        bothLinesRun();
        switchOff(0);
        switchOn(0, LOSES_LOCK);
        QTRY_VERIFY_WITH_TIMEOUT(!line(0)->isTurnOn(), 20000);
        QCOMPARE(m_alerts, QStringList{"Error for Line1: " + LOCK_TEXT});
        QCOMPARE(drawnPoints(0), size_t(0));
        QVERIFY(m->lineDP(0)->empty());
        forgetWhatWasSeen();
        QTRY_VERIFY_WITH_TIMEOUT(m_success[1] >= 3, 10000);
        QVERIFY(line(1)->isTurnOn());
        QVERIFY(driver()->timerActive());
    }

    // A server whose certificate is refused: the start fails, the line is off with its alert.
    void refusedCertificate_data() {
        QTest::addColumn<bool>("trustCa");
        QTest::addColumn<QString>("host");
        QTest::newRow("untrusted certificate") << false << "127.0.0.1";
        // The tunnel's address is none the certificate names.
        QTest::newRow("wrong-host certificate") << true << "127.0.0.2";
    }
    void refusedCertificate() {
        QFETCH(bool, trustCa);
        QFETCH(QString, host);
        testsupport::TestCertificates certificates;
        QVERIFY2(certificates.create(), qPrintable(certificates.errorString()));
        simtest::SimServer tlsSim;
        QVERIFY2(tlsSim.startTls(certificates), qPrintable(tlsSim.errorString()));
        TcpTunnel tunnel(tlsSim.port());
        quint16 port = tlsSim.port();
        if (host != QLatin1String("127.0.0.1")) {
            QVERIFY(tunnel.listen(QHostAddress(host)));
            port = tunnel.port();
        }
        for (int i = 0; i < 2; ++i) {
            if (line(i)->isTurnOn())
                switchOff(i);
        }
        auto secure = std::make_shared<ServiceLocatorStrategy>(host, QString::number(port), "ambrelix", true);
        if (trustCa)
            secure->channelSet()->addTrustedCaCertificates({certificates.caCertificate()});
        AppServiceLocator::getInstance()->setServiceLocatorStrategy(secure);
        forgetWhatWasSeen();
        switchOn(0, A);
        QTRY_VERIFY_WITH_TIMEOUT(!line(0)->isTurnOn(), 10000);
        QCOMPARE(m_alerts, QStringList{"Error for Line1: " + SEND_TEXT});
        QVERIFY(!line(0)->monitorSuccess());
        QCOMPARE(drawnPoints(0), size_t(0));
        AppServiceLocator::getInstance()->setServiceLocatorStrategy(m_strategy);
    }

    // Back with other credentials: the quiet second login is refused, so every line that is on ends
    // as a failed start, with its alert; nothing is tried again.
    void serverBackWithOtherCredentials() {
        bothLinesRun();
        const int logins = m_proxy->logins();
        const quint16 port = m_sim.port();
        m_sim.stop();
        simtest::SimServer stranger;
        QVERIFY2(stranger.start({QStringLiteral("--port"), QString::number(port)}),
                 qPrintable(stranger.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(!line(0)->isTurnOn() && !line(1)->isTurnOn(), 20000);
        const QString ended = QStringLiteral("The session has ended. Sign in again from the menu.");
        QCOMPARE(m_alerts, (QStringList{"Error for Line1: " + ended, "Error for Line2: " + ended}));
        QCOMPARE(drawnPoints(0), size_t(0));
        QCOMPARE(drawnPoints(1), size_t(0));
        QTest::qWait(3 * refreshMs);
        QCOMPARE(m_proxy->logins(), logins + 1);
    }
};

QTEST_MAIN(TstFaultMatrix)
#include "tst_faultmatrix.moc"
