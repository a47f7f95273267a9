// The "Record" switch: each sweep a line shows goes into the session's recording with its line,
// modem, profile and mode; at the cap recording stops with a prompt and the file keeps what it had.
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

    static void arrive(int line, int points, double level) {
        SpectrumModel* model = SpectrumModel::getInstance();
        auto list = std::make_shared<PointList>();
        for (int i = 0; i < points; ++i)
            list->emplace_back(573 + 0.05 * i, level + 0.001 * i, QStringLiteral("OK"));
        model->setLineDP(line, list);
        bus::EventBus::instance().dispatchEvent(
            std::make_shared<FetchSuccessEvent>(model->modemOption(line)->ip(), line));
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
