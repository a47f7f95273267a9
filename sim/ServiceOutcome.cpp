/*
 * Builds the two standard faults through the fault() overloads, so neither outcome carries a body
 * writer.
 */
#include "ServiceOutcome.h"

#include <QVariantMap>

namespace sim {

ServiceOutcome ServiceOutcome::processingFault(const QString& exception, const QString& message) {
    // The empty detail stays null: exception "E" with message "m" gives the string "E : m".
    return fault(
        Fault{QStringLiteral("Server.Processing"),
              exception + QStringLiteral(" : ") + message,
              {},
              QVariantMap{{QStringLiteral("exception"), exception}, {QStringLiteral("message"), message}}});
}

ServiceOutcome ServiceOutcome::cannotInvoke(const QString& method, const QString& reason) {
    return fault(QStringLiteral("Server.ResourceUnavailable"),
                 QStringLiteral("Cannot invoke method '%1'.").arg(method), reason);
}

} // namespace sim
