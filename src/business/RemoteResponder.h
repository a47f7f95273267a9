#pragma once

#include "business/RemoteReply.h"

#include <QVariant>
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

    virtual ~RemoteResponder() = default;

    virtual void result(const RemoteResult& reply) = 0;
    virtual void fault(const RemoteFault& info) = 0;
    // Null by default: booleans, numbers and texts arrive as themselves.
    virtual ResultReader resultReader() const { return {}; }
};
