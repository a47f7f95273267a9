#pragma once

#include "RecordedSweep.h"
#include "RecordingFormat.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

// Writes one recording: a new file, its header and session, then one frame per sweep. Frames are
// handed to the system at least once a second (a write per sweep costs more than making the frame), so
// a crash of the application loses at most the last second; the file then ends on a whole frame or
// inside one, and every whole frame reads back. The file never grows past its cap: the sweep that
// would pass it is not written and the writer says so.
class RecordingWriter {
public:
    static constexpr qint64 DEFAULT_CAP_BYTES = 200'000'000;

    enum class Outcome { Written, CapReached, Failed };

    // Frames wait at most this long, or until this many bytes wait, before they are written.
    static constexpr qint64 WRITE_INTERVAL_MS = 1000;
    static constexpr qsizetype WRITE_BYTES = 256 * 1024;

    RecordingWriter() = default;
    ~RecordingWriter() { close(); }
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Creates the file (never over an existing one) and writes the header and the session.
    bool open(const QString& path, const RecordingSession& session, qint64 capBytes = DEFAULT_CAP_BYTES);
    bool isOpen() const { return m_file.isOpen(); }
    Outcome append(const RecordedSweep& sweep) { return append(sweep, sweep.points); }
    // The same with the points given apart (the model's list, not copied).
    Outcome append(const RecordedSweep& sweep, const PointList& points);
    // Writes what waits; false (the writer closed) when the file cannot take it.
    bool flush();
    void close();

    QString fileName() const { return m_file.fileName(); }
    // Bytes in the file once what waits is written.
    qint64 size() const { return m_size; }
    qint64 capBytes() const { return m_cap; }
    int sweepCount() const { return m_sweeps; }
    QString errorString() const { return m_error; }

private:
    bool writeAll(const QByteArray& bytes);

    QFile m_file;
    QByteArray m_waiting;
    QElapsedTimer m_sinceWrite;
    RecordingFormat::Deflater m_deflater;
    qint64 m_size = 0;
    qint64 m_cap = DEFAULT_CAP_BYTES;
    int m_sweeps = 0;
    QString m_error;
};
