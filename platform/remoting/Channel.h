#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace remoting {

class AbstractMessage;
class AcknowledgeMessage;
class AsyncToken;
class ErrorMessage;
class Fault;
class HttpExchange;
class HttpTransport;
struct FailureReason;
struct HttpOutcome;

// One AMF channel: an id, an endpoint and an HTTP idle time-out. Before its first message it connects
// with a CLIENT_PING (DSMessagingVersion 1, DSId "nil"); messages sent meanwhile wait for the ping.
// Later messages carry the DSId the acknowledge brought and DSEndpoint (the channel id). Every message
// goes in a POST of its own to the endpoint (plus the AppendToGatewayUrl suffix the server gave), with
// response URIs "/1", "/2", ... counted per channel; the reply to a POST is the outcome of its message.
// A channel belongs to one ChannelSet, which supplies its HTTP transport.
//
// A reply whose token has a reply reader is read on a worker thread, off the interface thread; every
// outcome is still delivered on the channel's own thread and in the order the replies arrived, so a
// reply that arrived after one being read waits for it. Replies to messages sent together (both
// lines' fetches of one poll) are delivered together, in one turn of the event loop, so that the
// screen draws them in one frame: the first waits for the others, at most GatherMs.
class Channel : public QObject {
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 120000;
    // Messages sent within this many milliseconds of each other count as sent together; the first
    // reply waits at most GatherMs for the others.
    static constexpr int TogetherMs = 5;
    static constexpr int GatherMs = 50;

    ~Channel() override;

    const QString& id() const { return m_id; }
    const QString& endpoint() const { return m_endpoint; }
    // Where the next POST goes: the endpoint with the server's AppendToGatewayUrl suffix in its path.
    QUrl url() const;

    int httpIdleTimeout() const { return m_httpIdleTimeoutMs; }
    // Abandons a POST during which no bytes flow for this long (milliseconds).
    void setHttpIdleTimeout(int milliseconds) { m_httpIdleTimeoutMs = milliseconds; }
    int connectTimeout() const { return m_connectTimeoutMs; }
    void setConnectTimeout(int milliseconds) { m_connectTimeoutMs = milliseconds; }

    bool isConnected() const { return m_state == State::Connected; }
    // The DSId the server assigned; empty before the first acknowledge.
    const QString& clientId() const { return m_clientId; }
    const QString& appendToGatewayUrl() const { return m_appendToGatewayUrl; }

    virtual bool isSecure() const = 0;
    // The URL scheme the channel speaks: "http" or "https".
    virtual QString protocol() const = 0;

protected:
    Channel(QString id, QString endpoint, QObject* parent);

private:
    friend class ChannelSet;

    enum class State { Disconnected, Connecting, Connected };

    struct Pending {
        std::shared_ptr<AbstractMessage> message;
        std::shared_ptr<AsyncToken> token; // null for a connect ping of the channel's own
        QString responseUri;
        QPointer<HttpExchange> exchange;
        QTimer timer;
        int timeoutMs = 0;
        qint64 sentAtMs = -1; // on the channel's clock; -1 before it is sent
    };

    // A reply (or failed exchange) that has arrived and waits its turn to be delivered.
    struct Arrival;

    void attach(HttpTransport* transport) { m_transport = transport; }
    void send(std::shared_ptr<AbstractMessage> message, std::shared_ptr<AsyncToken> token, int timeoutMs);
    // After a logout: the server's session is gone, so the next message connects afresh.
    void resetSession();

    quint64 add(std::shared_ptr<AbstractMessage> message, std::shared_ptr<AsyncToken> token, int timeoutMs);
    // Sends the connect ping: the pending one given, or a new one for serial 0.
    void startConnect(quint64 pingSerial);
    void transmit(quint64 serial);
    void onOutcome(quint64 serial, const HttpOutcome& outcome);
    void onTimeout(quint64 serial);
    // Delivers the arrivals at the front of the queue whose reading has ended.
    void deliverArrived();
    // An arrival waits: it is still being read, or a message sent together with it has no reply yet.
    bool gathering() const;
    void deliver(Arrival& arrival);
    void handleReply(std::unique_ptr<Pending> pending, bool isPing, const QByteArray& body);
    void fail(std::unique_ptr<Pending> pending, bool isPing, const QString& cause,
              const FailureReason& reason, bool unreachable);
    void connectFailed(const Fault& fault, const std::optional<ErrorMessage>& message);
    void learnClientId(const AcknowledgeMessage& ack);
    std::unique_ptr<Pending> take(quint64 serial);
    QString endpointProblem() const;
    QString shownUrl() const;
    Fault connectFault(const QString& cause, const FailureReason& reason) const;

    QString m_id;
    QString m_endpoint;
    int m_httpIdleTimeoutMs = DefaultTimeoutMs;
    int m_connectTimeoutMs = DefaultTimeoutMs;
    HttpTransport* m_transport = nullptr;

    State m_state = State::Disconnected;
    QString m_clientId;
    QString m_appendToGatewayUrl;
    quint64 m_requestCounter = 0;
    quint64 m_nextSerial = 1;
    quint64 m_pingSerial = 0;
    std::map<quint64, std::unique_ptr<Pending>> m_pending;
    std::deque<quint64> m_waiting;
    std::deque<std::shared_ptr<Arrival>> m_arrivals;
    bool m_delivering = false;
    QElapsedTimer m_clock;
    QTimer m_gatherTimer;
    bool m_gatherExpired = false;
};

} // namespace remoting
