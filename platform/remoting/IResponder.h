#pragma once

namespace remoting {

class FaultEvent;
class ResultEvent;

// Receives the outcome of one call: exactly one of result() or fault(), on the GUI thread, never from
// inside the call that started it.
class IResponder {
public:
    virtual ~IResponder() = default;
    virtual void result(const ResultEvent& event) = 0;
    virtual void fault(const FaultEvent& event) = 0;

protected:
    IResponder() = default;
    IResponder(const IResponder&) = default;
    IResponder& operator=(const IResponder&) = default;
};

} // namespace remoting
