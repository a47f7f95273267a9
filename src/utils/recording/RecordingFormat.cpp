/*
 * Turns sessions and sweeps into body bytes and back, and wraps a body into a compressed,
 * checksummed frame. sweepBody lays a sweep out so that its compressible bytes come first and
 * reports where the noisy ones begin; Deflater::frame compresses up to that offset, stores the
 * rest, and sealFrame fills in the lengths and checksum last. The read functions take bodies
 * already inflated and walk them field by field in the order the writers used, so a change to one
 * side needs the same change on the other. Only Deflater keeps state between calls.
 */
#include "RecordingFormat.h"

#include <QList>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace {

// Appends fields to one buffer in little-endian order, whatever the machine's own order. The size
// given is a reservation, not a limit.
class ByteWriter {
public:
    explicit ByteWriter(qsizetype reserve) { m_out.reserve(reserve); }
    void u8(quint8 v) { m_out.append(char(v)); }
    void u16(quint16 v) { put(qToLittleEndian(v)); }
    void u32(quint32 v) { put(qToLittleEndian(v)); }
    void i32(qint32 v) { put(qToLittleEndian(v)); }
    void i64(qint64 v) { put(qToLittleEndian(v)); }
    void f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        put(qToLittleEndian(bits));
    }
    void text(const QString& s) {
        QByteArray utf8 = s.toUtf8();
        // The length prefix has 16 bits, so a longer text is cut to 65535 bytes to keep the prefix
        // and the bytes that follow in agreement.
        if (utf8.size() > 0xFFFF)
            utf8.truncate(0xFFFF);
        u16(quint16(utf8.size()));
        m_out.append(utf8);
    }
    // Adds n uninitialised bytes for the caller to fill. The pointer holds only until the next
    // write, which may move the buffer, so fill the bytes before writing anything else.
    char* grow(qsizetype n) {
        const qsizetype at = m_out.size();
        m_out.resize(at + n);
        return m_out.data() + at;
    }
    qsizetype size() const { return m_out.size(); }
    QByteArray take() { return std::move(m_out); }

private:
    template <typename T> void put(T v) { m_out.append(reinterpret_cast<const char*>(&v), sizeof v); }
    QByteArray m_out;
};

// Every read checks the bytes left; a short or malformed body leaves the reader failed.
class ByteReader {
public:
    // Keeps pointers into the array and copies nothing, so the array must outlive the reader and
    // every pointer bytes() returned.
    explicit ByteReader(const QByteArray& in) : m_p(in.constData()), m_end(in.constData() + in.size()) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_p == m_end; }
    qsizetype left() const { return m_end - m_p; }
    quint8 u8() { return get<quint8>(); }
    quint16 u16() { return qFromLittleEndian(get<quint16>()); }
    quint32 u32() { return qFromLittleEndian(get<quint32>()); }
    qint32 i32() { return qFromLittleEndian(get<qint32>()); }
    qint64 i64() { return qFromLittleEndian(get<qint64>()); }
    double f64() {
        const quint64 bits = qFromLittleEndian(get<quint64>());
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QString text() {
        const quint16 n = u16();
        const char* p = bytes(n);
        return p ? QString::fromUtf8(p, n) : QString();
    }
    // The one place that moves the read position. A failure sticks: later reads give zeros or null
    // without moving, so callers can read a run of fields and test ok() once. Comparing n with
    // left() avoids forming a pointer past the end. Zero bytes from a healthy reader succeed,
    // which a sweep without points relies on.
    const char* bytes(qsizetype n) {
        if (!m_ok || n < 0 || n > left()) {
            m_ok = false;
            return nullptr;
        }
        const char* p = m_p;
        m_p += n;
        return p;
    }

private:
    // Fields have no alignment in a body, hence the copy instead of a cast pointer.
    template <typename T> T get() {
        T v{};
        if (const char* p = bytes(sizeof v))
            std::memcpy(&v, p, sizeof v);
        return v;
    }
    const char* m_p;
    const char* m_end;
    bool m_ok = true;
};

// These values are written to disk, so they must keep their numbers.
enum class FrequencyForm : quint8 { Uniform = 0, Listed = 1 };

// A sweep's flags (version 2 on).
constexpr quint8 kHoldRestarted = 0x01;
constexpr quint8 kShownKept = 0x02;

// Takes the step from the two ends, then checks every point against it: 100, 100.5 and 101 give
// start 100 and step 0.5. No points give 0 and 0, one point gives step 0, and both count as
// uniform.
bool uniformFrequencies(const PointList& points, double& start, double& step) {
    const std::size_t n = points.size();
    start = n ? points.front().frequency : 0;
    step = n > 1 ? (points.back().frequency - start) / double(n - 1) : 0;
    if (!std::isfinite(start) || !std::isfinite(step))
        return false;
    // The test is negated so that a NaN frequency, for which every comparison is false, also ends
    // in the listed form.
    for (std::size_t i = 0; i < n; ++i)
        if (!(std::abs(start + double(i) * step - points[i].frequency) <=
              RecordingFormat::UNIFORM_TOLERANCE_MHZ))
            return false;
    return true;
}

} // namespace

QByteArray RecordingFormat::header(quint32 version) {
    ByteWriter w(HEADER_SIZE);
    std::memcpy(w.grow(sizeof MAGIC), MAGIC, sizeof MAGIC);
    w.u32(version);
    w.u32(0);
    return w.take();
}

// The body length goes in as little-endian bytes, just as it stands in the file, so damage to that
// field is caught too and the result is the same on any machine.
quint32 RecordingFormat::crc(quint32 bodyLength, const char* stored, qsizetype length) {
    const quint32 le = qToLittleEndian(bodyLength);
    uLong c = crc32(0L, Z_NULL, 0);
    c = crc32(c, reinterpret_cast<const Bytef*>(&le), sizeof le);
    c = crc32_z(c, reinterpret_cast<const Bytef*>(stored), z_size_t(length));
    return quint32(c);
}

namespace {

// The frame header before the stored bytes, which sit from FRAME_HEADER_SIZE on.
void sealFrame(QByteArray& out, quint32 stored, quint32 bodyLength) {
    // The checksum reads the stored bytes from the buffer itself, so they must be in place before
    // the frame is sealed. The three fields fill the 12 header bytes.
    const quint32 check = RecordingFormat::crc(
        bodyLength, out.constData() + RecordingFormat::FRAME_HEADER_SIZE, qsizetype(stored));
    qToLittleEndian(stored, out.data());
    qToLittleEndian(bodyLength, out.data() + 4);
    qToLittleEndian(check, out.data() + 8);
}

// Level 1: a sweep deflates to nearly what level 6 gives at a fraction of the time, and the writer
// runs on every sweep. An 8 KB window spans a sweep's byte planes; a small hash is quick to reset.
constexpr int kLevel = 1;
// A window of 2^13 = 8192 bytes.
constexpr int kWindowBits = 13;
constexpr int kMemLevel = 6;

} // namespace

// Sets up and tears down a deflate state for this one body and compresses all of it. For a run of
// frames, keep a Deflater.
QByteArray RecordingFormat::frame(const QByteArray& body) {
    Deflater deflater;
    return deflater.frame(body);
}

RecordingFormat::Deflater::Deflater() : m_stream(std::make_unique<z_stream_s>()) {
    *m_stream = {};
    // The zeroed stream above makes zlib use its own allocators. If the set-up fails, every later
    // frame() returns an empty array.
    m_ready =
        deflateInit2(m_stream.get(), kLevel, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) == Z_OK;
}

// Defined here because the header only declares z_stream_s, and the unique_ptr needs the complete
// type to delete it.
RecordingFormat::Deflater::~Deflater() {
    if (m_ready)
        deflateEnd(m_stream.get());
}

QByteArray RecordingFormat::Deflater::frame(const QByteArray& body, qsizetype storedFrom) {
    z_stream_s& z = *m_stream;
    // A reset keeps the current level, and a frame with a stored part leaves it at 0. Without
    // setting kLevel again, the next frame would not be compressed at all.
    if (!m_ready || deflateReset(&z) != Z_OK || deflateParams(&z, kLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    if (storedFrom < 0 || storedFrom > body.size())
        storedFrom = body.size();
    // Room for the stored part's block headers besides what the bound gives the whole.
    const uLong bound = deflateBound(&z, uLong(body.size())) + 64;
    QByteArray out(FRAME_HEADER_SIZE + qsizetype(bound), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    // The body goes in as two pieces. next_in moves on as zlib consumes input, so only avail_in is
    // set for the second piece.
    z.avail_in = uInt(storedFrom);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + FRAME_HEADER_SIZE);
    z.avail_out = uInt(bound);
    // All of the first piece must be taken in before the level changes, or its remainder would
    // fall under level 0.
    if (deflate(&z, Z_NO_FLUSH) != Z_OK || z.avail_in != 0)
        return {};
    // Level 0 from here: what is left goes into stored blocks.
    if (storedFrom < body.size() && deflateParams(&z, 0, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    z.avail_in = uInt(body.size() - storedFrom);
    // The whole end must fit in this one call; any result but Z_STREAM_END means an incomplete
    // stream, and the frame is dropped.
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        return {};
    // avail_out counts down from the bound: with a bound of 1000 and 400 left, 600 bytes are
    // stored and the frame is 612 long.
    const quint32 stored = quint32(bound - z.avail_out);
    out.resize(FRAME_HEADER_SIZE + qsizetype(stored));
    sealFrame(out, stored, quint32(body.size()));
    return out;
}

QByteArray RecordingFormat::sessionBody(const RecordingSession& session) {
    ByteWriter w(64);
    w.u8(quint8(Kind::Session));
    w.i64(session.startMs);
    w.text(session.host);
    w.text(session.clientVersion);
    return w.take();
}

// The fields are read without a check between them, since one failed read makes the final ok()
// false.
std::optional<RecordingSession> RecordingFormat::readSession(const QByteArray& body) {
    ByteReader r(body);
    if (r.u8() != quint8(Kind::Session))
        return std::nullopt;
    RecordingSession s;
    s.startMs = r.i64();
    s.host = r.text();
    s.clientVersion = r.text();
    if (!r.ok())
        return std::nullopt;
    return s;
}

// The points come from the separate argument, and sweep.points is not looked at. sweep.shown must
// match that argument's count to be written.
QByteArray RecordingFormat::sweepBody(const RecordedSweep& sweep, const PointList& points,
                                      qsizetype* noiseFrom, quint32 version) {
    const qsizetype n = qsizetype(points.size());
    ByteWriter w(96 + n * 5);
    w.u8(quint8(Kind::Sweep));
    w.i64(sweep.arrivalMs);
    w.u8(quint8(sweep.line == 1 ? 1 : 0));
    w.text(sweep.modem);
    w.i32(sweep.profile.minimumFrequency);
    w.i32(sweep.profile.maximumFrequency);
    w.i32(sweep.profile.segmentFrequencySpan);
    w.i32(sweep.profile.binsPerSegment);
    w.text(sweep.displayMode);
    if (version >= 2) {
        // One byte each, so a setting of 300 is written as 255.
        w.u8(quint8(std::clamp(sweep.averaging, 0, 255)));
        w.u8(quint8(std::clamp(sweep.averageFilled, 0, 255)));
        // The amplitudes shown are kept only when there is one a point. The test near the end of
        // this function must stay the same as this one, as the flag tells the reader whether they
        // follow.
        const bool shown = !sweep.shown.empty() && qsizetype(sweep.shown.size()) == n;
        w.u8(quint8((sweep.holdRestarted ? kHoldRestarted : 0) | (shown ? kShownKept : 0)));
    }
    w.u32(quint32(n));

    double start = 0, step = 0;
    // Uniform frequencies take 16 bytes in all, listed ones 8 bytes a point.
    if (uniformFrequencies(points, start, step)) {
        w.u8(quint8(FrequencyForm::Uniform));
        w.f64(start);
        w.f64(step);
    } else {
        w.u8(quint8(FrequencyForm::Listed));
        for (const auto& p : points)
            w.f64(p.frequency);
    }

    // The levels' table and one index a point. Sweeps hold a handful of distinct texts.
    QList<QString> table;
    QByteArray indexes(n, Qt::Uninitialized);
    char* index = indexes.data();
    qsizetype last = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const QString& level = points[std::size_t(i)].alertLevel;
        // Levels decoded from one reply mostly share their text's storage: a cheap first test.
        qsizetype at =
            last >= 0 && (level.isSharedWith(table.at(last)) || table.at(last) == level) ? last : -1;
        for (qsizetype t = 0; at < 0 && t < table.size(); ++t)
            if (table.at(t) == level)
                at = t;
        // The table holds indexes 0 to 254. Index 255 means no entry, and its point reads back
        // with an empty level.
        if (at < 0 && table.size() < 255) {
            table.append(level);
            at = table.size() - 1;
        }
        last = at;
        index[i] = char(at < 0 ? 255 : at);
    }

    // The amplitudes' top plane (byte 3 of every amplitude: sign and exponent), the levels, then the
    // lower planes (bytes 2, 1 and 0: the mantissa, mostly measurement noise).
    char* top = w.grow(n);
    // Amplitudes are narrowed to 32-bit floats. For example, -50 has the bits C2480000: C2 goes to
    // this plane, then 48, 00 and 00 to the three lower ones.
    for (qsizetype i = 0; i < n; ++i)
        top[i] = char(std::bit_cast<quint32>(float(points[std::size_t(i)].amplitude)) >> 24);
    w.u8(quint8(table.size()));
    for (const QString& t : table)
        w.text(t);
    std::memcpy(w.grow(n), indexes.constData(), std::size_t(n));
    // The offset suits the storedFrom argument of Deflater::frame: everything before it is worth
    // compressing.
    if (noiseFrom)
        *noiseFrom = w.size();
    char* low = w.grow(n * 3);
    for (qsizetype i = 0; i < n; ++i) {
        const quint32 bits = std::bit_cast<quint32>(float(points[std::size_t(i)].amplitude));
        low[i] = char(bits >> 16);
        low[n + i] = char(bits >> 8);
        low[2 * n + i] = char(bits);
    }
    if (version >= 2 && !sweep.shown.empty() && qsizetype(sweep.shown.size()) == n)
        for (float a : sweep.shown)
            w.u32(std::bit_cast<quint32>(a));
    return w.take();
}

// Reads the first 10 bytes only: kind, time and line. The outputs may be set even when the result
// is false, so use them only on true.
bool RecordingFormat::peekSweep(const QByteArray& body, qint64& arrivalMs, int& line) {
    ByteReader r(body);
    if (r.u8() != quint8(Kind::Sweep))
        return false;
    arrivalMs = r.i64();
    const quint8 l = r.u8();
    line = l;
    return r.ok() && l <= 1;
}

std::optional<RecordedSweep> RecordingFormat::readSweep(const QByteArray& body, quint32 version) {
    ByteReader r(body);
    if (r.u8() != quint8(Kind::Sweep))
        return std::nullopt;
    RecordedSweep s;
    s.arrivalMs = r.i64();
    const quint8 line = r.u8();
    s.line = line;
    s.modem = r.text();
    // As recorded: the profile's clamping already happened when it was made.
    s.profile.minimumFrequency = r.i32();
    s.profile.maximumFrequency = r.i32();
    s.profile.segmentFrequencySpan = r.i32();
    s.profile.binsPerSegment = r.i32();
    s.displayMode = r.text();
    bool shownKept = false;
    if (version >= 2) {
        s.averaging = r.u8();
        s.averageFilled = r.u8();
        const quint8 flags = r.u8();
        // Flags this version does not know mean a sweep it cannot show as it was seen.
        if (flags & ~(kHoldRestarted | kShownKept))
            return std::nullopt;
        s.holdRestarted = flags & kHoldRestarted;
        shownKept = flags & kShownKept;
    }
    const quint32 count = r.u32();
    const quint8 form = r.u8();
    // Each point takes at least five bytes (amplitude and level): a count the body cannot hold is false.
    if (!r.ok() || line > 1 || qint64(count) * 5 > r.left())
        return std::nullopt;
    // Sized only after the count was checked against the bytes left, so a damaged count cannot
    // claim a huge allocation: 1000 points need at least 5000 bytes. The product is taken in 64
    // bits so that it cannot wrap.
    const qsizetype n = qsizetype(count);
    s.points.resize(std::size_t(n));
    if (form == quint8(FrequencyForm::Uniform)) {
        const double start = r.f64();
        const double step = r.f64();
        // The same formula the writer tested its points with, so each frequency comes back within
        // the tolerance.
        for (qsizetype i = 0; i < n; ++i)
            s.points[std::size_t(i)].frequency = start + double(i) * step;
    } else if (form == quint8(FrequencyForm::Listed)) {
        // Thirteen bytes a point: 8 for the frequency, 4 for the amplitude and 1 for the level.
        if (qint64(count) * 13 > r.left())
            return std::nullopt;
        for (qsizetype i = 0; i < n; ++i)
            s.points[std::size_t(i)].frequency = r.f64();
    } else {
        return std::nullopt;
    }
    const char* top = r.bytes(n);
    const quint8 tableSize = r.u8();
    QList<QString> table;
    table.reserve(tableSize);
    for (int t = 0; t < tableSize; ++t)
        table.append(r.text());
    const char* index = r.bytes(n);
    const char* low = r.bytes(n * 3);
    if (shownKept) {
        s.shown.resize(std::size_t(n));
        for (float& a : s.shown)
            a = std::bit_cast<float>(r.u32());
    }
    // Bytes left over are refused as well as missing ones, since either means the fields were not
    // where this layout expects them.
    if (!top || !index || !low || !r.ok() || !r.atEnd())
        return std::nullopt;
    for (qsizetype i = 0; i < n; ++i) {
        // Each byte is made unsigned before it is widened; where char is signed, a byte such as C2
        // would otherwise spread its sign over the higher bits.
        const quint32 bits = quint32(quint8(top[i])) << 24 | quint32(quint8(low[i])) << 16 |
                             quint32(quint8(low[n + i])) << 8 | quint32(quint8(low[2 * n + i]));
        auto& point = s.points[std::size_t(i)];
        point.amplitude = double(std::bit_cast<float>(bits));
        // An index beyond the table makes the body malformed, except 255, which leaves the level
        // empty.
        const quint8 at = quint8(index[i]);
        if (at < table.size())
            point.alertLevel = table[at];
        else if (at != 255)
            return std::nullopt;
    }
    return s;
}
