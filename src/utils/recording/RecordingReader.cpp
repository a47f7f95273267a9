/*
 * Maps a recording into memory, walks its frames once from the header to the end and builds an
 * index of the sweeps, which later lookups use. Opening runs each frame through readFrame, which
 * tells a whole frame from a cut or a bad one; the first whole frame must be the session and those
 * after it sweeps. The walk stops at the first frame that fails, keeping what was indexed before
 * it. A sweep asked for later is unpacked again from the map at its stored offset, so the map has
 * to stay in place until close.
 */
#include "RecordingReader.h"

#include "RecordingFormat.h"

#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>
#include <zlib.h>

namespace {

QString sweepsBefore(qsizetype n) {
    return n == 1 ? QStringLiteral("the 1 sweep before it plays")
                  : QStringLiteral("the %1 sweeps before it play").arg(n);
}

} // namespace

// The map is released while its file is still open, and the pointer is cleared so that a second
// close does not unmap it again. Status goes back to Unreadable, which holds until open has got
// past the header.
void RecordingReader::close() {
    if (m_map)
        m_file.unmap(const_cast<uchar*>(m_map));
    m_map = nullptr;
    m_file.close();
    m_length = 0;
    m_index.clear();
    m_session = {};
    m_status = Status::Unreadable;
    m_message.clear();
    m_problemOffset = -1;
    m_version = 0;
}

void RecordingReader::fail(Status status, qint64 offset, const QString& message) {
    m_status = status;
    m_problemOffset = offset;
    m_message = message;
}

bool RecordingReader::open(const QString& path, const SweepVisitor& visit) {
    close();
    const QString name = QFileInfo(path).fileName();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        fail(Status::Unreadable, -1,
             QStringLiteral("\"%1\" cannot be read: %2").arg(name, m_file.errorString()));
        return false;
    }
    m_length = m_file.size();
    if (m_length > 0) {
        m_map = m_file.map(0, m_length);
        if (!m_map) {
            fail(Status::Unreadable, -1,
                 QStringLiteral("\"%1\" cannot be read: %2").arg(name, m_file.errorString()));
            m_file.close();
            return false;
        }
    }
    const char* bytes = reinterpret_cast<const char*>(m_map);
    // Only as many bytes as the file has are compared, so a file that ends inside the magic but
    // matches so far is reported as cut short below, not as something else.
    const qint64 magicSeen = std::min<qint64>(m_length, sizeof RecordingFormat::MAGIC);
    // The empty file is tested first because nothing was mapped for it and the pointer is null.
    if (m_length == 0 || std::memcmp(bytes, RecordingFormat::MAGIC, std::size_t(magicSeen)) != 0) {
        fail(Status::NotARecording, 0, QStringLiteral("\"%1\" is not a recording.").arg(name));
        return false;
    }
    if (m_length < RecordingFormat::HEADER_SIZE) {
        fail(Status::CutShort, 0,
             QStringLiteral("\"%1\" ends inside its header at byte 0 (%2 of %3 bytes): the recording was cut "
                            "short and holds no sweep.")
                 .arg(name)
                 .arg(m_length)
                 .arg(RecordingFormat::HEADER_SIZE));
        return true;
    }
    m_version = qFromLittleEndian<quint32>(bytes + 8);
    if (!RecordingFormat::reads(m_version)) {
        fail(Status::OtherVersion, 8,
             QStringLiteral("\"%1\" is a recording of version %2; this application reads versions %3 to %4.")
                 .arg(name)
                 .arg(m_version)
                 .arg(RecordingFormat::OLDEST_VERSION)
                 .arg(RecordingFormat::VERSION));
        return false;
    }

    m_status = Status::Complete;
    qint64 offset = RecordingFormat::HEADER_SIZE;
    // The running maximum of the arrivals, which keeps the index sorted by time. Arrivals of 1000,
    // 900 and 1100 are stored as 1000, 1000 and 1100.
    qint64 timeline = std::numeric_limits<qint64>::min();
    bool sessionRead = false;
    while (offset < m_length) {
        QByteArray body;
        qint64 next = 0;
        QString why;
        const FrameCheck check = readFrame(offset, body, next, why);
        if (check == FrameCheck::Cut) {
            fail(Status::CutShort, offset,
                 QStringLiteral("\"%1\" ends inside the frame at byte %2 (the recording was cut short); %3.")
                     .arg(name)
                     .arg(offset)
                     .arg(sweepsBefore(sweepCount())));
            break;
        }
        if (check == FrameCheck::Ok && !sessionRead) {
            if (const auto session = RecordingFormat::readSession(body)) {
                m_session = *session;
                sessionRead = true;
                offset = next;
                continue;
            }
            // Falls through to the bad frame report below, as does a later frame that is not a
            // sweep.
            why = QStringLiteral("the recording's first frame is not its session");
        } else if (check == FrameCheck::Ok) {
            Entry e{offset, 0, 0, DisplayMode::Live, 0, false, false};
            std::optional<RecordedSweep> sweep = RecordingFormat::readSweep(body, m_version);
            if (sweep && RecordingFormat::peekSweep(body, e.timeMs, e.line)) {
                e.mode = displaymode::fromText(sweep->displayMode);
                // The entry keeps the depth in one byte, so a recorded value outside 0 to 255 is
                // brought to the nearer end instead of wrapping.
                e.averaging = quint8(std::clamp(sweep->averaging, 0, 255));
                e.holdRestarted = sweep->holdRestarted;
                e.keepsShown = !sweep->shown.empty();
                timeline = std::max(timeline, e.timeMs);
                e.timeMs = timeline;
                m_index.push_back(e);
                // Called after the entry is stored, so the count less one is this sweep's own
                // index. The visitor may change the sweep or move its points out, as the entry
                // already has its fields.
                if (visit)
                    visit(sweepCount() - 1, *sweep);
                offset = next;
                continue;
            }
            why = QStringLiteral("its content is not a sweep");
        }
        fail(Status::BadFrame, offset,
             QStringLiteral("\"%1\" has a bad frame at byte %2 (%3); %4.")
                 .arg(name)
                 .arg(offset)
                 .arg(why, sweepsBefore(sweepCount())));
        break;
    }
    // Reached only when the file ends exactly after its header: the loop did not run, so no frame
    // could set another status.
    if (!sessionRead && m_status == Status::Complete)
        fail(Status::CutShort, offset,
             QStringLiteral("\"%1\" ends at byte %2, before its first frame: the recording was cut short and "
                            "holds no sweep.")
                 .arg(name)
                 .arg(offset));
    return true;
}

// The order of the checks matters: the frame header must be there before its lengths are read, the
// lengths in range before they are relied on, and the stored bytes present before the checksum
// runs over them. On anything but Ok, next is left as it was, and why is filled only for Bad.
RecordingReader::FrameCheck RecordingReader::readFrame(qint64 offset, QByteArray& body, qint64& next,
                                                       QString& why) const {
    const char* at = reinterpret_cast<const char*>(m_map) + offset;
    const qint64 left = m_length - offset;
    if (left < RecordingFormat::FRAME_HEADER_SIZE)
        return FrameCheck::Cut;
    const quint32 stored = qFromLittleEndian<quint32>(at);
    const quint32 bodyLength = qFromLittleEndian<quint32>(at + 4);
    const quint32 check = qFromLittleEndian<quint32>(at + 8);
    // Tested before the cut check, so a frame with an impossible length counts as bad even when
    // the file also ends before that length.
    if (stored > RecordingFormat::MAX_STORED_LENGTH || bodyLength > RecordingFormat::MAX_BODY_LENGTH) {
        why = QStringLiteral("its length is out of range");
        return FrameCheck::Bad;
    }
    if (left - RecordingFormat::FRAME_HEADER_SIZE < qint64(stored))
        return FrameCheck::Cut;
    const char* data = at + RecordingFormat::FRAME_HEADER_SIZE;
    // The checksum takes in the unpacked length as well, so that length is confirmed before a
    // buffer is sized by it.
    if (RecordingFormat::crc(bodyLength, data, stored) != check) {
        why = QStringLiteral("its checksum does not match");
        return FrameCheck::Bad;
    }
    body.resize(bodyLength);
    // Holds the buffer's capacity going in and the bytes unpacked coming out. Content shorter than
    // promised still returns Z_OK, hence the comparison afterwards.
    uLongf produced = bodyLength;
    if (uncompress(reinterpret_cast<Bytef*>(body.data()), &produced, reinterpret_cast<const Bytef*>(data),
                   stored) != Z_OK ||
        produced != bodyLength) {
        why = QStringLiteral("its content cannot be unpacked");
        return FrameCheck::Bad;
    }
    next = offset + RecordingFormat::FRAME_HEADER_SIZE + stored;
    return FrameCheck::Ok;
}

// Finds the first sweep later than the time and steps back one, which relies on the index being
// sorted. With times 0, 100, 100 and 250, asking for 100 gives index 2, the last of the equal
// ones, 99 gives 0 and -5 gives -1.
qsizetype RecordingReader::sweepAtOrBefore(qint64 ms) const {
    const auto it = std::upper_bound(m_index.begin(), m_index.end(), ms,
                                     [](qint64 t, const Entry& e) { return t < e.timeMs; });
    return qsizetype(it - m_index.begin()) - 1;
}

// Checks and unpacks the frame afresh on each call, so a caller must be ready for no value even at
// an index that opened well.
std::optional<RecordedSweep> RecordingReader::sweep(qsizetype i) const {
    if (i < 0 || i >= sweepCount())
        return std::nullopt;
    const Entry& e = m_index[std::size_t(i)];
    QByteArray body;
    qint64 next = 0;
    QString why;
    if (readFrame(e.offset, body, next, why) != FrameCheck::Ok)
        return std::nullopt;
    return RecordingFormat::readSweep(body, m_version);
}
