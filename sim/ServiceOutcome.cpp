#include "ServiceOutcome.h"

#include <QVariantMap>

namespace sim {

ServiceOutcome ServiceOutcome::processingFault(const QString& exception, const QString& message) {
    return fault(
        Fault{QStringLiteral("Server.Processing"),
              exception + QStringLiteral(" : ") + message,
              {},
              QVariantMap{{QStringLiteral("exception"), exception}, {QStringLiteral("message"), message}}});
}

} // namespace sim
