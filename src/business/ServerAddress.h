#pragma once

#include <QString>

// The addresses of one analysis server, built in this one place from what the user typed.
namespace ServerAddress {
// The web context the server's services sit under.
inline const QString CONTEXT = QStringLiteral("ambrelix");

// "/" context "/messagebroker/amf": where the AMF endpoint sits on a server.
QString endpointPath(const QString& context = CONTEXT);
// scheme, host, ":port" unless the port is empty, then endpointPath(context).
QString endpoint(const QString& host, const QString& port, bool isHttps, const QString& context = CONTEXT);
// scheme, host, ":", port (the colon even when the port is empty), "/" context "/status".
QString status(const QString& host, const QString& port, bool isHttps, const QString& context = CONTEXT);

// What the port field may hold once trimmed: nothing (the scheme's own port) or a number 1 to 65535.
bool isPort(const QString& port);
inline constexpr int HIGHEST_PORT = 65535;
} // namespace ServerAddress
