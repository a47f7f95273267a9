/*
 * Inflates a compressed reply body chunk by chunk through one fixed output buffer. forEncoding()
 * picks the encodings it handles, feed() passes each inflated piece to the sink, and finish() must
 * follow the last piece, since only it notices a truncated stream. The first error sticks: later
 * calls return false.
 */
#include "remoting/BodyInflater.h"

#include <zlib.h>

namespace remoting {

namespace {
constexpr qsizetype outputBytes = 64 * 1024;
}

struct BodyInflater::Stream {
    z_stream z{};
};

std::unique_ptr<BodyInflater> BodyInflater::forEncoding(const QByteArray& contentEncoding) {
    const QByteArray encoding = contentEncoding.trimmed().toLower();
    if (encoding != "gzip" && encoding != "x-gzip" && encoding != "deflate")
        return nullptr;
    return std::unique_ptr<BodyInflater>(new BodyInflater(encoding));
}

BodyInflater::BodyInflater(QByteArray encoding)
    : m_encoding(std::move(encoding)), m_stream(std::make_unique<Stream>()),
      m_out(outputBytes, Qt::Uninitialized) {
    // 32 added: the zlib and the gzip header are both recognised, as servers send either for deflate.
    if (inflateInit2(&m_stream->z, 15 + 32) != Z_OK)
        m_error = QStringLiteral("the decoder could not start");
}

BodyInflater::~BodyInflater() {
    inflateEnd(&m_stream->z);
}

bool BodyInflater::feed(const char* bytes, qint64 length, const Sink& sink) {
    if (!m_error.isEmpty())
        return false;
    z_stream& z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
    z.avail_in = uInt(length);
    while (z.avail_in > 0 && !m_ended) {
        z.next_out = reinterpret_cast<Bytef*>(m_out.data());
        z.avail_out = uInt(m_out.size());
        const int result = inflate(&z, Z_NO_FLUSH);
        const qint64 produced = m_out.size() - qint64(z.avail_out);
        // Output goes to the sink before the result is examined, so bytes inflated ahead of an
        // error still arrive. A sink that stops leaves error() empty, which tells that case from
        // bad data. With 60000 of the 65536 bytes left free, 5536 are handed on.
        if (produced > 0 && !sink(m_out.constData(), produced))
            return false;
        if (result == Z_STREAM_END) {
            m_ended = true;
        } else if (result != Z_OK && !(result == Z_BUF_ERROR && produced > 0)) {
            m_error = z.msg ? QString::fromLatin1(z.msg) : QStringLiteral("zlib error %1").arg(result);
            return false;
        }
    }
    // Bytes after the end of the compressed data are not part of the body.
    return true;
}

bool BodyInflater::finish() {
    if (!m_error.isEmpty())
        return false;
    // Only the stream's end mark sets m_ended, so a body of no bytes at all fails here too.
    if (!m_ended) {
        m_error = QStringLiteral("the compressed data ends early");
        return false;
    }
    return true;
}

} // namespace remoting
