#include "StaleDataCue.h"
#include "model/SpectrumModel.h"
#include "skins/Theme.h"
#include "storage/LocalStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using Level = StaleDataCue::Level;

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
    void namesItsLine();
    void refreshesWithinAQuarterSecond();
    void followsTheModelsLine();
    void followsFreshLineOptions();
    void coloursAreTheLooks();
};

void TstStaleDataCue::describe_data() {
    QTest::addColumn<bool>("hasSweep");
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<double>("refreshMs");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Level>("level");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("no sweep") << false << qint64(0) << 1000.0 << false << "" << Level::Fresh << QString("");
    QTest::newRow("just in") << true << qint64(0) << 1000.0 << false << "0 s" << Level::Fresh
                             << QString("0 seconds old");
    QTest::newRow("seconds floor") << true << qint64(1999) << 1000.0 << false << "1 s" << Level::Fresh
                                   << QString("1 second old");
    QTest::newRow("exactly three periods")
        << true << qint64(3000) << 1000.0 << false << "3 s" << Level::Fresh << QString("3 seconds old");
    QTest::newRow("past three periods")
        << true << qint64(3001) << 1000.0 << false << "3 s" << Level::Amber << QString("3 seconds old");
    QTest::newRow("exactly ten periods")
        << true << qint64(10000) << 1000.0 << false << "10 s" << Level::Amber << QString("10 seconds old");
    QTest::newRow("past ten periods")
        << true << qint64(10001) << 1000.0 << false << "10 s" << Level::Red << QString("10 seconds old");
    QTest::newRow("slow refresh keeps it fresh")
        << true << qint64(10001) << 5000.0 << false << "10 s" << Level::Fresh << QString("10 seconds old");
    QTest::newRow("minutes") << true << qint64(125000) << 1000.0 << false << "2 min" << Level::Red
                             << QString("2 minutes old");
    QTest::newRow("hours") << true << qint64(2 * 3600 * 1000 + 5) << 1000.0 << false << "2 h" << Level::Red
                           << QString("2 hours old");
    QTest::newRow("held") << true << qint64(600000) << 1000.0 << true << "held" << Level::Fresh
                          << QString("held");
    QTest::newRow("held before any sweep")
        << false << qint64(0) << 1000.0 << true << "held" << Level::Fresh << QString("held");
    QTest::newRow("clock set back") << true << qint64(-5000) << 1000.0 << false << "0 s" << Level::Fresh
                                    << QString("0 seconds old");
    QTest::newRow("no refresh period")
        << true << qint64(60000) << 0.0 << false << "1 min" << Level::Fresh << QString("1 minute old");
}

void TstStaleDataCue::describe() {
    QFETCH(bool, hasSweep);
    QFETCH(qint64, ageMs);
    QFETCH(double, refreshMs);
    QFETCH(bool, held);
    QFETCH(QString, text);
    QFETCH(Level, level);
    QFETCH(QString, spoken);
    const auto cue = StaleDataCue::describe(hasSweep, ageMs, refreshMs, held);
    QCOMPARE(cue.text, text);
    QCOMPARE(cue.level, level);
    QCOMPARE(cue.spoken, spoken);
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
    QSignalSpy changed(&cue, &StaleDataCue::cueChanged);

    now += 4000;
    cue.refresh();
    QCOMPARE(cue.text(), QStringLiteral("4 s"));
    QCOMPARE(cue.level(), Level::Amber);
    QCOMPARE(cue.color(), StaleDataCue::colorFor(Level::Amber, Theme::instance()->palette()));

    cue.setRefreshTime(300);
    QCOMPARE(cue.level(), Level::Red);
    cue.setRefreshTime(2000);
    QCOMPARE(cue.level(), Level::Fresh);

    cue.setHeld(true);
    QCOMPARE(cue.text(), QStringLiteral("held"));
    cue.setHeld(false);
    QCOMPARE(cue.text(), QStringLiteral("4 s"));

    now += 500;
    cue.markSweep();
    QCOMPARE(cue.text(), QStringLiteral("0 s"));
    cue.clearSweep();
    QCOMPARE(cue.text(), QString());
    QVERIFY(changed.count() >= 6);
}

// What a screen reader hears names the line, so two ages are never taken for each other.
void TstStaleDataCue::namesItsLine() {
    qint64 now = 1'000'000;
    StaleDataCue cue;
    cue.setClock([&now] { return now; });
    QCOMPARE(cue.accessibleText(), QString());
    cue.markSweep();
    now += 3400;
    cue.refresh();
    QCOMPARE(cue.accessibleText(), QStringLiteral("line 1: 3 seconds old"));
    cue.setLineIdx(1);
    QCOMPARE(cue.accessibleText(), QStringLiteral("line 2: 3 seconds old"));
    cue.setHeld(true);
    QCOMPARE(cue.accessibleText(), QStringLiteral("line 2: held"));
}

// The cue's own timer reads the clock every 250 ms: a second reached shows within that, so at a
// 2000 ms refresh "0 s" and "1 s" are seen about equally (a one-second tick in phase with the sweeps
// could show "0 s" nearly always).
void TstStaleDataCue::refreshesWithinAQuarterSecond() {
    qint64 now = 1'000'000;
    StaleDataCue cue;
    cue.setClock([&now] { return now; });
    cue.setRefreshTime(2000);
    cue.markSweep();
    QCOMPARE(cue.text(), QStringLiteral("0 s"));
    for (const auto& [step, expected] : {std::pair{qint64(1000), "1 s"}, std::pair{qint64(1000), "2 s"}}) {
        now += step;
        QElapsedTimer waited;
        waited.start();
        QTRY_COMPARE_WITH_TIMEOUT(cue.text(), QString::fromLatin1(expected), 2000);
        // One tick at most, with room for a loaded machine; a one-second tick would miss it often.
        QVERIFY2(waited.elapsed() < 700, qPrintable(QString::number(waited.elapsed())));
    }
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

// Each level in the look's own text colours (the amber one readable on the read-out), and a change of
// look is a change of the cue, so the shown age is recoloured at once.
void TstStaleDataCue::coloursAreTheLooks() {
    QTemporaryDir dir;
    storage::LocalStore::instance().setFileName(dir.filePath("settings.ini"));
    Theme* theme = Theme::instance();
    theme->setName(QStringLiteral("classic"));
    qint64 now = 1'000'000;
    StaleDataCue cue;
    cue.setClock([&now] { return now; });
    cue.setRefreshTime(1000);
    cue.markSweep();
    QCOMPARE(cue.color(), QColor("#5a6570"));
    now += 4000;
    cue.refresh();
    QCOMPARE(cue.level(), Level::Amber);
    // Not the bright amber of before (2.1:1 on the chart's panel).
    QCOMPARE(cue.color(), QColor("#8f5a00"));
    QSignalSpy changed(&cue, &StaleDataCue::cueChanged);
    theme->setName(QStringLiteral("daylight"));
    QCOMPARE(changed.count(), 1);
    for (const ThemePalette* p : ThemePalette::all()) {
        theme->setName(p->id);
        now = 1'000'000;
        cue.markSweep();
        QCOMPARE(cue.color(), p->colour("ageText"));
        now += 4000;
        cue.refresh();
        QCOMPARE(cue.color(), p->colour("staleText"));
        now += 7000;
        cue.refresh();
        QCOMPARE(cue.level(), Level::Red);
        QCOMPARE(cue.color(), p->colour("alertText"));
    }
    QVERIFY(ThemePalette::daylight().colour("staleText") != ThemePalette::classic().colour("staleText"));
    theme->setName(QStringLiteral("classic"));
}

QTEST_GUILESS_MAIN(TstStaleDataCue)
#include "tst_staledatacue.moc"
