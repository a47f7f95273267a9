/*
 * Builds a Fault from three texts or from a server's ErrorMessage, and formats it as text.
 */
#include "remoting/Fault.h"

#include "remoting/ErrorMessage.h"

namespace remoting {

Fault::Fault(QString faultCode, QString faultString, QString faultDetail)
    : m_faultCode(std::move(faultCode)), m_faultString(std::move(faultString)),
      m_faultDetail(std::move(faultDetail)) {}

Fault Fault::fromErrorMessage(const ErrorMessage& message) {
    Fault fault(message.faultCode, message.faultString, message.faultDetail);
    fault.m_rootCause = message.rootCause;
    fault.m_extendedData = message.extendedData;
    return fault;
}

QString Fault::toString() const {
    QString text = QStringLiteral("[Fault] %1: %2").arg(m_faultCode, m_faultString);
    // An empty detail leaves out the brackets too: code "A" with string "B" gives "[Fault] A: B".
    if (!m_faultDetail.isEmpty())
        text += QStringLiteral(" (%1)").arg(m_faultDetail);
    return text;
}

} // namespace remoting
