/*
 * Pins down the short text and the Fresh, Amber or Red level that tell how old a chart line's last
 * sweep is. The static describe() is checked from a table of ages, refresh periods and hold
 * states. The object around it is then driven first by direct calls and afterwards through line
 * options and trace lists of the SpectrumModel. Time comes from a variable the tests advance by
 * hand, so no test waits for real seconds to pass.
 */
#include "StaleDataCue.h"
#include "model/SpectrumModel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using Level = StaleDataCue::Level;

// Qt Test runs the slots in the order declared. The last two tests use the same SpectrumModel
// instance, so what followsTheModelsLine leaves in it is still there for followsFreshLineOptions.
class TstStaleDataCue : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("tst_staledatacue"));
    }
    void describe_data();
    void describe();
    void followsClockAndSettings();
    void followsTheModelsLine();
    void followsFreshLineOptions();
};

// Levels depend on age divided by refresh period, with both limits exclusive: at 1000 ms, an age
// of 3000 is still Fresh and 3001 is Amber, 10000 is still Amber and 10001 is Red. Text rounds
// down to whole units, so 125000 ms reads "2 min".
void TstStaleDataCue::describe_data() {
    QTest::addColumn<bool>("hasSweep");
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<double>("refreshMs");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Level>("level");
    QTest::newRow("no sweep") << false << qint64(0) << 1000.0 << false << "" << Level::Fresh;
    QTest::newRow("just in") << true << qint64(0) << 1000.0 << false << "0 s" << Level::Fresh;
    QTest::newRow("seconds floor") << true << qint64(1999) << 1000.0 << false << "1 s" << Level::Fresh;
    QTest::newRow("exactly three periods")
        << true << qint64(3000) << 1000.0 << false << "3 s" << Level::Fresh;
    QTest::newRow("past three periods") << true << qint64(3001) << 1000.0 << false << "3 s" << Level::Amber;
    QTest::newRow("exactly ten periods")
        << true << qint64(10000) << 1000.0 << false << "10 s" << Level::Amber;
    QTest::newRow("past ten periods") << true << qint64(10001) << 1000.0 << false << "10 s" << Level::Red;
    // 10001 ms is just over two periods of 5000 ms, hence Fresh, although the same age is Red at
    // 1000 ms.
    QTest::newRow("slow refresh keeps it fresh")
        << true << qint64(10001) << 5000.0 << false << "10 s" << Level::Fresh;
    QTest::newRow("minutes") << true << qint64(125000) << 1000.0 << false << "2 min" << Level::Red;
    QTest::newRow("hours") << true << qint64(2 * 3600 * 1000 + 5) << 1000.0 << false << "2 h" << Level::Red;
    QTest::newRow("held") << true << qint64(600000) << 1000.0 << true << "held" << Level::Fresh;
    QTest::newRow("held before any sweep") << false << qint64(0) << 1000.0 << true << "held" << Level::Fresh;
    // A negative age counts as zero instead of showing a minus sign.
    QTest::newRow("clock set back") << true << qint64(-5000) << 1000.0 << false << "0 s" << Level::Fresh;
    // Without a period there is nothing to measure lateness against: the age is still shown, but
    // the level stays Fresh.
    QTest::newRow("no refresh period") << true << qint64(60000) << 0.0 << false << "1 min" << Level::Fresh;
}

void TstStaleDataCue::describe() {
    QFETCH(bool, hasSweep);
    QFETCH(qint64, ageMs);
    QFETCH(double, refreshMs);
    QFETCH(bool, held);
    QFETCH(QString, text);
    QFETCH(Level, level);
    const auto cue = StaleDataCue::describe(hasSweep, ageMs, refreshMs, held);
    QCOMPARE(cue.text, text);
    QCOMPARE(cue.level, level);
}

// The object with an injected clock: ages with time, follows a change of the refresh period and of
// the hold, and starts again at the next sweep.
void TstStaleDataCue::followsClockAndSettings() {
    qint64 now = 1'000'000;
    StaleDataCue cue;
    cue.setClock([&now] { return now; });
    QCOMPARE(cue.text(), QString());

    cue.markSweep();
    QCOMPARE(cue.text(), QStringLiteral("0 s"));
    // Created after the first markSweep(), so that change is not counted. Seven visible changes
    // follow, which the final lower bound of six allows for.
    QSignalSpy changed(&cue, &StaleDataCue::cueChanged);

    now += 4000;
    // Advancing the variable notifies nobody; refresh() makes the cue read the clock again.
    cue.refresh();
    QCOMPARE(cue.text(), QStringLiteral("4 s"));
    QCOMPARE(cue.level(), Level::Amber);
    QCOMPARE(cue.color(), StaleDataCue::colorFor(Level::Amber));

    // 4000 ms is about 13 periods of 300 ms, so Red, and two periods of 2000 ms, so Fresh. No
    // refresh() in between: the setter itself must update the level.
    cue.setRefreshTime(300);
    QCOMPARE(cue.level(), Level::Red);
    cue.setRefreshTime(2000);
    QCOMPARE(cue.level(), Level::Fresh);

    cue.setHeld(true);
    QCOMPARE(cue.text(), QStringLiteral("held"));
    // The hold covers the age without resetting it, so the 4 s come back.
    cue.setHeld(false);
    QCOMPARE(cue.text(), QStringLiteral("4 s"));

    now += 500;
    cue.markSweep();
    QCOMPARE(cue.text(), QStringLiteral("0 s"));
    cue.clearSweep();
    QCOMPARE(cue.text(), QString());
    QVERIFY(changed.count() >= 6);
}

// Bound to line B of the model: its new trace lists, its hold, its switch and the refresh period.
void TstStaleDataCue::followsTheModelsLine() {
    SpectrumModel* model = SpectrumModel::getInstance();
    model->setRefreshTime(1000);
    // Line B has to be on, since a line switched off shows no text, as the end of this test
    // checks.
    model->modemBOption()->setIsTurnOn(true);
    qint64 now = 5'000'000;
    StaleDataCue cue;
    cue.setClock([&now] { return now; });
    cue.setLineIdx(1);
    cue.setAppModel(model);
    QCOMPARE(cue.text(), QString());

    model->setLineDP(1, std::make_shared<PointList>(PointList{{600, 0, QStringLiteral("OK")}}));
    QCOMPARE(cue.text(), QStringLiteral("0 s"));
    now += 3500;
    model->setLineDP(0, std::make_shared<PointList>(PointList{{600, 0, QStringLiteral("OK")}}));
    cue.refresh();
    QCOMPARE(cue.text(), QStringLiteral("3 s")); // line A's sweep is not line B's
    QCOMPARE(cue.level(), Level::Amber);

    // The age is still 3500 ms: 3.5 periods before, 0.7 now.
    model->setRefreshTime(5000);
    QCOMPARE(cue.refreshTime(), 5000.0);
    QCOMPARE(cue.level(), Level::Fresh);

    model->modemBOption()->setIsHold(true);
    QCOMPARE(cue.text(), QStringLiteral("held"));
    model->modemBOption()->setIsHold(false);

    // An empty list counts as no sweep at all, not as a new one.
    model->setLineDP(1, std::make_shared<PointList>());
    QCOMPARE(cue.text(), QString());
    model->setLineDP(1, std::make_shared<PointList>(PointList{{600, 0, QStringLiteral("OK")}}));
    QCOMPARE(cue.text(), QStringLiteral("0 s"));
    model->modemBOption()->setIsTurnOn(false);
    QCOMPARE(cue.text(), QString());

    // The model outlives this test, so the period goes back to the value set at the start.
    model->setRefreshTime(1000);
}

// A new home screen hands the model fresh line options: the hold of the new one counts, the
// replaced one's no longer does.
void TstStaleDataCue::followsFreshLineOptions() {
    SpectrumModel* model = SpectrumModel::getInstance();
    StaleDataCue cue;
    cue.setLineIdx(0);
    cue.setAppModel(model);
    // A QPointer turns null if the replaced options are deleted, which makes the later check
    // before using them valid.
    QPointer<ModemOptionsVO> old = model->modemAOption();
    auto* fresh = new ModemOptionsVO(ModemOptionsVO::MODEM_A, model);
    model->setModemAOption(fresh);
    // QTRY macros run the event loop while waiting, so the cue may follow the new options with a
    // delay.
    QTRY_VERIFY(cue.text().isEmpty());
    fresh->setIsHold(true);
    QTRY_COMPARE(cue.text(), QStringLiteral("held"));
    if (old)
        old->setIsHold(false);
    fresh->setIsHold(false);
    QTRY_COMPARE(cue.text(), QString());
}

QTEST_GUILESS_MAIN(TstStaleDataCue)
#include "tst_staledatacue.moc"
