/*
 * Tests that combine a new sweep with the previous trace under a display mode, and that turn mode
 * names into modes and back. Both traces are built from plain amplitude lists, the rule changes
 * the new list in place, and the result is compared as one line of text. The old and new traces
 * carry different alert level tags, so a point taken over whole from the old trace would show up.
 */
#include "utils/HoldRule.h"

#include <QTest>
#include <cmath>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Amplitudes at 1 MHz steps from `first`; each point's alert level names its index, so a test sees
// whose frequencies and levels the result carries.
PointList sweep(const QList<double>& amplitudes, double first = 600, const QString& tag = "new") {
    PointList out;
    for (int i = 0; i < amplitudes.size(); ++i)
        out.emplace_back(first + i, amplitudes[i], tag + QString::number(i));
    return out;
}

// Joining everything into one string checks values, order and length in a single comparison, and a
// NaN point becomes readable text. An empty list gives an empty string.
QString amplitudesOf(const PointList& list) {
    QStringList out;
    for (const auto& p : list)
        out << (std::isnan(p.amplitude) ? QStringLiteral("NaN") : QString::number(p.amplitude));
    return out.join(' ');
}

} // namespace

class TstHoldRule : public QObject {
    Q_OBJECT

private slots:
    void modeTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::newRow("live") << "live" << int(DisplayMode::Live);
        QTest::newRow("max") << "max" << int(DisplayMode::Max);
        QTest::newRow("min") << "min" << int(DisplayMode::Min);
        // Matching is case-sensitive, so upper case falls back to live.
        QTest::newRow("other text is live") << "MAX" << int(DisplayMode::Live);
        QTest::newRow("empty is live") << "" << int(DisplayMode::Live);
    }
    void modeTexts() {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QCOMPARE(int(displaymode::fromText(text)), mode);
        // Fallback texts map one way only: "MAX" gives Live, whose text is not "MAX", so the round
        // trip is checked just for the real names.
        if (mode != int(DisplayMode::Live) || text == "live")
            QCOMPARE(displaymode::text(DisplayMode(mode)), text);
    }

    // The previous trace 1 3 NaN 5 at 600..603 unless the row says otherwise.
    void rule_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<double>>("current");
        QTest::addColumn<double>("currentFirst");
        QTest::addColumn<QList<double>>("fresh");
        QTest::addColumn<QString>("expected");
        const QList<double> held{1, 3, NaN, 5};
        const auto live = int(DisplayMode::Live), max = int(DisplayMode::Max), min = int(DisplayMode::Min);
        QTest::newRow("live takes the sweep")
            << live << held << 600.0 << QList<double>{2, 2, 2, 2} << "2 2 2 2";
        // NaN wins from either side: the third point is missing in the old trace, the fourth in
        // the new one, and neither takes the other's 5 or 2.
        QTest::newRow("max, NaN on either side")
            << max << held << 600.0 << QList<double>{2, 2, 2, NaN} << "2 3 NaN NaN";
        QTest::newRow("min, NaN on either side")
            << min << held << 600.0 << QList<double>{2, 2, 2, NaN} << "1 2 NaN NaN";
        QTest::newRow("max, new sweep longer: the extra points as they came")
            << max << held << 600.0 << QList<double>{0, 4, 0, 0, 7, NaN} << "1 4 NaN 5 7 NaN";
        // Only two pairs exist, min(1, 9) = 1 and min(3, 0) = 0; the old third and fourth points
        // are dropped.
        QTest::newRow("min, new sweep shorter: its length wins")
            << min << held << 600.0 << QList<double>{9, 0} << "1 0";
        QTest::newRow("empty previous trace: live")
            << max << QList<double>{} << 600.0 << QList<double>{2, 2} << "2 2";
        QTest::newRow("empty new sweep stays empty") << max << held << 600.0 << QList<double>{} << "";
        // Combining by max would have given 1 3 NaN 5, so the zeros prove the restart.
        QTest::newRow("first frequency moved: live")
            << max << held << 606.0 << QList<double>{0, 0, 0, 0} << "0 0 0 0";
        QTest::newRow("min, negative levels")
            << min << QList<double>{-3, 0} << 600.0 << QList<double>{-2, -0.5} << "-3 -0.5";
    }
    void rule() {
        QFETCH(int, mode);
        QFETCH(QList<double>, current);
        QFETCH(double, currentFirst);
        QFETCH(QList<double>, fresh);
        QFETCH(QString, expected);
        const PointList previous = sweep(current, currentFirst, "old");
        PointList list = sweep(fresh);
        applyHoldRule(list, previous, DisplayMode(mode));
        QCOMPARE(amplitudesOf(list), expected);
        // Frequencies and alert levels are the new sweep's, point for point.
        QCOMPARE(int(list.size()), int(fresh.size()));
        for (size_t i = 0; i < list.size(); ++i) {
            // Holds in the moved row too, where the old trace starts at 606.
            QCOMPARE(list[i].frequency, 600.0 + double(i));
            QCOMPARE(list[i].alertLevel, "new" + QString::number(i));
        }
    }

    // Pairing is by position alone: without the rule's restart, a moved sweep is still combined.
    void combineIgnoresFrequencies() {
        const PointList previous = sweep({1, 5}, 900, "old");
        PointList list = sweep({3, 3});
        combineByPosition(list, previous, DisplayMode::Max);
        QCOMPARE(amplitudesOf(list), QString("3 5"));
        // Works on the 3 5 left by the step before, so the second point stays min(5, 5) = 5; from
        // the original 3 3 it would be 3.
        combineByPosition(list, previous, DisplayMode::Min);
        QCOMPARE(amplitudesOf(list), QString("1 5"));
        combineByPosition(list, previous, DisplayMode::Live);
        QCOMPARE(amplitudesOf(list), QString("1 5"));
    }
};

QTEST_APPLESS_MAIN(TstHoldRule)
#include "tst_holdrule.moc"
