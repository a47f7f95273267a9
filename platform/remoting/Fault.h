#pragma once

#include "remoting/FailureReason.h"
#include "remoting/Payload.h"

#include <QString>

namespace remoting {

class ErrorMessage;

// Why a call failed: the server's error message, or the client's own fault (see FaultCode).
class Fault {
public:
    Fault() = default;
    Fault(QString faultCode, QString faultString, QString faultDetail);
    static Fault fromErrorMessage(const ErrorMessage& message);

    const QString& faultCode() const { return m_faultCode; }
    const QString& faultString() const { return m_faultString; }
    const QString& faultDetail() const { return m_faultDetail; }
    // The server's exception behind the fault, when it sends one (null otherwise).
    const Payload& rootCause() const { return m_rootCause; }
    const Payload& extendedData() const { return m_extendedData; }
    // For the client's own faults: why, in parts (kind None for a server's fault).
    const FailureReason& reason() const { return m_reason; }
    void setReason(FailureReason reason) { m_reason = std::move(reason); }

    // "[Fault] code: string (detail)", for logs and tools.
    QString toString() const;

private:
    QString m_faultCode;
    QString m_faultString;
    QString m_faultDetail;
    Payload m_rootCause;
    Payload m_extendedData;
    FailureReason m_reason;
};

} // namespace remoting
