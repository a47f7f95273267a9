#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace amf {
class Amf3Writer;
}

namespace sim {

// What a destination's operation answers: a result (written by a function, so large results go
// straight onto the wire) or a fault that becomes an error message.
class ServiceOutcome {
public:
    using BodyWriter = std::function<void(amf::Amf3Writer&)>;

    struct Fault {
        QString code;
        QString string;
        QString detail;     // null: none
        QVariant rootCause; // invalid: null on the wire
    };

    static ServiceOutcome result(BodyWriter body) { return ServiceOutcome(std::move(body), std::nullopt); }
    static ServiceOutcome fault(Fault fault) { return ServiceOutcome({}, std::move(fault)); }
    static ServiceOutcome fault(QString code, QString string, QString detail = {}) {
        return fault(Fault{std::move(code), std::move(string), std::move(detail), {}});
    }
    // A processing fault in the shape a Java server gives an exception: "<Exception> : <message>",
    // the root cause an object with the message.
    static ServiceOutcome processingFault(const QString& exception, const QString& message);
    // As a Java broker refuses a call it cannot map to a method (no such name, wrong number of
    // arguments): Server.ResourceUnavailable, "Cannot invoke method '<name>'.", the reason as detail.
    static ServiceOutcome cannotInvoke(const QString& method, const QString& reason);

    bool isFault() const { return m_fault.has_value(); }
    const Fault& faultInfo() const { return *m_fault; }
    const BodyWriter& body() const { return m_body; }

private:
    ServiceOutcome(BodyWriter body, std::optional<Fault> fault)
        : m_body(std::move(body)), m_fault(std::move(fault)) {}

    BodyWriter m_body;
    std::optional<Fault> m_fault;
};

} // namespace sim
