#include "Sweeps.h"
#include "utils/measure/ChannelLevels.h"
#include "utils/measure/MeasureFormat.h"

#include <QTest>
#include <cmath>

// Channel levels: power means per 6 MHz channel, the half-present rule, the view; and the tilt.
class TestChannelLevels : public QObject {
    Q_OBJECT

private slots:
    void oneDecimal_data();
    void oneDecimal();
    void linearPowerMatchesPow();
    void levels_data();
    void levels();
    void pointsOutsideTheViewCount();
    void viewEdgesAndPartialChannels();
    void tilt_data();
    void tilt();
};

void TestChannelLevels::oneDecimal_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("signedText");
    QTest::newRow("whole") << 3.0 << "3.0"
                           << "+3.0";
    QTest::newRow("exact half away from zero") << 1.25 << "1.3"
                                               << "+1.3";
    QTest::newRow("negative exact half") << -1.25 << "-1.3"
                                         << "-1.3";
    // 0.15 is stored just below the half, 0.45 just above.
    QTest::newRow("binary below half") << 0.15 << "0.1"
                                       << "+0.1";
    QTest::newRow("binary above half") << 0.45 << "0.5"
                                       << "+0.5";
    QTest::newRow("negative rounding to zero") << -0.04 << "0.0"
                                               << "+0.0";
    QTest::newRow("nan") << qQNaN() << ""
                         << "";
    QTest::newRow("infinity") << qInf() << ""
                              << "";
}

void TestChannelLevels::oneDecimal() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(QString, signedText);
    QCOMPARE(MeasureFormat::oneDecimal(value), text);
    QCOMPARE(MeasureFormat::signedOneDecimal(value), signedText);
}

void TestChannelLevels::linearPowerMatchesPow() {
    double worst = 0;
    for (double a = -150; a <= 150; a += 0.0137) {
        const double exact = std::pow(10.0, a / 10);
        worst = std::max(worst, std::fabs(ChannelLevels::linearPower(a) - exact) / exact);
    }
    QVERIFY2(worst < 5e-6, qPrintable(QString::number(worst)));
    // Far beyond any real amplitude it stays finite instead of overflowing.
    QVERIFY(std::isfinite(ChannelLevels::linearPower(1e6)));
    QVERIFY(ChannelLevels::linearPower(-1e6) >= 0);
}

// Channel 576–582 (k = 87) of a sweep every 0.5 MHz (12 points a channel) from 570 to 636, view
// 573–633; `shape` gives the points of that channel, the others read 1.0.
void TestChannelLevels::levels_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("present");
    QTest::newRow("flat") << "flat"
                          << "3.0" << 12;
    // Half at 0 dB, half at 10: 10·log10((1 + 10) / 2) = 7.404, not the mean of the amplitudes (5.0).
    QTest::newRow("power mean, not amplitude mean") << "0/10"
                                                    << "7.4" << 12;
    QTest::newRow("negative levels") << "-20/-10"
                                     << "-12.6" << 12;
    // Six of twelve points present is half: still a level, from those six.
    QTest::newRow("half present") << "gap6"
                                  << "3.0" << 6;
    QTest::newRow("fewer than half present") << "gap7"
                                             << "" << 5;
    QTest::newRow("points without amplitude are absent") << "nan7"
                                                         << "" << 5;
    QTest::newRow("one strong point dominates") << "spike"
                                                << "9.7" << 12;
}

void TestChannelLevels::levels() {
    QFETCH(QString, shape);
    QFETCH(QString, level);
    QFETCH(int, present);
    PointList s;
    for (const auto& p : sweep(570, 636, 0.5, [](double) { return 1.0; })) {
        if (p.frequency < 576 || p.frequency >= 582) {
            s.push_back(p);
            continue;
        }
        const int i = int(std::lround((p.frequency - 576) * 2)); // 0..11
        double a = 3;
        if (shape == "0/10")
            a = i % 2 ? 10 : 0;
        else if (shape == "-20/-10")
            a = i % 2 ? -10 : -20;
        else if (shape == "spike")
            a = i == 5 ? 20 : 0; // 10·log10((11 + 100) / 12) = 9.66
        else if ((shape == "gap6" && i < 6) || (shape == "gap7" && i < 7))
            continue;
        else if (shape == "nan7" && i < 7)
            a = qQNaN();
        s.emplace_back(p.frequency, a, QStringLiteral("OK"));
    }
    const auto levels = ChannelLevels::levelsInView(s, 573, 633);
    QCOMPARE(levels.size(), std::size_t(11)); // 570–576 to 630–636
    const auto& c = levels[1];
    QCOMPARE(c.lowEdge, 576.0);
    QCOMPARE(c.highEdge, 582.0);
    QCOMPARE(c.expected, 12);
    QCOMPARE(c.present, present);
    QCOMPARE(MeasureFormat::oneDecimal(c.level), level);
    QCOMPARE(c.hasLevel(), !level.isEmpty());
    // Its neighbours are untouched by it.
    QCOMPARE(MeasureFormat::oneDecimal(levels[0].level), QStringLiteral("1.0"));
    QCOMPARE(MeasureFormat::oneDecimal(levels[2].level), QStringLiteral("1.0"));
}

void TestChannelLevels::pointsOutsideTheViewCount() {
    // 570–576 is half outside the view 573–633: it has its level from all its points, but is not
    // wholly in view.
    const auto s = sweep(570, 636, 0.5, [](double f) { return f < 573 ? 10.0 : 0.0; });
    const auto levels = ChannelLevels::levelsInView(s, 573, 633);
    QCOMPARE(levels.front().lowEdge, 570.0);
    QVERIFY(!levels.front().wholeInView);
    QCOMPARE(MeasureFormat::oneDecimal(levels.front().level), QStringLiteral("7.4"));
    QVERIFY(levels[1].wholeInView);
    QVERIFY(!levels.back().wholeInView);

    // A sweep that starts with the view has only half of that channel: still a level (half present).
    const auto fromView = sweep(573, 633, 0.5, [](double) { return 2.0; });
    const auto cut = ChannelLevels::levelsInView(fromView, 573, 633);
    QCOMPARE(cut.front().present, 6);
    QCOMPARE(MeasureFormat::oneDecimal(cut.front().level), QStringLiteral("2.0"));
    // ... and one that starts a point later has fewer than half.
    const auto later = sweep(573.5, 633, 0.5, [](double) { return 2.0; });
    QVERIFY(!ChannelLevels::levelsInView(later, 573, 633).front().hasLevel());
}

void TestChannelLevels::viewEdgesAndPartialChannels() {
    const auto s = sweep(500, 700, 0.5, [](double) { return 0.0; });
    // A view from edge to edge holds exactly its channels, all whole.
    auto levels = ChannelLevels::levelsInView(s, 576, 630);
    QCOMPARE(levels.size(), std::size_t(9));
    QCOMPARE(levels.front().lowEdge, 576.0);
    QCOMPARE(levels.back().highEdge, 630.0);
    for (const auto& l : levels)
        QVERIFY(l.wholeInView);
    // Below the first channel edge there are no channels.
    levels = ChannelLevels::levelsInView(s, 40, 60);
    QCOMPARE(levels.size(), std::size_t(1));
    QCOMPARE(levels.front().lowEdge, 54.0);
    // No sweep, a single point or an empty view: channels without levels, or none.
    QVERIFY(!ChannelLevels::levelsInView({}, 573, 633).front().hasLevel());
    QVERIFY(!ChannelLevels::levelsInView({{600, 1, "OK"}}, 573, 633)[4].hasLevel());
    QVERIFY(ChannelLevels::levelsInView(s, 633, 573).empty());
    QVERIFY(ChannelLevels::levelsInView(s, qQNaN(), 633).empty());
}

// Channels 570–576 .. 630–636 over the view 573–633; `levels` gives each channel's flat level (NaN:
// no points).
void TestChannelLevels::tilt_data() {
    QTest::addColumn<QList<double>>("levels");
    QTest::addColumn<QString>("text");
    const double n = qQNaN();
    // The two partial channels at the ends (99 and -99) never count.
    QTest::newRow("rising") << QList<double>{99, 1.2, 2, 2, 2, 2, 2, 2, 2, 4.4, -99}
                            << QString::fromUtf8("Tilt 1: +3.2 dB (576–582 → 624–630 MHz)");
    QTest::newRow("falling") << QList<double>{99, 5, 2, 2, 2, 2, 2, 2, 2, -1.26, -99}
                             << QString::fromUtf8("Tilt 1: -6.3 dB (576–582 → 624–630 MHz)");
    QTest::newRow("flat") << QList<double>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}
                          << QString::fromUtf8("Tilt 1: +0.0 dB (576–582 → 624–630 MHz)");
    QTest::newRow("ends without level: next channels in")
        << QList<double>{99, n, 1, 2, 2, 2, 2, 2, 3.5, n, -99}
        << QString::fromUtf8("Tilt 1: +2.5 dB (582–588 → 618–624 MHz)");
    QTest::newRow("one channel: no tilt") << QList<double>{99, n, n, n, 2, n, n, n, n, n, -99} << QString();
    QTest::newRow("nothing") << QList<double>{n, n, n, n, n, n, n, n, n, n, n} << QString();
}

void TestChannelLevels::tilt() {
    QFETCH(QList<double>, levels);
    QFETCH(QString, text);
    const auto s = sweep(570, 636, 0.5, [&](double f) { return levels[int((f - 570) / 6)]; });
    const auto measured = ChannelLevels::levelsInView(s, 573, 633);
    QCOMPARE(ChannelLevels::tiltText(1, ChannelLevels::tilt(measured)), text);
}

QTEST_APPLESS_MAIN(TestChannelLevels)
#include "tst_channellevels.moc"
