#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace remoting {

// Decompresses a reply body sent with Content-Encoding gzip or deflate, piece by piece as it arrives,
// handing each decompressed piece on; nothing is held beyond one output buffer.
class BodyInflater {
public:
    // Takes decompressed bytes; returns false to stop.
    using Sink = std::function<bool(const char* bytes, qint64 length)>;

    // Null for an encoding it does not know (empty and "identity" need none).
    static std::unique_ptr<BodyInflater> forEncoding(const QByteArray& contentEncoding);
    ~BodyInflater();
    BodyInflater(const BodyInflater&) = delete;
    BodyInflater& operator=(const BodyInflater&) = delete;

    const QByteArray& encoding() const { return m_encoding; }
    // False when the data is not valid (error() says why) or the sink said stop.
    bool feed(const char* bytes, qint64 length, const Sink& sink);
    // After the last piece: false when the compressed data ended early.
    bool finish();
    // The decoder's reason, e.g. "incorrect header check".
    const QString& error() const { return m_error; }

private:
    explicit BodyInflater(QByteArray encoding);

    struct Stream;
    QByteArray m_encoding;
    std::unique_ptr<Stream> m_stream;
    QByteArray m_out;
    bool m_ended = false;
    QString m_error;
};

} // namespace remoting
