#pragma once

#include "business/RemoteReply.h"

#include <QByteArrayView>
#include <QVariant>
#include <any>
#include <functional>

namespace amf {
class Value;
}

// Whoever waits for the outcome of one remote call. The client knows nothing more of it.
class RemoteResponder {
public:
    // Turns the reply's value into what the responder works with; an invalid QVariant means "not
    // what I read", and the value is then handed over as it came.
    using ResultReader = std::function<QVariant(const amf::Value&)>;
    // Reads the result straight from a whole reply's bytes (one acknowledgement answering the call),
    // before any general decoding; what it returns reaches the responder as RemoteResult::read,
    // untouched. An empty value declines, and the reply is then decoded and handed to the
    // ResultReader as usual. Only worth having where replies are large. It is made on the interface
    // thread when the call is sent and runs on a worker thread when the reply has arrived: it may
    // carry a copy of what it needs, never reach into state the interface thread changes.
    using ReplyReader = std::function<std::any(QByteArrayView reply)>;

    virtual ~RemoteResponder() = default;

    virtual void result(const RemoteResult& reply) = 0;
    virtual void fault(const RemoteFault& info) = 0;
    // Null by default: booleans, numbers and texts arrive as themselves.
    virtual ResultReader resultReader() const { return {}; }
    // Null by default: the reply is decoded in full.
    virtual ReplyReader replyReader() const { return {}; }
};
