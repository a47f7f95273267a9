#pragma once

#include "remoting/HttpOutcome.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QNetworkReply;

namespace remoting {

class BodyInflater;

// One POST in flight. Emits finished() exactly once (not after abort()) and then deletes itself later.
// The reply is judged as soon as its headers arrive: a status other than 200, a content type other
// than AMF or a declared length above `maxBytes` ends the exchange at once, without reading the body.
// The body is taken in small reads as it comes, counted, and decompressed here when the server
// compressed it (gzip or deflate); once the bytes received or the bytes decompressed pass `maxBytes`
// the exchange ends, so no more than the limit and a read chunk is ever held, however the reply is
// framed (declared length, chunked, or ended by closing); a declared length within the limit lets Qt
// read ahead up to the smaller of that length and DeclaredReadAheadBytes. An uncompressed body is read
// straight into its place (one copy of what Qt holds); a compressed one passes through a chunk to the
// inflater.
class HttpExchange : public QObject {
    Q_OBJECT

public:
    // What Qt may hold of the reply ahead of us.
    static constexpr qint64 ReadChunkBytes = 256 * 1024;
    // What it may hold of an uncompressed body whose declared length is within the limit: the body
    // then comes over in a few large hand-overs instead of one per chunk, each of which costs both
    // threads a wake-up and the network thread a stalled socket.
    static constexpr qint64 DeclaredReadAheadBytes = qint64(4) * 1024 * 1024;
    // Address space set aside for a body whose length is not known (bounded by the limit).
    static constexpr qint64 UndeclaredReserveBytes = qint64(64) * 1024 * 1024;

    HttpExchange(QNetworkReply* reply, int idleTimeoutMs, qint64 maxBytes, QObject* parent = nullptr);
    ~HttpExchange() override;

    // Gives up: the reply is dropped and finished() is not emitted.
    void abort();

signals:
    void finished(const remoting::HttpOutcome& outcome);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    // Appends decoded body bytes; false once the exchange has been refused.
    bool take(const char* bytes, qint64 length);
    // Ends the exchange before the reply is complete, for the reason given.
    void refuse(const QString& cause, FailureReason reason);
    HttpOutcome outcome();

    QPointer<QNetworkReply> m_reply;
    int m_idleTimeoutMs;
    qint64 m_maxBytes;
    bool m_headersChecked = false;
    // finished() was emitted: nothing more is read or reported.
    bool m_done = false;
    qint64 m_received = 0;
    QByteArray m_chunk;
    QByteArray m_body;
    std::unique_ptr<BodyInflater> m_inflater;
    QStringList m_tlsErrors;
};

} // namespace remoting
