#pragma once

#include <QString>
#include <QVariantList>
#include <memory>

namespace remoting {

class AsyncToken;
class ChannelSet;

// The client of one remote destination. Bind it to a channel set, or give it an endpoint (then it has
// a channel set of its own). call() returns at once with a token; the outcome comes later. A call
// outlives the remote object that made it.
class RemoteObject {
public:
    static constexpr int DefaultRequestTimeoutMs = 120000;

    explicit RemoteObject(QString destination = {});

    const QString& destination() const { return m_destination; }
    void setDestination(const QString& destination) { m_destination = destination; }
    const QString& source() const { return m_source; }
    void setSource(const QString& source) { m_source = source; }

    const std::shared_ptr<ChannelSet>& channelSet() const { return m_channelSet; }
    void setChannelSet(std::shared_ptr<ChannelSet> channelSet);
    // A private channel set for that endpoint: secure for https://, plain otherwise.
    void setEndpoint(const QString& endpoint, const QString& channelId = {});
    QString endpoint() const;

    // Milliseconds; 0 or less waits for ever.
    int requestTimeout() const { return m_requestTimeoutMs; }
    void setRequestTimeout(int milliseconds) { m_requestTimeoutMs = milliseconds; }

    // Arguments go as amf::Amf3Writer::writeVariant writes them (QVariantMap → anonymous object, ...).
    std::shared_ptr<AsyncToken> call(const QString& operation, const QVariantList& arguments = {}) const;
    // The same call with no responder and no interest in its outcome (for leaving the application).
    void callAndForget(const QString& operation, const QVariantList& arguments = {}) const;

private:
    QString m_destination;
    QString m_source;
    std::shared_ptr<ChannelSet> m_channelSet;
    int m_requestTimeoutMs = DefaultRequestTimeoutMs;
};

} // namespace remoting
