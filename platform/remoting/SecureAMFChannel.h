#pragma once

#include "remoting/Channel.h"

namespace remoting {

// AMF over HTTPS; the endpoint must be an https:// URL. The server's certificate is always verified,
// against the system's CAs and those its channel set was told to trust.
class SecureAMFChannel : public Channel {
    Q_OBJECT

public:
    SecureAMFChannel(QString id, QString endpoint) : Channel(std::move(id), std::move(endpoint), nullptr) {}

    bool isSecure() const override { return true; }
    QString protocol() const override { return QStringLiteral("https"); }
};

} // namespace remoting
