// The "Record" switch: each sweep a line shows goes into the session's recording as it arrived, with
// its line, modem, profile, mode and averaging; at the cap recording stops with a prompt and the file
// keeps what it had.
#include "RecordingReader.h"
#include "SweepRecorder.h"
#include "bus/EventBus.h"
#include "events/ShowMobilePromptEvent.h"
#include "events/getData/FetchSuccessEvent.h"
#include "model/SpectrumModel.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TstSweepRecorder : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_prompts;

    // A sweep of `points` at `level` arrives; the line shows it `held` dB higher (its hold or average).
    static void arrive(int line, int points, double level, double held = 0, bool restarted = false) {
        SpectrumModel* model = SpectrumModel::getInstance();
        auto arrived = std::make_shared<PointList>();
        for (int i = 0; i < points; ++i)
            arrived->emplace_back(573 + 0.05 * i, level + 0.001 * i, QStringLiteral("OK"));
        auto shown = std::make_shared<PointList>(*arrived);
        for (auto& p : *shown)
            p.amplitude += held;
        model->setLineDP(line, shown);
        auto event = std::make_shared<FetchSuccessEvent>(model->modemOption(line)->ip(), line);
        event->arrived = arrived;
        event->averaging = model->averageSweeps();
        event->averageFilled = model->averageFilled(line);
        event->holdRestarted = restarted;
        bus::EventBus::instance().dispatchEvent(event);
    }

private slots:
    void initTestCase() {
        SpectrumModel* model = SpectrumModel::getInstance();
        model->setModemAOption(new ModemOptionsVO(ModemOptionsVO::MODEM_A));
        model->setModemBOption(new ModemOptionsVO(ModemOptionsVO::MODEM_B));
        model->modemAOption()->setIp(QStringLiteral("10.0.0.1"));
        model->modemBOption()->setIp(QStringLiteral("10.0.0.2"));
        model->setDisplayMode(QStringLiteral("max"));
        bus::EventBus::instance().addEventListener(
            ShowMobilePromptEvent::EVENT_TYPE, this, [this](const bus::EventPtr& e) {
                m_prompts << static_cast<const ShowMobilePromptEvent*>(e.get())->message;
            });
    }

    void recordsEverySweepWhileOn() {
        SweepRecorder recorder;
        recorder.setFolder(m_dir.filePath("a"));
        arrive(0, 10, 1); // before the switch: not recorded
        recorder.setRecording(true);
        QVERIFY(recorder.recording());
        QVERIFY(recorder.fileName().startsWith(m_dir.filePath("a")));
        arrive(0, 1200, 2);
        arrive(1, 1200, 3);
        arrive(0, 1200, 4);
        QCOMPARE(recorder.sweepCount(), 3);
        const QString file = recorder.fileName();
        recorder.setRecording(false);
        QVERIFY(!recorder.recording());
        arrive(1, 10, 5); // after: not recorded
        QVERIFY(m_prompts.last().contains(file) && m_prompts.last().contains(QStringLiteral("3 sweeps")));

        RecordingReader r;
        QVERIFY(r.open(file));
        QCOMPARE(r.status(), RecordingReader::Status::Complete);
        QCOMPARE(r.sweepCount(), 3);
        const auto second = r.sweep(1);
        QCOMPARE(second->line, 1);
        QCOMPARE(second->modem, QStringLiteral("10.0.0.2"));
        QCOMPARE(second->displayMode, QStringLiteral("max"));
        // The profile the driver measures at the model's scale (hUnit 6 around 603 MHz).
        QCOMPARE(second->profile, SpectrumAnalysisProfile(573, 633, 6, 120));
        QCOMPARE(second->points.size(), std::size_t(1200));
        QCOMPARE(second->points[5].amplitude, double(float(3.005)));
    }

    // The sweep as it arrived is kept, not the line's trace; the trace only for each line's first
    // sweeps when recording began in the middle of a hold or an average (as many as it averages),
    // none after a line's hold started afresh. Only the fetches' events carry arrived sweeps, and
    // only while recording.
    void keepsSweepsAsTheyArrived() {
        SpectrumModel* model = SpectrumModel::getInstance();
        QVERIFY(!FetchSuccessEvent::arrivedWanted());
        SweepRecorder recorder;
        recorder.setFolder(m_dir.filePath("c"));
        model->setAverageSweeps(4);
        recorder.setRecording(true);
        QVERIFY(FetchSuccessEvent::arrivedWanted());
        for (int k = 0; k < 6; ++k)
            arrive(0, 30, k, 10);
        arrive(1, 30, 50, 10, true); // line B just started
        arrive(1, 30, 51, 10);
        // Without the sweep as it arrived the trace would be averaged and held twice in playback.
        bus::EventBus::instance().dispatchEvent(
            std::make_shared<FetchSuccessEvent>(model->modemOption(0)->ip(), 0));
        const QString file = recorder.fileName();
        recorder.setRecording(false);
        QVERIFY(!FetchSuccessEvent::arrivedWanted());
        model->setAverageSweeps(0);

        RecordingReader r;
        QVERIFY(r.open(file));
        QCOMPARE(r.sweepCount(), 8);
        for (int k = 0; k < 8; ++k) {
            const auto s = r.sweep(k);
            QVERIFY(s);
            const double level = k < 6 ? k : 44 + k;
            QCOMPARE(s->points[3].amplitude, double(float(level + 0.003)));
            QCOMPARE(s->averaging, 4);
            QCOMPARE(s->holdRestarted, k == 6);
            const bool keepsShown = k < 4;
            QCOMPARE(s->shown.size(), keepsShown ? std::size_t(30) : 0);
            if (keepsShown)
                QCOMPARE(s->shown[3], float(level + 10.003));
        }
    }

    void capStopsWithAPrompt() {
        SweepRecorder recorder;
        recorder.setFolder(m_dir.filePath("b"));
        recorder.setCapBytes(12000);
        recorder.setRecording(true);
        QSignalSpy changed(&recorder, &SweepRecorder::recordingChanged);
        for (int i = 0; i < 20 && recorder.recording(); ++i)
            arrive(i % 2, 1200, i);
        QVERIFY(!recorder.recording());
        QCOMPARE(changed.count(), 1);
        QVERIFY2(m_prompts.last().contains(QStringLiteral("reached its limit")),
                 qPrintable(m_prompts.last()));
        RecordingReader r;
        QVERIFY(r.open(recorder.fileName()));
        QCOMPARE(r.status(), RecordingReader::Status::Complete);
        QCOMPARE(r.sweepCount(), recorder.sweepCount());
        QVERIFY(r.sweepCount() >= 1);
        QVERIFY(QFileInfo(recorder.fileName()).size() <= 12000);
    }
};

QTEST_MAIN(TstSweepRecorder)
#include "tst_sweeprecorder.moc"
