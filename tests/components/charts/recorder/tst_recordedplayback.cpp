// What a line showed live plays back: sweeps go through the real fetch commands (read on the
// interface thread and on the reply readers' thread) with the hold rule, averaging, a profile update
// and a change of mode between them, the "Record" switch records them as they arrived, and the player
// shows at every step, step back and seek the trace the line showed then. Recording begins while a
// hold and an average are already running on.
#include "RecordingPlayer.h"
#include "FetchReplies.h"
#include "ScriptedRemote.h"
#include "SweepRecorder.h"
#include "amf/Amf3Writer.h"
#include "amf/PacketWriter.h"
#include "amf/SmallAcknowledge.h"
#include "bus/EventBus.h"
#include "controller/SpectrumController.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/StartMonitoringEvent.h"
#include "events/getData/UpdateProfileEvent.h"
#include "model/SpectrumModel.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cmath>

namespace {
const QString X = "10.0.0.1";
const QString Y = "10.0.0.2";
constexpr int POINTS = 40;

// A sweep's levels: noise around a floor with now and then a burst far above it.
QList<double> levels(int n) {
    QList<double> out;
    for (int i = 0; i < POINTS; ++i) {
        const double noise = 7 * std::sin(n * 1.7 + i * 0.9) + 3 * std::cos(n * 0.31 * i);
        out << (n % 9 == 4 && i % 5 == 0 ? 45.0 : -20 + noise);
    }
    return out;
}

QByteArray sweepReply(const QList<double>& amplitudes, double firstFrequency = 600) {
    return testsupport::fetchreplies::smallSweepReply(amplitudes, firstFrequency);
}

QList<double> amplitudesOf(const SharedPointList& list) {
    QList<double> out;
    if (list)
        for (const auto& p : *list)
            out << p.amplitude;
    return out;
}
} // namespace

class TstRecordedPlayback : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    SpectrumModel* m = nullptr;
    std::unique_ptr<SpectrumController> m_controller;
    std::shared_ptr<ScriptedRemote> m_remote;
    int m_sweeps = 0;

    ModemOptionsVO* line(int i) const { return m->modemOption(i); }
    void run(const std::shared_ptr<bus::Event>& e) { bus::EventBus::instance().dispatchEvent(e); }
    static SpectrumAnalysisProfile profile() { return SpectrumAnalysisProfile(573, 633, 6, 120); }
    void start(int i, const QString& ip) {
        line(i)->setIp(ip);
        line(i)->setIsTurnOn(true);
        run(std::make_shared<StartMonitoringEvent>(ip, profile(), 60, i));
        if (!m_remote->calls.isEmpty() && m_remote->calls.last().operation == "startMonitoring")
            m_remote->calls.last().answer(true);
    }
    // One poll of the line, every other one read on the reply readers' thread; the trace it shows.
    QList<double> poll(int i) {
        run(std::make_shared<FetchDataEvent>(line(i)->ip(), 57, i));
        const ScriptedCall call = m_remote->calls.last();
        if (call.operation != "fetchAnalysisData")
            return {};
        const QList<double> a = levels(m_sweeps++);
        if (m_sweeps % 2) {
            auto list = std::make_shared<PointList>();
            for (int k = 0; k < a.size(); ++k)
                list->emplace_back(600 + k, a[k], "OK");
            call.answer(QVariant::fromValue(list));
        } else {
            call.answerReply(sweepReply(a));
        }
        // Sweeps arrive apart on the recording's time line.
        QThread::msleep(3);
        return amplitudesOf(m->lineDP(i));
    }
    // The recording keeps amplitudes as 32-bit floats: the trace made of them is as near as that.
    static bool near(const QList<double>& got, const QList<double>& want, QString& why) {
        if (got.size() != want.size()) {
            why = QString("%1 points, want %2").arg(got.size()).arg(want.size());
            return false;
        }
        for (qsizetype i = 0; i < got.size(); ++i)
            if (!(std::abs(got[i] - want[i]) < 1e-4)) {
                why = QString("point %1: %2, want %3").arg(i).arg(got[i], 0, 'g', 9).arg(want[i], 0, 'g', 9);
                return false;
            }
        return true;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        m = SpectrumModel::getInstance();
        m_remote = testsupport::wireScriptedCommands(m_controller);
        for (int i = 0; i < 2; ++i) {
            line(i)->setIp("");
            line(i)->setIsTurnOn(false);
            line(i)->setIsHold(false);
            line(i)->setMonitorSuccess(false);
            m->setLineDP(i, nullptr);
        }
    }

    void playsWhatWasShown() {
        m->setDisplayMode("max");
        m->setAverageSweeps(4);
        start(0, X);
        start(1, Y);
        // Before the switch: the hold and the average run on without being recorded.
        for (int k = 0; k < 3; ++k) {
            poll(0);
            poll(1);
        }

        SweepRecorder recorder;
        recorder.setFolder(m_dir.filePath("recordings"));
        recorder.setRecording(true);
        QVERIFY(recorder.recording());
        // What each line showed after each recorded sweep, in the recording's order.
        struct Shown {
            int line;
            QList<double> trace;
            int filled; // sweeps in the line's average
        };
        QList<Shown> shown;
        const auto pollBoth = [&](int times) {
            for (int k = 0; k < times; ++k)
                for (int i = 0; i < 2; ++i) {
                    QList<double> trace = poll(i);
                    shown.append({i, trace, m->averageFilled(i)});
                }
        };
        pollBoth(12);
        m->setAverageSweeps(0); // line traces now held on the readers' thread
        pollBoth(10);
        m->setDisplayMode("min");
        pollBoth(6);
        m->setAverageSweeps(8);
        pollBoth(10);
        run(std::make_shared<UpdateProfileEvent>(X, profile(), 0)); // line A's hold starts afresh
        m_remote->calls.last().answer(true);
        pollBoth(4);
        m->setDisplayMode("live");
        pollBoth(3);
        m->setDisplayMode("max");
        pollBoth(20);
        const QString file = recorder.fileName();
        recorder.setRecording(false);
        QCOMPARE(recorder.sweepCount(), shown.size());

        RecordingPlayer p;
        QVERIFY2(p.open(file), qPrintable(p.message()));
        QCOMPARE(p.sweepCount(), shown.size());
        // What line `i` shows at sweep `at`: its last sweep's trace at or before it.
        const auto expected = [&](int at, int i) {
            for (int k = at; k >= 0; --k)
                if (shown[k].line == i)
                    return shown[k];
            return Shown{i, {}, 0};
        };
        const auto check = [&](const char* how) {
            const int at = p.position();
            for (int i = 0; i < 2; ++i) {
                const Shown want = expected(at, i);
                if (want.trace.isEmpty())
                    continue;
                QString why;
                QVERIFY2(near(amplitudesOf(p.model()->lineDP(i)), want.trace, why),
                         qPrintable(QString("%1 to sweep %2, line %3: %4").arg(how).arg(at).arg(i).arg(why)));
                QCOMPARE(p.model()->averageFilled(i), want.filled);
            }
        };
        for (int k = 0; k < shown.size(); ++k) {
            QCOMPARE(p.position(), k);
            check("stepping");
            if (QTest::currentTestFailed())
                return;
            p.stepForward();
        }
        for (int k = 0; k < 9; ++k) {
            p.stepBack();
            check("stepping back");
        }
        // Seeks all over the time line, far and near, forwards and back.
        const double length = p.durationMs();
        for (double place : {0.5, 0.1, 0.95, 0.97, 0.4, 0.0, 1.0, 0.62, 0.61, 0.3}) {
            p.seek(place * length);
            check("seeking");
            if (QTest::currentTestFailed())
                return;
        }
        // The averaging stands as it did: its caption shows in playback too.
        p.seek(length);
        QCOMPARE(p.model()->averageSweeps(), 8);
        m->setAverageSweeps(0);
    }
};

QTEST_MAIN(TstRecordedPlayback)
#include "tst_recordedplayback.moc"
