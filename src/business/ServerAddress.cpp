/*
 * Builds server addresses by joining strings and checks a port as typed. The builders insert host,
 * port and context as given, without trimming or escaping.
 */
#include "business/ServerAddress.h"

namespace {
QString scheme(bool isHttps) {
    return isHttps ? QStringLiteral("https://") : QStringLiteral("http://");
}
} // namespace

namespace ServerAddress {

QString endpoint(const QString& host, const QString& port, bool isHttps, const QString& context) {
    QString url = scheme(isHttps) + host;
    // Without a port the colon goes too, and the scheme's default port applies.
    if (!port.isEmpty())
        url += QLatin1Char(':') + port;
    return url + endpointPath(context);
}

QString endpointPath(const QString& context) {
    return QLatin1Char('/') + context + QStringLiteral("/messagebroker/amf");
}

QString status(const QString& host, const QString& port, bool isHttps, const QString& context) {
    return scheme(isHttps) + host + QLatin1Char(':') + port + QLatin1Char('/') + context +
           QStringLiteral("/status");
}

bool isPort(const QString& port) {
    const QString trimmed = port.trimmed();
    if (trimmed.isEmpty())
        return true;
    // Five digits at most keep toInt() within range.
    if (trimmed.size() > 5)
        return false;
    // Refuses signs as well, such as "+80", which toInt() would accept.
    for (const QChar c : trimmed)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const int value = trimmed.toInt();
    return value >= 1 && value <= HIGHEST_PORT;
}

} // namespace ServerAddress
