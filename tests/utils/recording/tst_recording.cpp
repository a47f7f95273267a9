/*
 * Writes small recordings to a temporary directory, by the writer or byte by byte with the
 * format's own frame functions, and reads them back. Sweeps with known values go in, and the tests
 * compare them with what the reader returns, along with its status, message and problem offset.
 * The damage tests start from a sound file and rely on the frame offsets noted while it was
 * written, so they can cut or alter it at a chosen frame. The tests share one directory, and as
 * the writer refuses an existing file, each name must be fresh or removed before a writer opens
 * it.
 */
#include "RecordingFormat.h"
#include "RecordingReader.h"
#include "RecordingWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>

// Qt Test runs the private slots as tests in the order declared; badFile_data is no test itself
// but supplies the rows that badFile runs on, once per row.
class TstRecording : public QObject {
    Q_OBJECT

private slots:
    void roundTrip();
    void readsTheEarlierVersion();
    void cutAtEveryByte();
    void badFile_data();
    void badFile();
    void capStopsBeforeTheSweepThatWouldPassIt();
    void neverWritesOverAFile();
    void timeLineNeverRunsBackwards();

private:
    // Lives as long as the test object and is deleted with it, so files left by one test are still
    // there for the next.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A recording of `sweeps` small sweeps; the offsets where each frame after the header starts, and
    // the file's end last.
    QList<qint64> writeSample(const QString& file, int sweeps);
};

namespace {

// The values are fixed because roundTrip calls this again for the expected session instead of
// keeping the one it wrote.
RecordingSession session() {
    return {1798675200000, QStringLiteral("analyser.example.net"), QStringLiteral("1.0.0")};
}

// Builds a sweep whose values can be worked out from its arguments. Frequencies step by 6 / 120 =
// 0.05, so point 20 lies at 574. The alert level changes every seven points: 0 to 6 are OK, 7 to
// 13 WARNING, 14 to 20 ALERT, then OK again. With 0 points the other fields are still filled in,
// which the tests use as a base for hand-made sweeps.
RecordedSweep uniformSweep(int line, qint64 at, int points, double level) {
    RecordedSweep s;
    s.arrivalMs = at;
    s.line = line;
    s.modem = line ? QStringLiteral("10.0.0.2") : QStringLiteral("10.0.0.1");
    s.profile = SpectrumAnalysisProfile(573, 633, 6, 120);
    s.displayMode = QStringLiteral("max");
    const QString levels[] = {QStringLiteral("OK"), QStringLiteral("WARNING"), QStringLiteral("ALERT")};
    for (int i = 0; i < points; ++i)
        // As the analyser computes them: start plus bin times width over bins, not a running sum.
        s.points.emplace_back(573 + double(i) * 6 / 120, level + 0.013 * i - std::sin(i * 0.7),
                              levels[(i / 7) % 3]);
    return s;
}

// A file that can't be opened reads as empty, so callers compare the size or the content to notice
// it.
QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file, which lets the cutting loop and the rows of badFile reuse one name. It
// must return void, since the check macros leave by a bare return; that return ends only this
// helper, while the test is marked as failed.
void writeBytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Gives up with an empty list when the writer fails, as the check macros can't be used in a
// function that returns a value; callers find out by checking the list's size. For n sweeps it
// holds n + 2 offsets: [0] is the session's frame, [1] the first sweep's, and [n + 1] the end of
// the file.
QList<qint64> TstRecording::writeSample(const QString& file, int sweeps) {
    QList<qint64> starts;
    // The writer won't open a file that exists, so one left from an earlier call has to go first.
    QFile::remove(file);
    RecordingWriter w;
    if (!w.open(file, session()))
        return starts;
    starts.append(RecordingFormat::HEADER_SIZE);
    // Taken right after open, when the session's frame is already counted in the size, so this is
    // where the first sweep will start.
    starts.append(w.size());
    for (int i = 0; i < sweeps; ++i) {
        // Sweep i gets 40 + i points, so a sweep read back can be told from its neighbours by its
        // size alone.
        if (w.append(uniformSweep(i % 2, 1798675200000 + 300 * i, 40 + i, -1.5 + i)) !=
            RecordingWriter::Outcome::Written)
            return {};
        starts.append(w.size());
    }
    return starts;
}

// What goes in comes back: the amplitudes as 32-bit floats, uniform frequencies from start and step,
// listed ones (and NaN gaps) as they were, every alert level text, an empty sweep, the averaging and
// how the line took each sweep, and the amplitudes shown where a sweep keeps them.
void TstRecording::roundTrip() {
    const QString file = path("roundtrip.ambrec");
    QList<RecordedSweep> in;
    in.append(uniformSweep(0, 1798675200123, 1200, -2));
    in[0].averaging = 16;
    in[0].averageFilled = 3;
    for (const auto& p : in[0].points)
        in[0].shown.push_back(float(p.amplitude + 1.5));
    // Built without points, then given uneven frequencies that no start and step could describe,
    // which makes the format list them one by one. The NaN frequency and NaN amplitude are in
    // different points, so each is tested apart from the other.
    RecordedSweep listed = uniformSweep(1, 1798675200456, 0, 0);
    listed.modem = QStringLiteral("fe80::1%eth0 ünï");
    listed.displayMode = QStringLiteral("live");
    listed.points = {{57.0, 1.0 / 3.0, QStringLiteral("OK")},
                     {57.25, qQNaN(), QString()},
                     {63.5, -1e-8, QStringLiteral("N/A ⚠")},
                     {qQNaN(), 4.25, QStringLiteral("OK")},
                     {990.0, 123456.789, QStringLiteral("ALERT")}};
    in.append(listed);
    RecordedSweep empty = uniformSweep(0, 1798675201000, 0, 0);
    in.append(empty);
    // A single point is an edge case of its own: it has a start frequency but no second one to
    // take a step from.
    RecordedSweep one = uniformSweep(1, 1798675201001, 1, 7.5);
    one.holdRestarted = true;
    one.averaging = 4;
    one.averageFilled = 1;
    in.append(one);

    RecordingWriter w;
    QVERIFY2(w.open(file, session()), qPrintable(w.errorString()));
    for (const auto& s : in)
        QCOMPARE(w.append(s), RecordingWriter::Outcome::Written);
    w.close();
    // Checked after closing, so the writer's size must still be valid then and match what reached
    // the disk.
    QCOMPARE(QFileInfo(file).size(), w.size());

    RecordingReader r;
    QVERIFY(r.open(file));
    QCOMPARE(r.status(), RecordingReader::Status::Complete);
    QCOMPARE(r.message(), QString());
    QCOMPARE(r.session().startMs, session().startMs);
    QCOMPARE(r.session().host, session().host);
    QCOMPARE(r.session().clientVersion, session().clientVersion);
    QCOMPARE(r.sweepCount(), in.size());
    for (qsizetype k = 0; k < in.size(); ++k) {
        const auto out = r.sweep(k);
        QVERIFY(out);
        const RecordedSweep& want = in[k];
        QCOMPARE(out->arrivalMs, want.arrivalMs);
        // The reader also answers some questions by index, and both ways must agree. The time line
        // equals the sweeps' own times here only because these never go back;
        // timeLineNeverRunsBackwards covers the case where they differ.
        QCOMPARE(r.timeMs(k), want.arrivalMs);
        QCOMPARE(out->line, want.line);
        QCOMPARE(r.line(k), want.line);
        QCOMPARE(out->modem, want.modem);
        QCOMPARE(out->profile, want.profile);
        QCOMPARE(out->displayMode, want.displayMode);
        QCOMPARE(out->averaging, want.averaging);
        QCOMPARE(out->averageFilled, want.averageFilled);
        QCOMPARE(out->holdRestarted, want.holdRestarted);
        QCOMPARE(r.averaging(k), want.averaging);
        QCOMPARE(r.holdRestarted(k), want.holdRestarted);
        QCOMPARE(r.displayMode(k), displaymode::fromText(want.displayMode));
        QCOMPARE(out->shown, want.shown);
        QCOMPARE(r.keepsShown(k), !want.shown.empty());
        QCOMPARE(out->points.size(), want.points.size());
        for (std::size_t i = 0; i < want.points.size(); ++i) {
            const auto& a = out->points[i];
            const auto& b = want.points[i];
            // NaN needs its own branch: a difference with NaN is NaN, and comparing it with the
            // tolerance would be false even for a gap that was kept correctly.
            if (std::isnan(b.frequency))
                QVERIFY(std::isnan(a.frequency));
            else
                QVERIFY2(std::abs(a.frequency - b.frequency) <= RecordingFormat::UNIFORM_TOLERANCE_MHZ,
                         qPrintable(QStringLiteral("sweep %1 point %2: %3 vs %4")
                                        .arg(k)
                                        .arg(i)
                                        .arg(a.frequency, 0, 'g', 17)
                                        .arg(b.frequency, 0, 'g', 17)));
            if (std::isnan(b.amplitude))
                QVERIFY(std::isnan(a.amplitude));
            else
                QCOMPARE(a.amplitude, double(float(b.amplitude)));
            QCOMPARE(a.alertLevel, b.alertLevel);
        }
    }
    // An index just past the end or below zero yields no sweep.
    QVERIFY(!r.sweep(in.size()));
    QVERIFY(!r.sweep(-1));
    QVERIFY(r.keepsArrivedSweeps());
}

// Files of the version before, whose sweeps are the traces as shown and say nothing of averaging,
// still open and read.
void TstRecording::readsTheEarlierVersion() {
    const QString file = path("version1.ambrec");
    // Put together by hand in the order the reader needs: header, session frame, sweep frames. The
    // 1 given to the header must match the one given to sweepBody, as it selects the layout of the
    // sweeps.
    RecordingFormat::Deflater deflater;
    QByteArray bytes = RecordingFormat::header(1) + deflater.frame(RecordingFormat::sessionBody(session()));
    RecordedSweep a = uniformSweep(0, 1798675200123, 300, -2);
    a.averaging = 8; // not in that version: reads as none
    const RecordedSweep b = uniformSweep(1, 1798675200456, 20, 4);
    for (const RecordedSweep& s : {a, b})
        bytes += deflater.frame(RecordingFormat::sweepBody(s, 1));
    writeBytes(file, bytes);

    RecordingReader r;
    QVERIFY2(r.open(file), qPrintable(r.message()));
    QCOMPARE(r.status(), RecordingReader::Status::Complete);
    QCOMPARE(r.version(), 1u);
    QVERIFY(!r.keepsArrivedSweeps());
    QCOMPARE(r.sweepCount(), 2);
    const auto first = r.sweep(0);
    QVERIFY(first);
    QCOMPARE(first->averaging, 0);
    QCOMPARE(first->modem, a.modem);
    QCOMPARE(first->displayMode, a.displayMode);
    QCOMPARE(first->points.size(), a.points.size());
    QCOMPARE(first->points[17].amplitude, double(float(a.points[17].amplitude)));
    QCOMPARE(r.sweep(1)->points.back().alertLevel, b.points.back().alertLevel);
}

// A crash may cut the file anywhere. Cut at each byte, it keeps every whole frame before the cut: at
// a frame's end the file is complete, inside a frame the reader says where that frame starts.
void TstRecording::cutAtEveryByte() {
    const QString whole = path("whole.ambrec");
    const QList<qint64> starts = writeSample(whole, 6);
    QCOMPARE(starts.size(), 8);
    const QByteArray bytes = readAll(whole);
    QCOMPARE(bytes.size(), starts.last());
    const QString cut = path("cut.ambrec");
    for (qint64 length = 0; length <= bytes.size(); ++length) {
        writeBytes(cut, bytes.left(length));
        RecordingReader r;
        const bool opened = r.open(cut);
        const QString at = QStringLiteral("cut at %1").arg(length);
        // An empty file is refused, but a single byte of the header is enough to open as a
        // recording cut short, with the problem at offset 0.
        if (length == 0) {
            QVERIFY2(!opened && r.status() == RecordingReader::Status::NotARecording, qPrintable(at));
            continue;
        }
        QVERIFY2(opened, qPrintable(at));
        // Whole sweep frames before the cut: the frames ending at or before it, less the session's.
        qsizetype whole = 0;
        // Starts at 2 because starts[2] is where the first sweep ends. A cut exactly at starts[3]
        // counts f = 2 and f = 3, which makes two whole sweeps.
        for (qsizetype f = 2; f < starts.size(); ++f)
            if (starts[f] <= length)
                ++whole;
        QCOMPARE(r.sweepCount(), whole);
        // A header alone is no recording yet; from the session frame on, each frame end is a whole file.
        const bool atBoundary = starts.indexOf(length) >= 1;
        // indexOf gives 0 at the end of the header and -1 inside a frame, so both take the other
        // branch. A problem offset of -1 means there is no problem.
        if (atBoundary) {
            QVERIFY2(r.status() == RecordingReader::Status::Complete, qPrintable(at + ": " + r.message()));
            QCOMPARE(r.problemOffset(), -1);
        } else {
            QVERIFY2(r.status() == RecordingReader::Status::CutShort, qPrintable(at));
            qint64 frameStart = 0;
            // Ends with the last frame start not beyond the cut. A cut right after the header
            // therefore names the header's size, where the session's frame should have begun.
            for (qint64 s : starts)
                if (s <= length)
                    frameStart = s;
            if (length < RecordingFormat::HEADER_SIZE)
                frameStart = 0;
            QCOMPARE(r.problemOffset(), frameStart);
            QVERIFY2(r.message().contains("cut.ambrec") && r.message().contains(QString::number(frameStart)),
                     qPrintable(r.message()));
        }
        // Each sweep still read is the one written.
        if (whole > 0) {
            const auto last = r.sweep(whole - 1);
            QVERIFY(last);
            QCOMPARE(last->points.size(), std::size_t(40 + whole - 1));
        }
    }
}

// The column names must match those fetched in badFile. The status travels as an int, which needs
// no metatype registration, and is compared as an int there.
void TstRecording::badFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("sweepsBefore");
    QTest::addColumn<QString>("says");

    const QString sample = path("sample.ambrec");
    const QList<qint64> starts = writeSample(sample, 5);
    QVERIFY(starts.size() == 7);
    const QByteArray good = readAll(sample);
    const qint64 third = starts[3]; // the third sweep's frame
    using S = RecordingReader::Status;

    QTest::newRow("text file") << QByteArray("host=example\nport=8080\n") << int(S::NotARecording)
                               << qint64(0) << 0 << "is not a recording";
    // The length is given because the bytes contain zeros; without it the array would end at the
    // first one, after 8 bytes instead of 16.
    QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << int(S::NotARecording)
                         << qint64(0) << 0 << "is not a recording";
    // Each row changes its own copy, so the sample stays intact for the rows after it. The version
    // is a little-endian 32-bit number at byte 8, which is also the offset the reader reports.
    QByteArray v3 = good;
    qToLittleEndian<quint32>(3, v3.data() + 8);
    QTest::newRow("later version") << v3 << int(S::OtherVersion) << qint64(8) << 0 << "version 3";
    QByteArray v0 = good;
    qToLittleEndian<quint32>(0, v0.data() + 8);
    QTest::newRow("version 0") << v0 << int(S::OtherVersion) << qint64(8) << 0 << "version 0";

    // Flips one bit in the fourth byte after the frame's header. The length stays valid, so only
    // the checksum can reveal the change, and the two sweeps before it remain readable.
    QByteArray flipped = good;
    flipped[third + RecordingFormat::FRAME_HEADER_SIZE + 3] =
        char(flipped[third + RecordingFormat::FRAME_HEADER_SIZE + 3] ^ 0x20);
    QTest::newRow("checksum") << flipped << int(S::BadFrame) << third << 2 << "checksum";

    // A frame begins with its length, here set far beyond the end of the file.
    QByteArray huge = good;
    qToLittleEndian<quint32>(0xFFFFFFF0u, huge.data() + third);
    QTest::newRow("length out of range") << huge << int(S::BadFrame) << third << 2 << "length";

    // Sound framing and checksum around bytes that are no sweep.
    QByteArray foreign =
        good.left(third) + RecordingFormat::frame(QByteArray("\x02garbage", 8)) + good.mid(starts[4]);
    // Sound sweeps follow the foreign frame, yet only two are expected: reading ends at the first
    // bad frame and doesn't skip over it.
    QTest::newRow("body no sweep") << foreign << int(S::BadFrame) << third << 2 << "not a sweep";

    RecordedSweep lying = uniformSweep(0, 1, 10, 0);
    QByteArray body = RecordingFormat::sweepBody(lying);
    // The point count sits after kind, time, line, address (2 + 8 bytes), profile, mode (2 + 3),
    // averaging, sweeps averaged and flags.
    constexpr int flagsAt = 1 + 8 + 1 + 2 + 8 + 16 + 2 + 3 + 2;
    QByteArray unknownFlag = body;
    unknownFlag[flagsAt] = char(0x80);
    // Done after the copy for the flag row was taken, so each body has just one thing wrong: this
    // one claims a million points but carries ten, the other has an unknown flag bit.
    qToLittleEndian<quint32>(1000000, body.data() + flagsAt + 1);
    QTest::newRow("count beyond the body")
        << good.left(third) + RecordingFormat::frame(body) << int(S::BadFrame) << third << 2 << "not a sweep";
    QTest::newRow("flag of a later version") << good.left(third) + RecordingFormat::frame(unknownFlag)
                                             << int(S::BadFrame) << third << 2 << "not a sweep";

    // Joins the header directly to the second sweep's frame. That frame is whole in itself and is
    // rejected for its place, since the session must come first.
    QByteArray noSession = good.left(RecordingFormat::HEADER_SIZE) + good.mid(starts[2]);
    QTest::newRow("no session first")
        << noSession << int(S::BadFrame) << qint64(RecordingFormat::HEADER_SIZE) << 0 << "session";
}

// Each kind of bad file is refused or ended with its name and the offset, the sweeps before play.
void TstRecording::badFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(qint64, offset);
    QFETCH(int, sweepsBefore);
    QFETCH(QString, says);
    const QString file = path("bad file.ambrec");
    writeBytes(file, bytes);
    RecordingReader r;
    const bool opened = r.open(file);
    QCOMPARE(int(r.status()), status);
    // Only these two statuses make open fail. A bad frame still opens the file, so that the sweeps
    // before it can be played.
    const bool refused = status == int(RecordingReader::Status::NotARecording) ||
                         status == int(RecordingReader::Status::OtherVersion);
    QCOMPARE(opened, !refused);
    QCOMPARE(r.problemOffset(), offset);
    QCOMPARE(r.sweepCount(), sweepsBefore);
    QVERIFY2(r.message().contains("\"bad file.ambrec\"") && r.message().contains(says),
             qPrintable(r.message()));
    if (status == int(RecordingReader::Status::BadFrame))
        QVERIFY2(r.message().contains(QString::number(offset)), qPrintable(r.message()));
    for (int i = 0; i < sweepsBefore; ++i)
        QVERIFY(r.sweep(i));
}

void TstRecording::capStopsBeforeTheSweepThatWouldPassIt() {
    const QString file = path("capped.ambrec");
    // Measures how large a file with two such sweeps gets, so the cap below follows the format
    // instead of being a fixed number.
    RecordingWriter probe;
    QVERIFY(probe.open(path("probe.ambrec"), session()));
    QCOMPARE(probe.append(uniformSweep(0, 1, 1200, 0)), RecordingWriter::Outcome::Written);
    QCOMPARE(probe.append(uniformSweep(1, 2, 1200, 0)), RecordingWriter::Outcome::Written);
    const qint64 twoSweeps = probe.size();
    probe.close();

    RecordingWriter w;
    // The third argument is the cap in bytes. Ten bytes to spare are too few for another sweep of
    // 1200 points, so the third append must be turned down.
    QVERIFY(w.open(file, session(), twoSweeps + 10));
    QCOMPARE(w.append(uniformSweep(0, 1, 1200, 0)), RecordingWriter::Outcome::Written);
    QCOMPARE(w.append(uniformSweep(1, 2, 1200, 0)), RecordingWriter::Outcome::Written);
    QCOMPARE(w.append(uniformSweep(0, 3, 1200, 0)), RecordingWriter::Outcome::CapReached);
    QCOMPARE(w.sweepCount(), 2);
    w.close();
    QVERIFY(QFileInfo(file).size() <= twoSweeps + 10);
    // A complete status shows that nothing of the refused sweep was written, as part of a frame
    // would read as cut short.
    RecordingReader r;
    QVERIFY(r.open(file));
    QCOMPARE(r.status(), RecordingReader::Status::Complete);
    QCOMPARE(r.sweepCount(), 2);
}

void TstRecording::neverWritesOverAFile() {
    const QString file = path("existing.ambrec");
    writeBytes(file, "keep me");
    RecordingWriter w;
    QVERIFY(!w.open(file, session()));
    QVERIFY(!w.errorString().isEmpty());
    // After a failed open, appending must report failure too and leave the file's content as it
    // was.
    QCOMPARE(w.append(uniformSweep(0, 1, 10, 0)), RecordingWriter::Outcome::Failed);
    QCOMPARE(readAll(file), QByteArray("keep me"));
}

// A clock set back while recording: the sweeps keep their own times, the time line stays in order.
void TstRecording::timeLineNeverRunsBackwards() {
    const QString file = path("clock.ambrec");
    RecordingWriter w;
    QVERIFY(w.open(file, session()));
    for (qint64 t : {1000, 2000, 1500, 3000})
        QCOMPARE(w.append(uniformSweep(0, t, 3, 0)), RecordingWriter::Outcome::Written);
    w.close();
    RecordingReader r;
    QVERIFY(r.open(file));
    // The sweep of 1500 is placed at 2000, the time already reached, while the sweep itself keeps
    // 1500.
    QCOMPARE(r.timeMs(2), 2000);
    QCOMPARE(r.sweep(2)->arrivalMs, 1500);
    // Before the first sweep the answer is -1. Sweeps 1 and 2 share the place 2000, and the later
    // one wins; beyond the end it's the last sweep, 3.
    QCOMPARE(r.sweepAtOrBefore(999), -1);
    QCOMPARE(r.sweepAtOrBefore(2000), 2);
    QCOMPARE(r.sweepAtOrBefore(2999), 2);
    QCOMPARE(r.sweepAtOrBefore(5000), 3);
}

// Runs with a core application only, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstRecording)
#include "tst_recording.moc"
