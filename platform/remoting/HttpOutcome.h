#pragma once

#include "remoting/FailureReason.h"

#include <QByteArray>
#include <QString>

namespace remoting {

// How one HTTP POST of an AMF packet ended.
struct HttpOutcome {
    enum class Status {
        Delivered,   // 200 with an AMF body
        Unreachable, // no connection: refused, unknown host, TLS refused, ...
        Failed,      // connected, but no usable reply: reset, HTTP error status, wrong content type
        IdleTimeout, // no bytes for the channel's HTTP idle time-out
        Aborted,     // the caller gave up (request time-out)
    };

    Status status = Status::Failed;
    QByteArray body;
    // Why it failed, in words for a fault detail, e.g. "HTTP: Status 500".
    QString cause;
    // The same in parts.
    FailureReason reason;

    bool delivered() const { return status == Status::Delivered; }
};

} // namespace remoting
