// Averaging through the real fetch commands and the monitoring session: each line that is on and not
// held shows the power mean of its last N sweeps, before the hold rule; a start or profile update and
// another modem start it afresh; the model's caption says how far it has filled.
#include "ScriptedRemote.h"
#include "bus/EventBus.h"
#include "commands/StartMonitoringCommand.h"
#include "controller/SpectrumController.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/StartMonitoringEvent.h"
#include "events/getData/UpdateProfileEvent.h"
#include "model/SpectrumModel.h"

#include <QTest>
#include <cmath>

namespace {
const QString X = "10.0.0.1";
const QString Y = "10.0.0.2";

QVariant sweep(const QList<double>& amplitudes, double firstFrequency = 600) {
    auto list = std::make_shared<PointList>();
    for (int i = 0; i < amplitudes.size(); ++i)
        list->emplace_back(firstFrequency + i, amplitudes[i], "OK");
    return QVariant::fromValue(list);
}
double powerMean(const QList<double>& levels) {
    double sum = 0;
    for (double a : levels)
        sum += std::pow(10.0, a / 10);
    return 10 * std::log10(sum / double(levels.size()));
}
} // namespace

class TstAveraging : public QObject {
    Q_OBJECT

    SpectrumModel* m = nullptr;
    std::unique_ptr<SpectrumController> m_controller;
    std::shared_ptr<ScriptedRemote> m_remote;

    ModemOptionsVO* line(int i) const { return m->modemOption(i); }
    void run(const std::shared_ptr<bus::Event>& e) { bus::EventBus::instance().dispatchEvent(e); }
    static SpectrumAnalysisProfile profile() { return SpectrumAnalysisProfile(573, 633, 6, 120); }
    void start(int i, const QString& ip) {
        line(i)->setIp(ip);
        line(i)->setIsTurnOn(true);
        run(std::make_shared<StartMonitoringEvent>(ip, profile(), 60, i));
        if (!m_remote->calls.isEmpty() && m_remote->calls.last().operation == "startMonitoring")
            m_remote->calls.last().answer(true);
    }
    // One poll of the line answered with these amplitudes; the line's trace after it.
    QList<double> poll(int i, const QList<double>& amplitudes, double first = 600) {
        run(std::make_shared<FetchDataEvent>(line(i)->ip(), 57, i));
        const ScriptedCall call = m_remote->calls.last();
        if (call.operation != "fetchAnalysisData")
            return {};
        call.answer(sweep(amplitudes, first));
        QList<double> out;
        for (const auto& p : *m->lineDP(i))
            out << p.amplitude;
        return out;
    }
    static bool near(const QList<double>& got, const QList<double>& want) {
        if (got.size() != want.size())
            return false;
        for (qsizetype i = 0; i < got.size(); ++i)
            if (!(std::abs(got[i] - want[i]) < 1e-4))
                return false;
        return true;
    }

private slots:
    void initTestCase() { m = SpectrumModel::getInstance(); }

    void init() {
        bus::EventBus::instance().reset();
        BaseCommand::resetRequestTables();
        m_controller = std::make_unique<SpectrumController>();
        m_remote = std::make_shared<ScriptedRemote>();
        AppServiceLocator::getInstance()->setServiceLocatorStrategy(
            std::shared_ptr<IServiceLocatorStrategy>(m_remote, m_remote.get()));
        for (int i = 0; i < 2; ++i) {
            line(i)->setIp("");
            line(i)->setIsTurnOn(false);
            line(i)->setIsHold(false);
            line(i)->setMonitorSuccess(false);
            m->setLineDP(i, nullptr);
        }
        m->setDisplayMode("live");
        m->setAverageSweeps(4);
    }

    void cleanup() { m->setAverageSweeps(0); }

    void averagesTheLastSweeps() {
        start(0, X);
        QVERIFY(m->averageCaption().isEmpty()); // nothing yet
        QCOMPARE(poll(0, {0, 5}), (QList<double>{0, 5}));
        QCOMPARE(m->averageCaption(), QString("avg 1/4"));
        QVERIFY(near(poll(0, {10, 5}), {powerMean({0, 10}), 5}));
        QCOMPARE(m->averageCaption(), QString("avg 2/4"));
        poll(0, {10, 5});
        QVERIFY(near(poll(0, {10, 5}), {powerMean({0, 10, 10, 10}), 5}));
        QVERIFY(m->averageCaption().isEmpty()); // full
        // The oldest leaves the window.
        QVERIFY(near(poll(0, {10, 5}), {10, 5}));
        QCOMPARE(m->averageFilled(0), 4);
    }

    void beforeTheMaxHold() {
        m->setDisplayMode("max");
        start(0, X);
        poll(0, {0});
        QVERIFY(near(poll(0, {10}), {powerMean({0, 10})}));
        // A weak sweep lowers the average; max hold keeps the higher average, not the strong sweep.
        QVERIFY(near(poll(0, {-20}), {powerMean({0, 10})}));
        QVERIFY(near(poll(0, {20}), {powerMean({0, 10, -20, 20})}));
    }

    void restartsOnAnotherModemAProfileUpdateOrDepth() {
        start(0, X);
        poll(0, {0});
        poll(0, {10});
        // The line moved to another modem: the next sweep stands alone.
        line(0)->setIsTurnOn(false);
        start(0, Y);
        QVERIFY(near(poll(0, {3}), {3}));
        QCOMPARE(m->averageCaption(), QString("avg 1/4"));
        poll(0, {9});
        // A profile update (a new centre or unit).
        run(std::make_shared<UpdateProfileEvent>(Y, profile(), 0));
        m_remote->calls.last().answer(true);
        QCOMPARE(m->averageFilled(0), 0);
        QVERIFY(near(poll(0, {1}), {1}));
        // Another depth.
        poll(0, {7});
        m->setAverageSweeps(8);
        QVERIFY(near(poll(0, {2}), {2}));
        QCOMPARE(m->averageCaption(), QString("avg 1/8"));
        // Off: the sweep as it came, no caption.
        m->setAverageSweeps(0);
        QCOMPARE(poll(0, {4}), QList<double>{4});
        QVERIFY(m->averageCaption().isEmpty());
    }

    void eachLineHasItsOwnAverage() {
        start(0, X);
        start(1, Y);
        poll(0, {0});
        poll(0, {10});
        QVERIFY(near(poll(1, {6}), {6}));
        // The caption counts the least filled line that is on and not held.
        QCOMPARE(m->averageCaption(), QString("avg 1/4"));
        line(1)->setIsHold(true);
        QCOMPARE(m->averageCaption(), QString("avg 2/4"));
        line(1)->setIsHold(false);
        line(1)->setIsTurnOn(false);
        QCOMPARE(m->averageCaption(), QString("avg 2/4"));
        // Two lines on one modem each average their copy of the sweep.
        line(1)->setIp(X);
        line(1)->setIsTurnOn(true);
        run(std::make_shared<StartMonitoringEvent>(X, profile(), 60, 1));
        QVERIFY(near(poll(0, {10}), {powerMean({0, 10, 10})}));
        QVERIFY(near(
            [this] {
                QList<double> b;
                for (const auto& p : *m->lineDP(1))
                    b << p.amplitude;
                return b;
            }(),
            {10}));
    }
};

QTEST_GUILESS_MAIN(TstAveraging)
#include "tst_averaging.moc"
