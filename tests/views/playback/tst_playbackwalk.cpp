// "Open recording" in the real application window, as a user meets it: a recording made by the
// "Record" switch's recorder is opened from the sign-in screen's menu and played with no server
// (step, play at 16×, the time line), with markers, Δ ref, channel levels and the report on it; the
// sign-in form is as it was after closing. A file that is no recording is refused with an alert; one
// cut short plays its whole frames and says where it ends. From a home screen the entry is there too,
// and closing goes back to that home screen.
#include "RunningApp.h"
#include "bus/EventBus.h"
#include "components/actionContent/ActionContentComp.h"
#include "components/actionContent/ServerSettingCompV.h"
#include "components/charts/ChannelLevelOverlay.h"
#include "components/charts/LineSeries.h"
#include "components/charts/MeasureDisplay.h"
#include "components/charts/PlaybackDriver.h"
#include "components/charts/ReferenceOverlay.h"
#include "components/charts/SweepRecorder.h"
#include "components/popup/MyPopUpContainer.h"
#include "events/getData/FetchSuccessEvent.h"
#include "model/ReferenceStore.h"
#include "model/SpectrumModel.h"
#include "utils/recording/RecordingPlayer.h"
#include "views/PlaybackView.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <cmath>

namespace {

// A sweep of 240 points over 573–633 MHz whose level tells which sweep it is.
PointList sweepPoints(double level) {
    PointList points;
    for (int i = 0; i < 240; ++i)
        points.emplace_back(573 + i * 0.25, level + 0.5 * std::sin(i * 0.3), i % 40 < 4 ? "WARNING" : "OK");
    return points;
}

} // namespace

class TstPlaybackWalk : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    testsupport::RunningApp m_run;
    QQuickWindow* m_window = nullptr;
    SpectrumModel* m = nullptr;
    QString m_recording;

    QQuickItem* stack() const { return m_run.stack(); }
    QQuickItem* stackTop() const { return m_run.stackTop(); }
    PlaybackView* playback() const { return qobject_cast<PlaybackView*>(stackTop()); }
    PlaybackDriver* driver() const { return playback() ? playback()->findChild<PlaybackDriver*>() : nullptr; }
    RecordingPlayer* player() const { return playback() ? playback()->player() : nullptr; }
    ServerSettingCompV* form() const { return m_run.form(); }
    QObject* dropDown() const { return m_run.dropDown(); }
    QQuickItem* menuEntry(const char* name) const { return m_run.menuEntry(name); }
    QQuickItem* inView(const char* name) const {
        return testsupport::RunningApp::findItem(stackTop(), QString::fromLatin1(name));
    }
    // The action bar's navigation group holds the playback's close button.
    QQuickItem* inWindow(const char* name) const { return m_run.item(QString::fromLatin1(name)); }

    void tap(QQuickItem* item) const { m_run.tap(item); }
    void tapAt(QQuickItem* item, double xFraction) { m_run.tapAt(item, xFraction); }
    void openMenu() { m_run.openMenu(); }
    void start() {
        m_run.start(QSize(1024, 700));
        m_window = m_run.window();
    }
    void openRecording(const QString& file) {
        ActionContentComp::chooseRecordingFile() = [file] { return QUrl::fromLocalFile(file); };
        openMenu();
        QVERIFY(menuEntry("openRecordingBtn")->isVisible());
        tap(menuEntry("openRecordingBtn"));
        QTRY_VERIFY(!dropDown()->property("visible").toBool());
    }
    void closePlayback() {
        tap(inWindow("closePlayback"));
        QTRY_VERIFY(!playback());
        QTRY_VERIFY(!stack()->property("busy").toBool());
    }
    QQuickItem* chart() const { return driver()->chart(); }
    QQuickItem* markerButton(const QString& letter) const { return m_run.markerButton(chart(), letter); }
    float shownLevel(int line) const {
        LineSeries* s = driver()->lineSeries(line);
        return s && s->dataProvider() && !s->dataProvider()->empty()
                   ? float(s->dataProvider()->front().amplitude)
                   : std::nanf("");
    }

    // Six sweeps of each line, 80 ms apart, as the recorder takes them from the application's model.
    QString recordSession() {
        SweepRecorder recorder;
        recorder.setFolder(m_dir.filePath("recordings"));
        recorder.setRecording(true);
        if (!recorder.recording())
            return {};
        m->modemAOption()->setIp("10.9.0.1");
        m->modemBOption()->setIp("10.9.0.2");
        for (int i = 0; i < 6; ++i) {
            for (int line = 0; line < 2; ++line) {
                auto sweep = std::make_shared<PointList>(sweepPoints(10 * i + line));
                m->setLineDP(line, sweep);
                auto arrived = std::make_shared<FetchSuccessEvent>(m->modemOption(line)->ip(), line);
                arrived->arrived = sweep;
                bus::EventBus::instance().dispatchEvent(arrived);
            }
            QTest::qWait(80);
        }
        const QString file = recorder.fileName();
        recorder.setRecording(false);
        return file;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        m = SpectrumModel::getInstance();
        testsupport::RunningApp::resetState(m_dir);
        m->references()->setFolder(m_dir.filePath("references"));
        m_recording = recordSession();
        QVERIFY(QFile::exists(m_recording));
        // What the application shows live afterwards: nothing of it may change while a recording plays.
        m->setLineDP(0, std::make_shared<PointList>());
        m->setLineDP(1, std::make_shared<PointList>());
    }

    void init() { testsupport::RunningApp::resetState(m_dir); }

    void cleanup() {
        ActionContentComp::chooseRecordingFile() = {};
        ActionContentComp::chooseExportFile() = {};
        m_run.stop();
        m_window = nullptr;
    }

    void playsFromTheSignInScreen() {
        start();
        m_run.typeInto("hostInput", "analyser.test");
        m_run.typeInto("portInput", "8443");
        m_run.typeInto("userName", "tech");
        QQuickItem* signIn = stackTop();
        const SharedPointList liveA = m->lineDP(0);

        openRecording(m_recording);
        QTRY_VERIFY(playback());
        QTRY_VERIFY(!stack()->property("busy").toBool());
        QVERIFY(driver());
        QCOMPARE(player()->sweepCount(), 12);
        QVERIFY(player()->problem().isEmpty());
        QTRY_VERIFY(chart()->property("isCreationComplete").toBool());
        QVERIFY(inView("playbackProblem") && !inView("playbackProblem")->isVisible());

        // The first sweep is line A's; line B is off until its own.
        QTRY_COMPARE(shownLevel(0), float(0 + 0.0));
        QVERIFY(!player()->model()->modemBOption()->isTurnOn());
        tap(inView("stepForward"));
        QTRY_COMPARE(player()->position(), 1);
        QTRY_COMPARE(shownLevel(1), 1.0f);
        QVERIFY(player()->model()->modemBOption()->isTurnOn());
        tap(inView("stepForward"));
        QTRY_COMPARE(shownLevel(0), 10.0f);
        QVERIFY(chart()->property("chartTitle").toString().contains("sweep 3 of 12"));
        tap(inView("stepBack"));
        QTRY_COMPARE(shownLevel(0), 0.0f);
        QCOMPARE(inView("timeText")->property("text").toString(), player()->timeText());

        // Markers on a played sweep: the read-out under a tap, then marker A there.
        QQuickItem* plot = chart()->property("chart").value<QQuickItem*>();
        QVERIFY(plot);
        tapAt(plot, 0.4);
        tap(markerButton("A"));
        auto* readoutA = chart()->property("dispA").value<MeasureDisplay*>();
        QTRY_VERIFY(readoutA && !readoutA->lineAText().isEmpty());
        QVERIFY(!readoutA->lineBText().isEmpty());

        // Δ ref against a stored reference chosen on this screen.
        ReferenceTrace trace;
        trace.name = "Flat 5";
        trace.modem = "10.9.0.1";
        trace.time = QDateTime::currentDateTime();
        trace.profile = SpectrumAnalysisProfile(573, 633, 6, 120);
        for (int i = 0; i < 240; ++i)
            trace.points.emplace_back(573 + i * 0.25, 5.0, "OK");
        QVERIFY(!m->references()->save(trace, false).isEmpty());
        QTRY_COMPARE(playback()->referenceChoices().value(1), QString("Flat 5"));
        playback()->chooseReference(1);
        auto* reference = chart()->findChild<ReferenceOverlay*>();
        QVERIFY(reference);
        QTRY_VERIFY(reference->shown());
        tapAt(plot, 0.5);
        QTRY_VERIFY(!reference->mainDelta().isEmpty());

        // Channel levels with the channel view switched on here.
        tap(inView("playbackChannels"));
        auto* levels = chart()->findChild<ChannelLevelOverlay*>();
        QVERIFY(levels);
        QTRY_VERIFY(levels->active());
        QTRY_VERIFY(!levels->rows().isEmpty());

        // The report of what is played, with the recording named and its host.
        const QString pdf = m_dir.filePath("playback.pdf");
        ActionContentComp::chooseExportFile() = [pdf](const QString&) { return QUrl::fromLocalFile(pdf); };
        openMenu();
        QVERIFY(menuEntry("reportBtn")->isVisible());
        QVERIFY(!menuEntry("openRecordingBtn")->isVisible());
        tap(menuEntry("reportBtn"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pdf) && QFileInfo(pdf).size() > 0, 10000);
        QProcess pdftotext;
        pdftotext.start("pdftotext", {pdf, "-"});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString report =
            QString::fromUtf8(pdftotext.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        for (const QString& s : {QString("Recording: ") + QFileInfo(m_recording).fileName(),
                                 QString("modem 10.9.0.1, live"), QString("modem 10.9.0.2, live"),
                                 QString("573–633 MHz"), QString("Channel levels"), QString("Flat 5")})
            QVERIFY2(report.contains(s), qPrintable(s + " missing in:\n" + report));

        // The traces as CSV and the chart's record as PNG, of what is played: the player's lines and
        // the recorded profile, the sweeps' times on the recording's time line.
        const QString csv = m_dir.filePath("playback.csv");
        const QString png = m_dir.filePath("playback.png");
        ActionContentComp::chooseExportFile() = [csv, png](const QString& suffix) {
            return QUrl::fromLocalFile(suffix == "csv" ? csv : png);
        };
        openMenu();
        QVERIFY(menuEntry("exportCsvBtn")->isVisible());
        tap(menuEntry("exportCsvBtn"));
        QTRY_VERIFY(QFile::exists(csv));
        QFile csvFile(csv);
        QVERIFY(csvFile.open(QIODevice::ReadOnly));
        const QString table = QString::fromUtf8(csvFile.readAll());
        const QString sweepTime =
            QDateTime::fromMSecsSinceEpoch(player()->timeMs(), QTimeZone::utc()).toString("yyyy-MM-dd");
        for (const QString& s : {QString("modemA,10.9.0.1,live"), QString("modemB,10.9.0.2,live"),
                                 QString("sweepTimeA,") + sweepTime})
            QVERIFY2(table.contains(s), qPrintable(s + " missing in:\n" + table.left(600)));
        QVERIFY(table.contains(QString::number(double(shownLevel(0)))));
        openMenu();
        QVERIFY(menuEntry("exportPngBtn")->isVisible());
        tap(menuEntry("exportPngBtn"));
        QTRY_VERIFY(QFile::exists(png));
        QImageReader image(png);
        QCOMPARE(image.size(), QSize(1600, 1100));
        QVERIFY2(image.text("Description").contains("10.9.0.1"), qPrintable(image.text("Description")));
        playback()->chooseReference(0);

        // Playing at 16×: to the end, then it stops.
        tap(inView("speed16"));
        QCOMPARE(player()->speed(), 16);
        tap(inView("playPause"));
        QTRY_VERIFY(player()->playing());
        QCOMPARE(inView("playPause")->property("text").toString(), QString("Pause"));
        QTRY_VERIFY_WITH_TIMEOUT(player()->atEnd(), 5000);
        QTRY_VERIFY(!player()->playing());
        QTRY_COMPARE(shownLevel(0), 50.0f);
        QTRY_COMPARE(shownLevel(1), 51.0f);
        QCOMPARE(inView("timeSlider")->property("value").toDouble(), player()->durationMs());

        // The time line: back to the start.
        QQuickItem* slider = inView("timeSlider");
        tapAt(slider, 0.02);
        QTRY_VERIFY(player()->position() <= 1);

        // Closing: the sign-in screen as it was, the live model untouched.
        closePlayback();
        QCOMPARE(stackTop(), signIn);
        QCOMPARE(form()->findChild<QQuickItem*>("hostInput")->property("text").toString(),
                 QString("analyser.test"));
        QCOMPARE(form()->findChild<QQuickItem*>("portInput")->property("text").toString(), QString("8443"));
        QCOMPARE(form()->findChild<QQuickItem*>("userName")->property("text").toString(), QString("tech"));
        QVERIFY(!m->isLogin());
        QCOMPARE(m->lineDP(0), liveA);
        QVERIFY(m->lineDP(0)->empty());
    }

    // Not a recording: an alert names the file, the sign-in screen stays. Cut short: the whole frames
    // play and the screen says where the recording ends.
    void refusesOrPlaysWhatIsWhole() {
        start();
        QQuickItem* signIn = stackTop();
        const QString text = m_dir.filePath("notes.ambrec");
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("host=analyser.test\n");
        }
        openRecording(text);
        QTRY_COMPARE(MyPopUpContainer::openPopUps().size(), 1);
        MyPopUpContainer* alert = MyPopUpContainer::openPopUps().first();
        QCOMPARE(alert->titleText(), QString("Recording not opened"));
        QVERIFY2(alert->containText().contains("\"notes.ambrec\" is not a recording"),
                 qPrintable(alert->containText()));
        QCOMPARE(stackTop(), signIn);
        alert->onClose();

        QFile in(m_recording);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        const QString cut = m_dir.filePath("cut.ambrec");
        {
            QFile f(cut);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes.left(bytes.size() - 30));
        }
        openRecording(cut);
        QTRY_VERIFY(playback());
        QTRY_VERIFY(!stack()->property("busy").toBool());
        QCOMPARE(player()->sweepCount(), 11);
        QQuickItem* problem = inView("playbackProblem");
        QTRY_VERIFY(problem->isVisible());
        QVERIFY2(
            problem->property("text").toString().contains("\"cut.ambrec\" ends inside the frame at byte"),
            qPrintable(problem->property("text").toString()));
        for (int i = 0; i < 10; ++i)
            tap(inView("stepForward"));
        QTRY_VERIFY(player()->atEnd());
        QCOMPARE(shownLevel(0), 50.0f);
        closePlayback();
        QCOMPARE(stackTop(), signIn);
    }

    // From a home screen: the menu offers it, and closing goes back to that home screen.
    void opensFromTheHomeScreen() {
        start();
        QQmlExpression replace(qmlContext(stack()), stack(),
                               "stack.replace(null, \"qrc:/Ambrelix/views/SpectrumAnalyzerHomeView.qml\", "
                               "{ navigator: stack })");
        replace.evaluate();
        QVERIFY(!replace.hasError());
        QTRY_VERIFY(!stack()->property("busy").toBool());
        QQuickItem* home = stackTop();
        QCOMPARE(home->objectName(), QString("SpectrumAnalyzerHomeView"));
        openMenu();
        QVERIFY(menuEntry("presetsBtn")->isVisible());
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!dropDown()->property("visible").toBool());
        openRecording(m_recording);
        QTRY_VERIFY(playback());
        QTRY_VERIFY(!stack()->property("busy").toBool());
        tap(inView("stepForward"));
        QTRY_COMPARE(player()->position(), 1);
        closePlayback();
        QCOMPARE(stackTop(), home);
    }
};

QTEST_MAIN(TstPlaybackWalk)
#include "tst_playbackwalk.moc"
