#pragma once

#include "remoting/Channel.h"

namespace remoting {

// AMF over plain HTTP; the endpoint must be an http:// URL.
class AMFChannel : public Channel {
    Q_OBJECT

public:
    AMFChannel(QString id, QString endpoint) : Channel(std::move(id), std::move(endpoint), nullptr) {}

    bool isSecure() const override { return false; }
    QString protocol() const override { return QStringLiteral("http"); }
};

} // namespace remoting
