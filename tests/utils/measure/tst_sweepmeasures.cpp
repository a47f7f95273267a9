/*
 * Compares SweepMeasures::measure() with ChannelLevels and PeakSearch on the same generated sweep.
 * Each data row gives a sweep range, a view and a rounding step; the test makes the points,
 * measures them both ways and compares levels, tilt and peaks. A last step ranks the local maxima
 * by hand, so that a ranking error common to both peak tables would show too.
 */
#include "Sweeps.h"
#include "utils/measure/SweepMeasures.h"

#include <QTest>
#include <random>

// The one-pass measurement gives exactly what the separate functions give.
class TestSweepMeasures : public QObject {
    Q_OBJECT

private slots:
    void sameAsSeparate_data();
    void sameAsSeparate();
};

void TestSweepMeasures::sameAsSeparate_data() {
    QTest::addColumn<double>("from"); // the sweep
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("minX"); // the view
    QTest::addColumn<double>("maxX");
    QTest::addColumn<double>("quantum"); // amplitudes rounded to it (plateaus), 0: not
    QTest::newRow("default view, noisy") << 573.0 << 633.0 << 573.0 << 633.0 << 0.0;
    QTest::newRow("sweep wider than the view") << 540.0 << 660.0 << 573.0 << 633.0 << 0.0;
    QTest::newRow("quantised: plateaus") << 573.0 << 633.0 << 573.0 << 633.0 << 0.5;
    QTest::newRow("view on channel edges") << 570.0 << 640.0 << 576.0 << 630.0 << 0.0;
    QTest::newRow("view below 54 MHz") << 30.0 << 90.0 << 33.0 << 93.0 << 0.0;
    // No point of the sweep lies in the view, so both ways have to agree on having nothing to
    // measure.
    QTest::newRow("sweep beside the view") << 700.0 << 760.0 << 573.0 << 633.0 << 0.0;
}

void TestSweepMeasures::sameAsSeparate() {
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, minX);
    QFETCH(double, maxX);
    QFETCH(double, quantum);
    // The fixed seed repeats the same points on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 1);
    std::uniform_int_distribution<int> gap(0, 40);
    PointList s = sweep(from, to, 0.05, [&](double f) {
        const double a = 3 * std::sin(f / 5) + noise(rng);
        // gap draws from 0 to 40, so about one point in 41 has no amplitude.
        if (gap(rng) == 0)
            return qQNaN();
        // Rounding makes neighbouring points equal, which gives the plateaus: with 0.5, an
        // amplitude of 1.3 becomes round(2.6) * 0.5 = 1.5.
        return quantum > 0 ? std::round(a / quantum) * quantum : a;
    });
    const SweepMeasures m = SweepMeasures::measure(s, minX, maxX);
    const auto levels = ChannelLevels::levelsInView(s, minX, maxX);
    QCOMPARE(m.levels.size(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        QCOMPARE(m.levels[i].present, levels[i].present);
        QCOMPARE(m.levels[i].hasLevel(), levels[i].hasLevel());
        if (levels[i].hasLevel())
            QVERIFY(std::fabs(m.levels[i].level - levels[i].level) < 1e-9);
    }
    QCOMPARE(m.tilt.valid, ChannelLevels::tilt(levels).valid);
    QCOMPARE(m.tilt.dB, ChannelLevels::tilt(levels).dB);
    const auto peaks = PeakSearch::table(s, minX, maxX);
    QCOMPARE(m.peaks.size(), peaks.size());
    for (std::size_t i = 0; i < peaks.size(); ++i)
        QCOMPARE(m.peaks[i], peaks[i]);
    // Against every maximum ranked by hand: the shortcut through the highest few changes nothing.
    std::vector<PeakSearch::Peak> all = PeakSearch::localMaxima(s, minX, maxX);
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a.amplitude != b.amplitude ? a.amplitude > b.amplitude : a.frequency < b.frequency;
    });
    std::vector<PeakSearch::Peak> greedy;
    // Going from the highest down, a maximum is kept when it is at least 6 MHz from those already
    // kept: after 600, one at 605.9 is dropped and one at 606 stays. Five is the length of the
    // full table.
    for (const auto& p : all) {
        if (greedy.size() == 5)
            break;
        if (std::all_of(greedy.begin(), greedy.end(),
                        [&](const auto& g) { return std::fabs(g.frequency - p.frequency) >= 6; }))
            greedy.push_back(p);
    }
    QCOMPARE(peaks.size(), greedy.size());
    for (std::size_t i = 0; i < peaks.size(); ++i)
        QCOMPARE(peaks[i], greedy[i]);
}

QTEST_APPLESS_MAIN(TestSweepMeasures)
#include "tst_sweepmeasures.moc"
