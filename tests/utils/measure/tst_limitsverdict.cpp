/*
 * Checks the text and the per-channel results that LimitsVerdict gives for known channel levels.
 * measure() builds a sweep from a list of levels and runs it through ChannelLevels, so a row
 * passes only when level finding, tilt and verdict work together. The data rows carry an unset
 * limit as NaN and a line that is off as an empty list, and verdict() turns both back into absent
 * values before the call.
 */
#include "Sweeps.h"
#include "utils/measure/LimitsVerdict.h"

#include <QTest>
#include <cmath>

// The verdict over fixed sweeps: each limit on each side, tilt both ways, several lines, no limits.
class TestLimitsVerdict : public QObject {
    Q_OBJECT

private slots:
    void verdict_data();
    void verdict();
    void channelChecks();
};

namespace {

// Channels 570–576 .. 630–636 over the view 573–633, each flat at the given level (NaN: no points).
LimitsVerdict::Line measure(int lineNumber, const QList<double>& levels) {
    // Dividing by the 6 MHz channel width and cutting off the fraction picks the channel: 599.5
    // gives int(4.9) = 4, which is 594–600. The list therefore needs a value for each channel the
    // sweep reaches.
    const auto s = sweep(570, 636, 0.5, [&](double f) { return levels[int((f - 570) / 6)]; });
    LimitsVerdict::Line line;
    line.lineNumber = lineNumber;
    line.levels = ChannelLevels::levelsInView(s, 573, 633);
    line.tilt = ChannelLevels::tilt(line.levels);
    return line;
}

// The data columns hold plain doubles, so NaN carries "not set" through QFETCH and becomes nullopt
// here.
std::optional<double> limit(double v) {
    return std::isnan(v) ? std::nullopt : std::optional<double>(v);
}

} // namespace

void TestLimitsVerdict::verdict_data() {
    QTest::addColumn<double>("lower"); // NaN: not set
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("maxTilt");
    QTest::addColumn<QList<double>>("line1"); // empty: the line is off
    QTest::addColumn<QList<double>>("line2");
    QTest::addColumn<QString>("verdict");
    const double n = qQNaN();
    const QList<double> even{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    const QList<double> twoLow{3, 3, -0.5, 3, 3, -2, 3, 3, 3, 3, 3};
    // Tilt runs from the second value to the tenth, the outermost channels wholly in view: 6.1 - 0
    // = 6.1. The two end values would give 7 - 3 = 4, which a limit of 5 lets through.
    const QList<double> tilted{3, 0, 1, 2, 3, 3, 3, 4, 5, 6.1, 7};

    QTest::newRow("no limits: no verdict") << n << n << n << even << even << QString();
    QTest::newRow("inside all") << 0.0 << 10.0 << 5.0 << even << even << "Pass";
    QTest::newRow("below") << 0.0 << n << n << twoLow << QList<double>{}
                           << "Line 1: 2 channels below 0.0 dBmV";
    // The -0.5 kept from twoLow goes unreported because no lower limit is set; 5.1 takes the place
    // of the -2.
    QTest::newRow("above, one channel")
        << n << 5.0 << n << twoLow.mid(0, 5) + QList<double>{5.1, 3, 3, 3, 3, 3} << QList<double>{}
        << "Line 1: 1 channel above 5.0 dBmV";
    // The partial channels at the ends (570–576 at 7) are judged too: they are shown with a level.
    QTest::newRow("tilt up") << 0.0 << n << 5.0 << tilted << QList<double>{}
                             << "Line 1: tilt 6.1 dB > 5.0 dB";
    // One positive maximum bounds both directions: 0 - 6.1 = -6.1 is judged against -5.0.
    QTest::newRow("tilt down") << n << n << 5.0 << QList<double>{3, 6.1, 5, 4, 3, 2, 1, 1, 1, 0, 0}
                               << QList<double>{} << "Line 1: tilt -6.1 dB < -5.0 dB";
    QTest::newRow("issue's example") << 0.0 << n << 5.0
                                     << QList<double>{3, 0, 1, -0.2, 3, -1, 3, 4, 5, 6.1, 7}
                                     << QList<double>{}
                                     << "Line 1: 2 channels below 0.0 dBmV, tilt 6.1 dB > 5.0 dB";
    // As shown: -0.04 reads 0.0, which is not below 0.0; exactly at the tilt limit passes.
    QTest::newRow("judged as shown") << 0.0 << n << 5.0 << QList<double>{1, 1, -0.04, 1, 1, 1, 1, 1, 1, 6, 1}
                                     << QList<double>{} << "Pass";
    QTest::newRow("second line fails") << 0.0 << 10.0 << n << even << twoLow.mid(0, 10) + QList<double>{12}
                                       << "Line 2: 2 channels below 0.0 dBmV, 1 channel above 10.0 dBmV";
    QTest::newRow("both lines fail")
        << 0.0 << n << n << twoLow << twoLow
        << "Line 1: 2 channels below 0.0 dBmV; Line 2: 2 channels below 0.0 dBmV";
    QTest::newRow("channels without level are not judged")
        << 0.0 << n << n << QList<double>{n, n, -3, n, n, n, n, n, n, n, n} << QList<double>{}
        << "Line 1: 1 channel below 0.0 dBmV";
    // With no level to judge, the text stays empty although limits are set, rather than reading
    // "Pass".
    QTest::newRow("nothing measured: no verdict")
        << 0.0 << n << 5.0 << QList<double>{n, n, n, n, n, n, n, n, n, n, n} << QList<double>{} << QString();
    QTest::newRow("no line on: no verdict")
        << 0.0 << n << n << QList<double>{} << QList<double>{} << QString();
}

void TestLimitsVerdict::verdict() {
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, maxTilt);
    QFETCH(QList<double>, line1);
    QFETCH(QList<double>, line2);
    QFETCH(QString, verdict);
    std::vector<LimitsVerdict::Line> lines;
    // measure() indexes into its list, so an empty one has to be kept from it.
    if (!line1.isEmpty())
        lines.push_back(measure(1, line1));
    if (!line2.isEmpty())
        lines.push_back(measure(2, line2));
    const LimitsVerdict::Limits limits{limit(lower), limit(upper), limit(maxTilt)};
    QCOMPARE(LimitsVerdict::verdict(lines, limits, QStringLiteral("dBmV")), verdict);
}

void TestLimitsVerdict::channelChecks() {
    // Rounding to one decimal decides near a limit: 10.04 reads 10.0 and is inside, 10.06 reads
    // 10.1 and is above. Values equal to a limit, here 0 and 10, are inside.
    const auto line = measure(1, {3, -1, 0, 10, 10.04, 10.06, 5, 5, 5, 5, 5});
    const LimitsVerdict::Limits limits{0.0, 10.0, std::nullopt};
    using C = LimitsVerdict::Check;
    QList<C> checks;
    for (const auto& l : line.levels)
        checks << LimitsVerdict::check(l, limits);
    QCOMPARE(checks.mid(0, 7),
             (QList<C>{C::Inside, C::Below, C::Inside, C::Inside, C::Inside, C::Above, C::Inside}));
    ChannelLevels::Level empty;
    empty.level = qQNaN();
    QCOMPARE(LimitsVerdict::check(empty, limits), C::NoLevel);
    // Without a unit the number stands alone.
    QCOMPARE(LimitsVerdict::verdict({line}, limits, QString()),
             QStringLiteral("Line 1: 1 channel below 0.0, 1 channel above 10.0"));
}

QTEST_APPLESS_MAIN(TestLimitsVerdict)
#include "tst_limitsverdict.moc"
