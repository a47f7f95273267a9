/*
 * Forwards a call's result or fault to the matching stored function, and does nothing when that
 * function is empty or the context object is gone.
 */
#include "remoting/Responder.h"

namespace remoting {

Responder::Responder(ResultHandler onResult, FaultHandler onFault, QObject* context)
    : m_onResult(std::move(onResult)), m_onFault(std::move(onFault)), m_context(context),
      m_hasContext(context != nullptr) {}

void Responder::result(const ResultEvent& event) {
    if (m_onResult && contextAlive())
        m_onResult(event);
}

void Responder::fault(const FaultEvent& event) {
    if (m_onFault && contextAlive())
        m_onFault(event);
}

} // namespace remoting
