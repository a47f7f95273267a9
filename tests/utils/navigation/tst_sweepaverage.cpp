// The power mean of a line's last N sweeps, point by point.
#include "commands/FetchDataCommand.h"
#include "utils/navigation/SweepAverage.h"

#include <QTest>
#include <cmath>
#include <deque>
#include <random>

class TestSweepAverage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void table_data();
    void table();
    void restarts();
    void beforeTheHoldRule();
    void matchesTheExactMeanOverALongRun();
    void aBurstLeavesNoTrace();
    void conversionsWithinTheirBound();
    void boundedMemory();
};

namespace {
PointList sweep(const QList<double>& amplitudes, double first = 600) {
    PointList out;
    for (double a : amplitudes)
        out.emplace_back(first + double(out.size()), a, QStringLiteral("OK"));
    return out;
}
QList<double> amplitudesOf(const PointList& points) {
    QList<double> out;
    for (const auto& p : points)
        out.append(p.amplitude);
    return out;
}
double powerMean(const QList<double>& levels) {
    double sum = 0;
    int n = 0;
    for (double a : levels) {
        if (!std::isnan(a)) {
            sum += std::pow(10.0, a / 10);
            ++n;
        }
    }
    return n ? 10 * std::log10(sum / n) : qQNaN();
}
bool near(double a, double b, double tolerance = 1e-5) {
    return (std::isnan(a) && std::isnan(b)) || std::abs(a - b) <= tolerance;
}
} // namespace

using Sweeps = QList<QList<double>>;

// Every check with the code of both vector widths: the processor's widest and the four lanes that
// processors without AVX2 take.
void TestSweepAverage::initTestCase_data() {
    QTest::addColumn<bool>("wide");
    QTest::newRow("four lanes") << false;
    SweepAverage::allowWideVectors(true);
    if (SweepAverage::usesWideVectors())
        QTest::newRow("eight lanes") << true;
}

void TestSweepAverage::init() {
    QFETCH_GLOBAL(bool, wide);
    SweepAverage::allowWideVectors(wide);
    QCOMPARE(SweepAverage::usesWideVectors(), wide);
}

void TestSweepAverage::table_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<Sweeps>("sweeps");
    QTest::addColumn<QList<double>>("shown");
    QTest::addColumn<int>("filled");
    QTest::newRow("off: the sweep as it came") << 0 << Sweeps{{1, 2}, {5, 7}} << QList<double>{5, 7} << 0;
    QTest::newRow("first sweep alone") << 4 << Sweeps{{1, -3}} << QList<double>{1, -3} << 1;
    QTest::newRow("power, not level, is averaged")
        << 4 << Sweeps{{0}, {10}} << QList<double>{10 * std::log10(5.5)} << 2;
    QTest::newRow("equal levels stay") << 8 << Sweeps{{3.2}, {3.2}, {3.2}} << QList<double>{3.2} << 3;
    QTest::newRow("full window") << 4 << Sweeps{{20}, {0}, {0}, {0}}
                                 << QList<double>{10 * std::log10(103.0 / 4)} << 4;
    QTest::newRow("the oldest leaves") << 4 << Sweeps{{20}, {0}, {0}, {0}, {0}} << QList<double>{0} << 4;
    QTest::newRow("a missing amplitude is left out")
        << 4 << Sweeps{{qQNaN(), 3}, {6, qQNaN()}} << QList<double>{6, 3} << 2;
    QTest::newRow("missing in every sweep stays missing")
        << 4 << Sweeps{{qQNaN(), 1}, {qQNaN(), 1}} << QList<double>{qQNaN(), 1} << 2;
    QTest::newRow("a missing one leaves the window")
        << 2 << Sweeps{{qQNaN()}, {4}, {10}} << QList<double>{powerMean({4, 10})} << 2;
    QTest::newRow("negative levels") << 16 << Sweeps{{-40}, {-20}, {-30}}
                                     << QList<double>{powerMean({-40, -20, -30})} << 3;
}

void TestSweepAverage::table() {
    QFETCH(int, depth);
    QFETCH(Sweeps, sweeps);
    QFETCH(QList<double>, shown);
    QFETCH(int, filled);
    SweepAverage average(depth);
    PointList last;
    for (const auto& amplitudes : sweeps) {
        last = sweep(amplitudes);
        average.add(last);
    }
    const QList<double> got = amplitudesOf(last);
    QCOMPARE(got.size(), shown.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        QVERIFY2(near(got[i], shown[i]),
                 qPrintable(QString("%1: %2 != %3").arg(i).arg(got[i]).arg(shown[i])));
    QCOMPARE(average.filled(), filled);
    // Frequencies and alert levels are the newest sweep's.
    QCOMPARE(last.front().frequency, 600.0);
    QCOMPARE(last.front().alertLevel, QStringLiteral("OK"));
}

void TestSweepAverage::restarts() {
    SweepAverage average(8);
    PointList s = sweep({10, 10});
    average.add(s);
    s = sweep({0, 0});
    average.add(s);
    QCOMPARE(average.filled(), 2);

    // Another modem (the driver restarts it): the next sweep stands alone.
    average.restart();
    QCOMPARE(average.filled(), 0);
    s = sweep({0, 0});
    average.add(s);
    QCOMPARE(average.filled(), 1);
    QVERIFY(near(s[0].amplitude, 0));

    // Another profile: the sweep starts elsewhere, or has another count of points.
    s = sweep({7, 7}, 606);
    average.add(s);
    QCOMPARE(average.filled(), 1);
    QVERIFY(near(s[0].amplitude, 7));
    s = sweep({7, 7, 1}, 606);
    average.add(s);
    QCOMPARE(average.filled(), 1);
    QVERIFY(near(s[2].amplitude, 1));

    // Another depth.
    s = sweep({9, 9, 9}, 606);
    average.add(s);
    QCOMPARE(average.filled(), 2);
    average.setDepth(4);
    QCOMPARE(average.filled(), 0);
    s = sweep({3, 3, 3}, 606);
    average.add(s);
    QVERIFY(near(s[1].amplitude, 3));

    // Off: sweeps pass unchanged, and on again it starts afresh.
    average.setDepth(0);
    s = sweep({-1, -1, -1}, 606);
    average.add(s);
    QCOMPARE(amplitudesOf(s), (QList<double>{-1, -1, -1}));
    average.setDepth(16);
    s = sweep({5, 5, 5}, 606);
    average.add(s);
    QCOMPARE(average.filled(), 1);
    QVERIFY(near(s[0].amplitude, 5));
}

void TestSweepAverage::beforeTheHoldRule() {
    // Max hold over averaged sweeps: the hold keeps the highest average, not the highest sweep.
    SweepAverage average(2);
    PointList trace;
    const auto poll = [&](const QList<double>& amplitudes) {
        auto fresh = std::make_shared<PointList>(sweep(amplitudes));
        average.add(*fresh);
        trace = *FetchDataCommand::setDataMode(fresh, trace, QStringLiteral("max"));
    };
    poll({0});
    poll({10});  // average 7.40
    poll({-10}); // average of 10 and -10: 7.03, the hold keeps 7.40
    QVERIFY(near(trace[0].amplitude, powerMean({0, 10})));
    poll({20}); // average of -10 and 20: 16.99
    QVERIFY(near(trace[0].amplitude, powerMean({-10, 20})));
    QVERIFY(trace[0].amplitude < 20);
}

void TestSweepAverage::matchesTheExactMeanOverALongRun() {
    // Random levels over 120 dB with gaps, past many turns of the window: the running sums and the
    // fast conversions stay within 1e-4 of the exact mean of the last 16 sweeps.
    constexpr int points = 997; // not a whole number of vectors
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> level(-60, 60);
    std::uniform_int_distribution<int> gap(0, 30);
    SweepAverage average(16);
    std::deque<QList<double>> window;
    double worst = 0;
    for (int n = 0; n < 200; ++n) {
        QList<double> amplitudes;
        for (int i = 0; i < points; ++i)
            amplitudes.append(gap(rng) == 0 ? qQNaN() : level(rng));
        window.push_back(amplitudes);
        if (window.size() > 16)
            window.pop_front();
        PointList s = sweep(amplitudes);
        average.add(s);
        for (int i = 0; i < points; ++i) {
            QList<double> history;
            for (const auto& w : window)
                history.append(w[i]);
            const double exact = powerMean(history);
            QVERIFY2(std::isnan(exact) == std::isnan(s[std::size_t(i)].amplitude), "gap");
            if (!std::isnan(exact))
                worst = std::max(worst, std::abs(exact - s[std::size_t(i)].amplitude));
        }
    }
    QVERIFY2(worst < 1e-4, qPrintable(QString::number(worst)));
}

void TestSweepAverage::aBurstLeavesNoTrace() {
    // A strong burst over a weak floor: the sweep after it has left the window shows the floor as it
    // is, at every point (not only those whose sums happen to be refreshed then), and so do the
    // sweeps after. 175 dB lie beyond what a running sum in double precision can take out exactly.
    constexpr int points = 1000;
    SweepAverage average(16);
    PointList s = sweep(QList<double>(points, 120));
    average.add(s);
    for (int n = 1; n <= 40; ++n) {
        s = sweep(QList<double>(points, -55));
        average.add(s);
        if (n < 16)
            continue;
        for (int i = 0; i < points; ++i)
            QVERIFY2(
                near(s[std::size_t(i)].amplitude, -55, 1e-4),
                qPrintable(
                    QStringLiteral("sweep %1, point %2: %3").arg(n).arg(i).arg(s[std::size_t(i)].amplitude)));
    }
}

void TestSweepAverage::conversionsWithinTheirBound() {
    // The powers and levels are single-precision polynomials: every shown level is within 2e-7 of its
    // size plus 2e-6 dB of the exact power mean, over the whole range kept (±375), for a steady level
    // (the mean is the level itself) and for mixtures; a point count not a whole number of vectors
    // and more than one block.
    constexpr int points = 1201;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> level(-370, 370), spread(-3, 3);
    double worst = 0;
    const auto check = [&](const std::vector<QList<double>>& history, const PointList& shown) {
        for (int i = 0; i < points; ++i) {
            QList<double> column;
            for (const auto& h : history)
                column.append(h[i]);
            const double exact = powerMean(column);
            const double error = std::abs(shown[std::size_t(i)].amplitude - exact);
            worst = std::max(worst, error / (2e-7 * std::abs(exact) + 2e-6));
        }
    };
    for (int steady = 0; steady < 2; ++steady) {
        SweepAverage average(4);
        std::vector<QList<double>> history;
        QList<double> base;
        for (int i = 0; i < points; ++i)
            base.append(i == 0 ? -370.0 : i == 1 ? 370.0 : i == 2 ? 0.0 : level(rng));
        for (int n = 0; n < 6; ++n) {
            QList<double> amplitudes = base;
            if (!steady) {
                for (double& a : amplitudes)
                    a = std::clamp(a + spread(rng), -370.0, 370.0);
            }
            history.push_back(amplitudes);
            if (history.size() > 4)
                history.erase(history.begin());
            PointList s = sweep(amplitudes);
            average.add(s);
            check(history, s);
        }
    }
    QVERIFY2(worst <= 1.0, qPrintable(QStringLiteral("%1 of the bound").arg(worst)));
}

void TestSweepAverage::boundedMemory() {
    SweepAverage average(16);
    PointList s(100000, FrequencyLineChartPointVO(600, 1, QString()));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i].frequency = 573 + 60.0 * double(i) / 99999;
    for (int n = 0; n < 40; ++n) {
        PointList copy = s;
        average.add(copy);
    }
    // 16 sweeps of single-precision powers, a sum, a count and one sweep's scratch per point.
    QVERIFY(average.memoryBytes() <= 100000u * (16 * 4 + 8 + 1 + 4) + 64);
    // A sweep too long to keep is shown as it came.
    PointList huge(SweepAverage::maxPoints + 1, FrequencyLineChartPointVO(600, 2, QString()));
    huge.back().frequency = 700;
    average.add(huge);
    QCOMPARE(huge[5].amplitude, 2.0);
    QCOMPARE(average.filled(), 0);
}

QTEST_APPLESS_MAIN(TestSweepAverage)
#include "tst_sweepaverage.moc"
