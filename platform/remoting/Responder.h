/*
 * Adapts a pair of functions to the responder interface, so that a caller can pass lambdas instead
 * of writing a class.
 */
#pragma once

#include "remoting/IResponder.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace remoting {

// A responder made of two functions. With a context object, neither runs once the context is gone.
class Responder : public IResponder {
public:
    using ResultHandler = std::function<void(const ResultEvent&)>;
    using FaultHandler = std::function<void(const FaultEvent&)>;

    Responder(ResultHandler onResult, FaultHandler onFault, QObject* context = nullptr);

    static std::shared_ptr<Responder> create(ResultHandler onResult, FaultHandler onFault,
                                             QObject* context = nullptr) {
        return std::make_shared<Responder>(std::move(onResult), std::move(onFault), context);
    }

    void result(const ResultEvent& event) override;
    void fault(const FaultEvent& event) override;

private:
    // A QPointer turns null when its object is destroyed, which looks the same as never having had
    // one. m_hasContext tells the two apart: no context gives true, a destroyed one false.
    bool contextAlive() const { return !m_hasContext || m_context; }

    ResultHandler m_onResult;
    FaultHandler m_onFault;
    QPointer<QObject> m_context;
    bool m_hasContext;
};

} // namespace remoting
