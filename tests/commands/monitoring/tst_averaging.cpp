// Averaging through the real fetch commands and the monitoring session: each line that is on and not
// held shows the power mean of its last N sweeps, before the hold rule; a start or profile update and
// another modem start it afresh; the model's caption says how far it has filled.
#include "FetchReplies.h"
#include "ScriptedRemote.h"
#include "bus/EventBus.h"
#include "commands/FetchDataCommand.h"
#include "commands/StartMonitoringCommand.h"
#include "controller/SpectrumController.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/StartMonitoringEvent.h"
#include "events/getData/UpdateProfileEvent.h"
#include "model/SpectrumModel.h"

#include <QTest>
#include <cmath>
#include <thread>

namespace {
const QString X = "10.0.0.1";
const QString Y = "10.0.0.2";

QVariant sweep(const QList<double>& amplitudes, double firstFrequency = 600) {
    auto list = std::make_shared<PointList>();
    for (int i = 0; i < amplitudes.size(); ++i)
        list->emplace_back(firstFrequency + i, amplitudes[i], "OK");
    return QVariant::fromValue(list);
}
// The same sweep as the bytes of a reply, which the reply reader reads on a thread of its own.
QByteArray sweepReply(const QList<double>& amplitudes, double firstFrequency = 600) {
    using namespace testsupport::fetchreplies;
    return acknowledge(
        [&](amf::Amf3Writer& b) {
            const amf::Traits point =
                shape(QStringLiteral("peer.SpectrumPoint"), {"amplitude", "alertLevel", "frequency"}, false);
            b.beginArray(amplitudes.size());
            for (int i = 0; i < amplitudes.size(); ++i) {
                b.beginObject(point);
                b.writeDouble(amplitudes[i]);
                b.writeString(QStringLiteral("OK"));
                b.writeDouble(firstFrequency + i);
                b.endObject();
            }
        },
        QStringLiteral("/6/onResult"));
}
QList<double> amplitudesOf(const PointList& points) {
    QList<double> out;
    for (const auto& p : points)
        out << p.amplitude;
    return out;
}
// Equal point by point, a missing amplitude (NaN) only to another.
bool same(const QList<double>& a, const QList<double>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
            return false;
    return true;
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
    // A reply's bytes read as the remoting client reads them, on a thread of its own, and what the
    // reader made of them, as it was then.
    struct Read {
        std::any read;
        FetchDataCommand::FetchedSweep made;
        QList<double> sweep; // the sweep as it came
    };
    static Read readApart(const ScriptedCall& call, const QByteArray& reply) {
        Read r;
        std::thread([&] { r.read = call.reader(reply); }).join();
        if (const auto* fetched = std::any_cast<FetchDataCommand::FetchedSweep>(&r.read)) {
            r.made = *fetched;
            if (fetched->sweep)
                r.sweep = amplitudesOf(*fetched->sweep);
        }
        return r;
    }
    // What was read handed to the command, as the remoting client does.
    static void deliver(const ScriptedCall& call, Read& r) {
        RemoteResult result;
        result.read = std::move(r.read);
        call.responder->result(result);
    }
    ScriptedCall fetch(int i) {
        run(std::make_shared<FetchDataEvent>(line(i)->ip(), 57, i));
        return m_remote->calls.last();
    }
    // One poll answered with the reply's bytes: the average is taken on the reply reader's thread.
    QList<double> pollApart(int i, const QList<double>& amplitudes, double first = 600) {
        const ScriptedCall call = fetch(i);
        if (call.operation != "fetchAnalysisData" || !call.reader)
            return {};
        Read r = readApart(call, sweepReply(amplitudes, first));
        if (!r.made.sweep)
            return {};
        deliver(call, r);
        return amplitudesOf(*m->lineDP(i));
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

    // The same sweeps, one line averaging them where the reply is read and the other on the interface
    // thread, show the same traces: through filling, missing amplitudes, each hold, another depth and
    // a sweep of another shape.
    void readerAndInterfaceThreadAgree() {
        start(0, X);
        start(1, Y);
        const double nan = qQNaN();
        const struct {
            const char* mode;
            int depth;
            double first;
            QList<double> sweep;
        } steps[] = {
            {"live", 4, 600, {0, 5, nan}},  {"live", 4, 600, {10, nan, nan}}, {"max", 4, 600, {-20, 7, 3}},
            {"max", 4, 600, {30, 5, 1}},    {"max", 4, 600, {2, 2, 2}},       {"min", 4, 600, {-40, 9, nan}},
            {"live", 4, 600, {3, -3, 375}}, {"live", 8, 600, {1, 2, 3}},      {"max", 8, 600, {4, 4, 4}},
            {"live", 8, 601, {6, 6, 6}},    {"live", 8, 601, {-6, 0, 6}},     {"min", 16, 601, {5, 5, 5}},
            {"live", 0, 601, {7, nan, 7}},  {"live", 4, 601, {8, 8, 8}},      {"max", 4, 601, {9, 1, 9}},
        };
        int step = 0;
        for (const auto& s : steps) {
            m->setDisplayMode(s.mode);
            m->setAverageSweeps(s.depth);
            const QList<double> here = poll(0, s.sweep, s.first);
            const QList<double> apart = pollApart(1, s.sweep, s.first);
            QVERIFY2(!here.isEmpty() && same(here, apart), qPrintable(QString("step %1").arg(step)));
            QCOMPARE(m->averageFilled(1), m->averageFilled(0));
            ++step;
        }
        QCOMPARE(m->averageFilled(1), 2);
    }

    // The reader averages the sweep on what the line was when the fetch went out; whatever changed
    // after that and before the trace is shown decides as if the sweep had been averaged right
    // there, and a sweep is never taken into the average twice.
    void averagedApartOnlyWhileTheAverageStands_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<double>>("expected");
        QTest::addColumn<int>("filled");
        const double a = powerMean({0, 10}), up = powerMean({0, 10, 20}), down = powerMean({0, 10, -20});
        QTest::newRow("nothing") << "" << QList<double>{up, a} << 3;
        QTest::newRow("mode to live: held here") << "live" << QList<double>{up, down} << 3;
        QTest::newRow("mode to min: held here") << "min" << QList<double>{a, down} << 3;
        QTest::newRow("trace replaced: held here") << "replace" << QList<double>{30, down} << 3;
        QTest::newRow("another depth: afresh") << "depth" << QList<double>{20, a} << 1;
        QTest::newRow("averaging off") << "off" << QList<double>{20, a} << 0;
        QTest::newRow("profile update: dropped") << "profile" << QList<double>{a, a} << 0;
        QTest::newRow("re-addressed: dropped") << "address" << QList<double>{a, a} << 0;
    }
    void averagedApartOnlyWhileTheAverageStands() {
        QFETCH(QString, change);
        QFETCH(QList<double>, expected);
        QFETCH(int, filled);
        m->setDisplayMode("max");
        start(0, X);
        pollApart(0, {0, 0});
        QVERIFY(near(pollApart(0, {10, 10}), {powerMean({0, 10}), powerMean({0, 10})}));
        const ScriptedCall call = fetch(0);
        Read r = readApart(call, sweepReply({20, -20}));
        // Averaged where the reply was read, the sweep as it came left as it was.
        QVERIFY(r.made.averaged[0].points);
        QCOMPARE(r.made.averaged[0].filled, 3);
        QCOMPARE(r.sweep, (QList<double>{20, -20}));
        if (change == "live" || change == "min")
            m->setDisplayMode(change);
        else if (change == "replace")
            m->setLineDP(0, sweep({30, -30}).value<SharedPointList>());
        else if (change == "depth")
            m->setAverageSweeps(8);
        else if (change == "off")
            m->setAverageSweeps(0);
        else if (change == "profile") {
            run(std::make_shared<UpdateProfileEvent>(X, profile(), 0));
            m_remote->calls.last().answer(true);
        } else if (change == "address") {
            line(0)->setIsTurnOn(false);
            start(0, Y);
        }
        deliver(call, r);
        QVERIFY2(near(amplitudesOf(*m->lineDP(0)), expected),
                 qPrintable(QString::number(m->lineDP(0)->front().amplitude)));
        QCOMPARE(m->averageFilled(0), filled);
        if (change != "live")
            return;
        // Once in the average: the next sweep makes it four.
        QVERIFY(near(pollApart(0, {0, 0}), {powerMean({0, 10, 20, 0}), powerMean({0, 10, -20, 0})}));
        QCOMPARE(m->averageFilled(0), 4);
    }

    // Until the average has followed a new depth (with the next sweep, on the interface thread), the
    // reader leaves the line's sweep to the interface thread.
    void aNewDepthIsFollowedHereFirst() {
        start(0, X);
        pollApart(0, {0});
        m->setAverageSweeps(8);
        ScriptedCall call = fetch(0);
        Read r = readApart(call, sweepReply({6}));
        QVERIFY(!r.sweep.isEmpty());
        QVERIFY(!r.made.averaged[0].points && !r.made.held[0]);
        deliver(call, r);
        QVERIFY(near(amplitudesOf(*m->lineDP(0)), {6}));
        call = fetch(0);
        r = readApart(call, sweepReply({16}));
        QVERIFY(r.made.averaged[0].points);
        deliver(call, r);
        QVERIFY(near(amplitudesOf(*m->lineDP(0)), {powerMean({6, 16})}));
        QCOMPARE(m->averageCaption(), QString("avg 2/8"));
    }
};

QTEST_GUILESS_MAIN(TstAveraging)
#include "tst_averaging.moc"
