#include "components/actionContent/PortValidator.h"

#include "business/ServerAddress.h"

PortValidator::PortValidator(QObject* parent) : QValidator(parent) {}

QValidator::State PortValidator::validate(QString& input, int&) const {
    if (ServerAddress::isPort(input))
        return Acceptable;
    const QString trimmed = input.trimmed();
    for (const QChar c : trimmed)
        if (!c.isDigit() || c.unicode() > 0x7f)
            return Invalid;
    // Only digits, yet no port: too large, or all zeros so far.
    return trimmed.toLongLong() == 0 && trimmed.size() <= 5 ? Intermediate : Invalid;
}
