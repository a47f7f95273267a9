#pragma once

#include "business/RemoteObjectClient.h"

#include <QString>
#include <memory>

namespace remoting {
class ChannelSet;
}

// Makes AMF remote-object clients: bound to a shared channel set, or with an endpoint of their own.
namespace AmfClientFactory {
std::shared_ptr<RemoteObjectClient> boundTo(std::shared_ptr<remoting::ChannelSet> channelSet,
                                            const QString& destination, int requestTimeoutSeconds);
std::shared_ptr<RemoteObjectClient> withEndpoint(const QString& endpoint, const QString& destination,
                                                 int requestTimeoutSeconds);
// A channel set of one AMF channel (secure when the endpoint is https).
std::shared_ptr<remoting::ChannelSet> makeChannelSet(const QString& channelId, const QString& endpoint,
                                                     int httpIdleTimeoutMs);
} // namespace AmfClientFactory
