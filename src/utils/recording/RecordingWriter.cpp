/*
 * Packs each sweep into a compressed frame, gathers frames in memory and passes them to the file
 * in batches, by size or by elapsed time. The size it tracks counts the waiting frames too, so the
 * cap is judged on what the file will hold. A failed write closes the file, after which append and
 * flush report failure until the next open.
 */
#include "RecordingWriter.h"

#include <utility>

bool RecordingWriter::open(const QString& path, const RecordingSession& session, qint64 capBytes) {
    close();
    m_error.clear();
    m_size = 0;
    m_sweeps = 0;
    m_cap = capBytes;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_error = m_file.errorString();
        return false;
    }
    const QByteArray start =
        RecordingFormat::header() + m_deflater.frame(RecordingFormat::sessionBody(session));
    if (start.size() > m_cap) {
        m_error = QStringLiteral("the size limit is smaller than a recording's header");
        m_file.close();
        m_file.remove();
        return false;
    }
    m_waiting.clear();
    if (!writeAll(start))
        return false;
    m_sinceWrite.start();
    return true;
}

RecordingWriter::Outcome RecordingWriter::append(const RecordedSweep& sweep, const PointList& points) {
    if (!m_file.isOpen())
        return Outcome::Failed;
    qsizetype noiseFrom = -1;
    const QByteArray body = RecordingFormat::sweepBody(sweep, points, &noiseFrom);
    const QByteArray frame = m_deflater.frame(body, noiseFrom);
    if (frame.isEmpty()) {
        m_error = QStringLiteral("a sweep could not be compressed");
        return Outcome::Failed;
    }
    // A frame that lands exactly on the cap is still taken. One that would pass it leaves the
    // size, the count and the waiting frames untouched.
    if (m_size + frame.size() > m_cap)
        return Outcome::CapReached;
    m_waiting += frame;
    m_size += frame.size();
    ++m_sweeps;
    if ((m_waiting.size() >= WRITE_BYTES || m_sinceWrite.elapsed() >= WRITE_INTERVAL_MS) && !flush())
        return Outcome::Failed;
    return Outcome::Written;
}

bool RecordingWriter::flush() {
    if (!m_file.isOpen())
        return false;
    m_sinceWrite.start();
    if (m_waiting.isEmpty())
        return true;
    const QByteArray bytes = std::exchange(m_waiting, QByteArray());
    // The waiting bytes are already counted and writeAll adds what reaches the file, so they come
    // off first. With 1000 counted and 300 waiting, the size drops to 700 and returns to 1000, or
    // to 800 if only 100 were written.
    m_size -= bytes.size();
    return writeAll(bytes);
}

bool RecordingWriter::writeAll(const QByteArray& bytes) {
    // A short write leaves a partial frame at the end, which a reader takes for a cut: the frames
    // before it stay readable, and nothing is appended after it.
    const qint64 written = m_file.write(bytes);
    if (written != bytes.size() || !m_file.flush()) {
        m_error = m_file.errorString();
        m_size += qMax<qint64>(written, 0);
        m_file.close();
        return false;
    }
    m_size += written;
    return true;
}

void RecordingWriter::close() {
    if (m_file.isOpen()) {
        flush();
        m_file.close();
    }
    m_waiting.clear();
}
