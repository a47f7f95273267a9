#pragma once

#include "amf/Value.h"
#include "remoting/Fault.h"

#include <QString>
#include <memory>

namespace remoting {
class AsyncToken;
}

namespace simtest {

// The outcome of one remoting call, waited for with a bound.
struct Outcome {
    bool arrived = false;
    bool isFault = false;
    remoting::Fault fault;
    amf::Value result;
    std::shared_ptr<const amf::Document> document; // keeps `result` valid

    bool isResult() const { return arrived && !isFault; }
    QString faultCode() const { return isFault ? fault.faultCode() : QString(); }
    // For failure messages: what came instead.
    QString describe() const;
};

// Waits at most timeoutMs for the token's result or fault.
Outcome awaitOutcome(const std::shared_ptr<remoting::AsyncToken>& token, int timeoutMs = 20000);

} // namespace simtest
