// Playing a recording into a model of its own: what each line shows at each place on the time line
// (stepping, seeking, playing at a speed, a line that starts later), the scale following the recorded
// profile, the refresh period read from the sweeps, files that are refused or end early, and the
// application's model left as it was.
#include "RecordingFormat.h"
#include "RecordingPlayer.h"
#include "RecordingWriter.h"
#include "model/SpectrumModel.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <vector>

namespace {

constexpr qint64 T0 = 1798675200000;

RecordingSession session() {
    return {T0, QStringLiteral("analyser.example.net"), QStringLiteral("1.0.0")};
}

// A sweep whose first amplitude tells which one it is.
RecordedSweep sweep(int line, qint64 at, float mark, SpectrumAnalysisProfile profile = {573, 633, 6, 120}) {
    RecordedSweep s;
    s.arrivalMs = at;
    s.line = line;
    s.modem = line ? QStringLiteral("10.0.0.2") : QStringLiteral("10.0.0.1");
    s.profile = profile;
    s.displayMode = QStringLiteral("live");
    for (int i = 0; i < 20; ++i)
        s.points.emplace_back(573 + i * 3.0, mark + i * 0.01, QStringLiteral("OK"));
    return s;
}

float shownMark(const RecordingPlayer& p, int line) {
    const SharedPointList list = p.model()->lineDP(line);
    return list && !list->empty() ? float(list->front().amplitude) : std::nanf("");
}

} // namespace

class TstRecordingPlayer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Line A at 0, 1, 2, 3 s (marks 10..13); line B from 1.5 s at 1.5 and 2.5 s (marks 20, 21).
    QString writeSample() {
        const QString file = path("sample.ambrec");
        QFile::remove(file);
        RecordingWriter w;
        if (!w.open(file, session()))
            return {};
        const QList<RecordedSweep> sweeps = {sweep(0, T0, 10),        sweep(0, T0 + 1000, 11),
                                             sweep(1, T0 + 1500, 20), sweep(0, T0 + 2000, 12),
                                             sweep(1, T0 + 2500, 21), sweep(0, T0 + 3000, 13)};
        for (const RecordedSweep& s : sweeps)
            if (w.append(s) != RecordingWriter::Outcome::Written)
                return {};
        w.close();
        return file;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each step shows the time line's sweeps: line B is off until its first sweep, and comes back off
    // when stepping or seeking before it.
    void stepsAndSeeks() {
        const QString file = writeSample();
        QVERIFY(!file.isEmpty());
        RecordingPlayer p;
        QVERIFY2(p.open(file), qPrintable(p.message()));
        QCOMPARE(p.sweepCount(), 6);
        QCOMPARE(p.durationMs(), 3000.0);
        QVERIFY(p.problem().isEmpty());
        QCOMPARE(p.position(), 0);
        QVERIFY(p.atStart());
        QCOMPARE(shownMark(p, 0), 10.0f);
        QVERIFY(!p.model()->modemOption(1)->isTurnOn());
        QCOMPARE(p.model()->modemOption(0)->ip(), QString("10.0.0.1"));
        QVERIFY(p.model()->modemOption(0)->isTurnOn());

        p.stepBack(); // nothing before the first
        QCOMPARE(p.position(), 0);

        struct Expect {
            int position;
            float a;
            float b; // NaN: line B off
        };
        const float off = std::nanf("");
        const QList<Expect> forward = {{1, 11, off}, {2, 11, 20}, {3, 12, 20}, {4, 12, 21}, {5, 13, 21}};
        for (const Expect& e : forward) {
            p.stepForward();
            QCOMPARE(p.position(), e.position);
            QCOMPARE(shownMark(p, 0), e.a);
            if (std::isnan(e.b))
                QVERIFY(!p.model()->modemOption(1)->isTurnOn());
            else
                QCOMPARE(shownMark(p, 1), e.b);
        }
        QVERIFY(p.atEnd());
        QCOMPARE(p.timeText(), QString("0:03 / 0:03"));
        p.stepForward();
        QCOMPARE(p.position(), 5);

        // Seeking takes the last sweep at or before the place; outside the time line, its ends.
        p.seek(1200);
        QCOMPARE(p.position(), 1);
        QCOMPARE(shownMark(p, 0), 11.0f);
        QVERIFY(!p.model()->modemOption(1)->isTurnOn());
        QVERIFY(p.model()->lineDP(1)->empty());
        QCOMPARE(p.elapsedMs(), 1200.0);
        p.seek(2600);
        QCOMPARE(p.position(), 4);
        QCOMPARE(shownMark(p, 1), 21.0f);
        p.seek(-500);
        QCOMPARE(p.position(), 0);
        p.seek(99000);
        QCOMPARE(p.position(), 5);
        QCOMPARE(p.elapsedMs(), 3000.0);
    }

    // Real time at the chosen speed; the end stops the playing; play again starts from the start.
    void playsAtSpeed() {
        const QString file = writeSample();
        RecordingPlayer p;
        QVERIFY(p.open(file));
        p.setSpeed(3); // not offered
        QCOMPARE(p.speed(), 1);
        p.setSpeed(4);
        QCOMPARE(p.speed(), 4);
        p.play();
        QVERIFY(p.playing());
        p.advance(300); // 1.2 s of the recording
        QCOMPARE(p.position(), 1);
        QCOMPARE(p.elapsedMs(), 1200.0);
        p.advance(100); // 1.6 s
        QCOMPARE(p.position(), 2);
        QCOMPARE(shownMark(p, 1), 20.0f);
        p.advance(10000);
        QCOMPARE(p.position(), 5);
        QVERIFY(!p.playing());
        p.play();
        QCOMPARE(p.position(), 0);
        QVERIFY(p.playing());
        // A step pauses.
        p.stepForward();
        QVERIFY(!p.playing());
        QCOMPARE(p.position(), 1);

        // And the timer does play it, to the end, at 16 times real time (3 s in under 0.2 s).
        p.setSpeed(16);
        p.seek(0);
        p.play();
        QTRY_VERIFY_WITH_TIMEOUT(p.atEnd(), 5000);
        QTRY_VERIFY(!p.playing());
    }

    // A sweep counts as arrived at its own time, so its age on the time line is what it was live.
    void agesOnTheTimeLine() {
        RecordingPlayer p;
        QVERIFY(p.open(writeSample()));
        p.seek(2400); // line A's last sweep at 2.0 s, B's at 1.5 s
        QCOMPARE(p.clockMs(), T0 + 2400);
        qint64 markedAt = -1;
        connect(p.model(), &RFModelCommon::lineDPListChanged, &p, [&] { markedAt = p.clockMs(); });
        p.stepForward(); // B's sweep of 2.5 s
        QCOMPARE(markedAt, T0 + 2500);
    }

    // The horizontal scale is the recorded profile's (and follows it when it changes); the vertical
    // one starts as the application's; the application's model is never written.
    void scaleAndTheApplicationModel() {
        SpectrumModel* app = SpectrumModel::getInstance();
        app->setVUnit(1);
        app->setVCenter(-3);
        app->setHUnit(3);
        app->setCenterFrequency(500);
        const SharedPointList appLine = std::make_shared<PointList>(PointList{{500, 1, "OK"}});
        app->setLineDP(0, appLine);
        app->modemAOption()->setIp(QStringLiteral("192.168.7.7"));

        const QString file = path("profiles.ambrec");
        RecordingWriter w;
        QVERIFY(w.open(file, session()));
        QCOMPARE(w.append(sweep(0, T0, 1, {573, 633, 6, 120})), RecordingWriter::Outcome::Written);
        QCOMPARE(w.append(sweep(0, T0 + 500, 2, {93, 213, 12, 120})), RecordingWriter::Outcome::Written);
        w.close();

        RecordingPlayer p;
        QVERIFY(p.open(file));
        SpectrumModel* m = p.model();
        QVERIFY(m != app);
        QVERIFY(m->isDetached());
        QCOMPARE(m->hUnit(), 6.0);
        QCOMPARE(m->centerFrequency(), 603.0);
        QCOMPARE(m->vUnit(), 1.0);
        QCOMPARE(m->vCenter(), -3.0);
        // The stored references and limits are the application's.
        QCOMPARE(m->references(), app->references());
        QCOMPARE(m->levelLimits(), app->levelLimits());
        p.stepForward();
        QCOMPARE(m->hUnit(), 12.0);
        QCOMPARE(m->centerFrequency(), 153.0);
        QCOMPARE(p.profile(), SpectrumAnalysisProfile(93, 213, 12, 120));

        QCOMPARE(app->hUnit(), 3.0);
        QCOMPARE(app->centerFrequency(), 500.0);
        QCOMPARE(app->lineDP(0), appLine);
        QCOMPARE(app->modemAOption()->ip(), QString("192.168.7.7"));
        QVERIFY(!app->isDetached());
    }

    void refreshPeriod_data() {
        QTest::addColumn<QList<qint64>>("arrivals");
        QTest::addColumn<double>("period");
        QTest::newRow("none") << QList<qint64>{} << RecordingPlayer::DEFAULT_REFRESH_MS;
        QTest::newRow("one") << QList<qint64>{T0} << RecordingPlayer::DEFAULT_REFRESH_MS;
        QTest::newRow("steady") << QList<qint64>{0, 300, 600, 900} << 300.0;
        // A stall or a pause of the line does not count for the period.
        QTest::newRow("one stall") << QList<qint64>{0, 300, 600, 5600, 5900} << 300.0;
        QTest::newRow("same time") << QList<qint64>{7, 7, 7} << RecordingPlayer::DEFAULT_REFRESH_MS;
    }
    // The period the sweeps came at: the median gap.
    void refreshPeriod() {
        QFETCH(QList<qint64>, arrivals);
        QFETCH(double, period);
        QCOMPARE(RecordingPlayer::refreshPeriod({arrivals.begin(), arrivals.end()}), period);
    }

    // Sweeps recorded as they arrived under "Max hold": each place shows the highest level each point
    // reached since the line's hold started afresh, however it is reached (playing on, stepping back,
    // seeking far into a long hold and back). A file of the version before keeps the traces as shown
    // and plays them as they are.
    void replaysTheHold() {
        const QString file = path("maxhold.ambrec");
        QFile::remove(file);
        RecordingWriter w;
        QVERIFY(w.open(file, session()));
        constexpr int n = 150;
        constexpr int restartAt = 110; // a profile update: the hold starts afresh
        const auto level = [](int k, int i) {
            return float(-30 + 25 * std::sin(k * 2.3 + i * 1.1) - 0.1 * k);
        };
        std::vector<std::vector<float>> expected;
        std::vector<float> held(20, -1e9f);
        for (int k = 0; k < n; ++k) {
            RecordedSweep s = sweep(0, T0 + 100 * k, 0);
            s.displayMode = QStringLiteral("max");
            s.holdRestarted = k == 0 || k == restartAt;
            for (int i = 0; i < 20; ++i) {
                s.points[std::size_t(i)].amplitude = level(k, i);
                held[std::size_t(i)] =
                    s.holdRestarted ? level(k, i) : std::max(held[std::size_t(i)], level(k, i));
            }
            expected.push_back(held);
            QCOMPARE(w.append(s), RecordingWriter::Outcome::Written);
        }
        w.close();

        RecordingPlayer p;
        QVERIFY2(p.open(file), qPrintable(p.message()));
        const auto shows = [&](int k) {
            const SharedPointList list = p.model()->lineDP(0);
            if (p.position() != k || !list || list->size() != 20)
                return false;
            for (int i = 0; i < 20; ++i)
                if ((*list)[std::size_t(i)].amplitude != double(expected[std::size_t(k)][std::size_t(i)]))
                    return false;
            return true;
        };
        QVERIFY(shows(0));
        for (int k = 1; k < n; ++k) {
            p.stepForward();
            QVERIFY2(shows(k), qPrintable(QString("playing on to %1").arg(k)));
        }
        for (int k : {100, 40, 149, 109, 110, 3, 97, 96, 95, 130}) {
            p.seek(100.0 * k);
            QVERIFY2(shows(k), qPrintable(QString("seeking to %1").arg(k)));
            p.stepBack();
            QVERIFY2(shows(std::max(0, k - 1)), qPrintable(QString("stepping back from %1").arg(k)));
        }

        // The same sweeps in a file of the version before are played as the traces they were.
        const QString old = path("maxhold-v1.ambrec");
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        RecordingFormat::Deflater deflater;
        f.write(RecordingFormat::header(1) + deflater.frame(RecordingFormat::sessionBody(session())));
        for (int k = 0; k < 3; ++k) {
            RecordedSweep s = sweep(0, T0 + 100 * k, float(10 - k));
            s.displayMode = QStringLiteral("max");
            f.write(deflater.frame(RecordingFormat::sweepBody(s, 1)));
        }
        f.close();
        RecordingPlayer v1;
        QVERIFY2(v1.open(old), qPrintable(v1.message()));
        v1.stepForward();
        v1.stepForward();
        QCOMPARE(shownMark(v1, 0), 8.0f);
    }

    void refusedOrEndingEarly() {
        const QString good = writeSample();
        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();

        const auto write = [this](const QString& name, const QByteArray& content) {
            QFile f(path(name));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(content);
            return path(name);
        };
        // Not a recording: refused, with the file's name.
        RecordingPlayer text;
        QVERIFY(!text.open(write("notes.ambrec", "host=example\n")));
        QVERIFY2(text.message().contains("\"notes.ambrec\" is not a recording"), qPrintable(text.message()));
        // Only the header and the session: nothing to play, refused.
        RecordingPlayer empty;
        RecordingWriter w;
        QVERIFY(w.open(path("empty.ambrec"), session()));
        w.close();
        QVERIFY(!empty.open(path("empty.ambrec")));
        QVERIFY2(empty.message().contains("\"empty.ambrec\" holds no sweep"), qPrintable(empty.message()));
        // Cut inside the last sweep's frame: the five before play, the problem names the offset.
        RecordingPlayer cut;
        const qint64 tail = bytes.size() - 40;
        QVERIFY(cut.open(write("cut.ambrec", bytes.left(tail))));
        QCOMPARE(cut.sweepCount(), 5);
        QVERIFY2(cut.problem().contains("\"cut.ambrec\" ends inside the frame at byte"),
                 qPrintable(cut.problem()));
        for (int i = 1; i < cut.sweepCount(); ++i)
            cut.stepForward();
        QVERIFY(cut.atEnd());
        QCOMPARE(cut.position(), cut.sweepCount() - 1);
    }
};

QTEST_GUILESS_MAIN(TstRecordingPlayer)
#include "tst_recordingplayer.moc"
