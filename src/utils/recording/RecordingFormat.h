#pragma once

#include "RecordedSweep.h"

#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <optional>

struct z_stream_s;

// The recording file: a header, then append-only frames, so that a file cut short (a crash, a full
// disk) keeps every whole frame.
//
//   header   8 bytes magic, u32 version, u32 reserved (0)
//   frame    u32 stored length L, u32 body length, u32 CRC-32 of the body length's 4 bytes and the L
//            stored bytes, then the L bytes: the body deflated (zlib)
//   body     u8 kind (1 session, 2 sweep), then the kind's fields
//
// Version 2 sweeps hold the points as they arrived, with the averaging (u8 sweeps, u8 sweeps held) and
// u8 flags (bit 0:
// the hold starts afresh; bit 1: the amplitudes shown follow, as 32-bit floats after the lower planes)
// after the display mode; version 1 sweeps have neither and hold the trace as the line showed it.
// Both versions are read.
//
// All integers little-endian; texts as u16 byte length and UTF-8. A sweep keeps its frequencies as
// start and step when they are uniform (each within a millihertz of start + i * step), else as
// doubles; its amplitudes as 32-bit floats stored byte plane by byte plane, its alert levels as one
// byte per point indexing a table of the sweep's distinct level texts (at most 255; further texts read
// as empty). The amplitudes' top plane (sign and exponent) and the levels deflate well; the three
// lower planes are the mantissa, mostly measurement noise that deflating would spend time on for
// little, so they come last and the writer stores them in the same deflate stream uncompressed.
class RecordingFormat {
public:
    RecordingFormat() = delete;

    static constexpr char MAGIC[8] = {'\x89', 'A', 'M', 'B', 'R', 'E', 'C', '\n'};
    static constexpr quint32 VERSION = 2;
    // The oldest version read: its sweeps are traces as shown, played as they are.
    static constexpr quint32 OLDEST_VERSION = 1;
    static bool reads(quint32 version) { return version >= OLDEST_VERSION && version <= VERSION; }
    static constexpr int HEADER_SIZE = 16;
    static constexpr int FRAME_HEADER_SIZE = 12;
    // No frame the client writes comes near these (100,000 points are about 1.3 MB of body); a frame
    // declaring more is damaged, and reading it would only cost memory.
    static constexpr quint32 MAX_STORED_LENGTH = 32u << 20;
    static constexpr quint32 MAX_BODY_LENGTH = 32u << 20;
    static constexpr double UNIFORM_TOLERANCE_MHZ = 1e-9;

    enum class Kind : quint8 { Session = 1, Sweep = 2 };

    static QByteArray header(quint32 version = VERSION);
    // A whole frame (header and deflated body) for a body.
    static QByteArray frame(const QByteArray& body);

    // Makes frames with one deflate state kept from frame to frame: setting a state up costs more
    // than deflating a sweep.
    class Deflater {
    public:
        Deflater();
        ~Deflater();
        Deflater(const Deflater&) = delete;
        Deflater& operator=(const Deflater&) = delete;
        // Empty when deflating fails. From `storedFrom` on (when given) the body is stored, not
        // compressed, in the same stream.
        QByteArray frame(const QByteArray& body, qsizetype storedFrom = -1);

    private:
        std::unique_ptr<z_stream_s> m_stream;
        bool m_ready = false;
    };

    static QByteArray sessionBody(const RecordingSession& session);
    static QByteArray sweepBody(const RecordedSweep& sweep, quint32 version = VERSION) {
        return sweepBody(sweep, sweep.points, nullptr, version);
    }
    // The same with the points given apart (a line's list as the model holds it, not copied);
    // `noiseFrom` (when given) is set to where the amplitudes' lower planes start. Older versions are
    // written for the checks that read them.
    static QByteArray sweepBody(const RecordedSweep& sweep, const PointList& points,
                                qsizetype* noiseFrom = nullptr, quint32 version = VERSION);
    // Bodies back; nothing when the bytes are not a well-formed body of that kind.
    static std::optional<RecordingSession> readSession(const QByteArray& body);
    static std::optional<RecordedSweep> readSweep(const QByteArray& body, quint32 version = VERSION);
    // The arrival time and line of a sweep body without reading its points.
    static bool peekSweep(const QByteArray& body, qint64& arrivalMs, int& line);

    static quint32 crc(quint32 bodyLength, const char* stored, qsizetype length);
};
