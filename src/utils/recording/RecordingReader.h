#pragma once

#include "RecordedSweep.h"
#include "utils/DisplayMode.h"

#include <QFile>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Reads a recording. Opening checks every frame (length, checksum, body) and indexes the sweeps; a
// sweep's points are read when asked for, so a long recording costs little memory. A file that is not
// a recording or of another version is refused whole; a bad frame, or a file cut short inside a frame,
// ends the recording there and the sweeps before it play. The message names the file and the offset.
class RecordingReader {
public:
    enum class Status {
        Complete,      // every frame whole
        CutShort,      // ends inside a frame: the frames before it play
        BadFrame,      // a frame's length, checksum or body is wrong: the frames before it play
        NotARecording, // refused
        OtherVersion,  // refused
        Unreadable     // refused: the file cannot be opened or read
    };

    RecordingReader() = default;
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    // Each sweep read while the file is checked, with its index: what a caller makes of every sweep
    // costs no second reading.
    using SweepVisitor = std::function<void(qsizetype index, RecordedSweep& sweep)>;

    // False when the file is refused whole (nothing plays); true otherwise, also with a bad frame.
    bool open(const QString& path, const SweepVisitor& visit = {});
    void close();

    Status status() const { return m_status; }
    // Empty when complete; otherwise what the user is told.
    QString message() const { return m_message; }
    // Where the bad or cut frame starts, -1 when there is none.
    qint64 problemOffset() const { return m_problemOffset; }
    quint32 version() const { return m_version; }

    const RecordingSession& session() const { return m_session; }
    qsizetype sweepCount() const { return qsizetype(m_index.size()); }
    // A sweep's place on the playback's time line: its arrival, never earlier than the sweep before
    // (a clock set back while recording must not run the time line backwards).
    qint64 timeMs(qsizetype i) const { return m_index[std::size_t(i)].timeMs; }
    int line(qsizetype i) const { return m_index[std::size_t(i)].line; }
    // How the line took the sweep, without reading its points.
    DisplayMode displayMode(qsizetype i) const { return m_index[std::size_t(i)].mode; }
    int averaging(qsizetype i) const { return m_index[std::size_t(i)].averaging; }
    bool holdRestarted(qsizetype i) const { return m_index[std::size_t(i)].holdRestarted; }
    // The sweep keeps the amplitudes the line showed after it.
    bool keepsShown(qsizetype i) const { return m_index[std::size_t(i)].keepsShown; }
    // Version 2 on, sweeps are kept as they arrived (playback makes the trace shown); before, as shown.
    bool keepsArrivedSweeps() const { return m_version >= 2; }
    // The index of the last sweep at or before a time on the time line; -1 before the first.
    qsizetype sweepAtOrBefore(qint64 ms) const;
    std::optional<RecordedSweep> sweep(qsizetype i) const;

private:
    struct Entry {
        qint64 offset;
        qint64 timeMs;
        int line;
        DisplayMode mode;
        quint8 averaging;
        bool holdRestarted;
        bool keepsShown;
    };
    // The frame's body when the frame at `offset` is whole and sound.
    enum class FrameCheck { Ok, Cut, Bad };
    FrameCheck readFrame(qint64 offset, QByteArray& body, qint64& next, QString& why) const;
    void fail(Status status, qint64 offset, const QString& message);

    QFile m_file;
    const uchar* m_map = nullptr;
    qint64 m_length = 0;
    Status m_status = Status::Unreadable;
    QString m_message;
    qint64 m_problemOffset = -1;
    quint32 m_version = 0;
    RecordingSession m_session;
    std::vector<Entry> m_index;
};
