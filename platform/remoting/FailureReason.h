#pragma once

#include <QString>

namespace remoting {

// Why a call failed on the client's side, in parts, for a caller that puts it in words of its own
// (the fault detail says the same for logs and tools). A server's own fault has none.
struct FailureReason {
    enum class Kind {
        None,                 // no reason of the client's own
        Unreachable,          // no connection; detail: the network layer's words
        Tls,                  // the certificate was refused; detail: the errors
        HttpStatus,           // number: the status; detail: the reason phrase
        ContentType,          // detail: the content type that came instead of AMF
        DeclaredTooLarge,     // number: the limit in bytes
        TooLarge,             // number: the limit in bytes
        DecompressedTooLarge, // number: the limit in bytes
        Decompression,        // detail: the decoder's reason
        Dropped,              // closed or reset before a whole answer; detail: the network layer's words
        IdleTimeout,          // number: milliseconds without a byte
        RequestTimeout,       // number: milliseconds without the whole answer
        EmptyReply,           // a reply without a body
        BadAmf,               // number: the byte offset; detail: the decoder's words
        NotAnAnswer,          // a packet, but no answer to the request
        Endpoint,             // the endpoint cannot be used; detail: why
    };

    Kind kind = Kind::None;
    qint64 number = 0;
    QString detail;
};

} // namespace remoting
