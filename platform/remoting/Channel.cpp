/*
 * Carries messages to one endpoint over HTTP and completes their tokens with a result or a fault.
 * send() registers a call under a serial; when disconnected it starts a connect ping, and calls
 * made meanwhile wait in m_waiting until the ping is acknowledged. An outcome or a time-out,
 * whichever comes first, removes the call through take(), so the other finds nothing. Outcomes
 * then queue in m_arrivals, where deliverArrived() may hold them briefly for calls sent close
 * together, and leave in arrival order. The session id and URL suffix learned from replies go into
 * later requests.
 */
#include "remoting/Channel.h"

#include "remoting/AcknowledgeMessage.h"
#include "remoting/AsyncToken.h"
#include "remoting/CommandMessage.h"
#include "remoting/ErrorMessage.h"
#include "remoting/Fault.h"
#include "remoting/FaultCode.h"
#include "remoting/HttpExchange.h"
#include "remoting/HttpTransport.h"
#include "remoting/ReplyPacket.h"
#include "remoting/RequestPacket.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <algorithm>
#include <any>
#include <cstdlib>

namespace remoting {

namespace {
// Sent as DSId while no session id is known. learnClientId() ignores it in replies, so it never
// gets stored as an id.
const QString nilClientId = QStringLiteral("nil");

// The threads that read large replies. Two: both lines' replies may arrive together.
QThreadPool& readers() {
    // The pool is never deleted: its destructor would wait for running readers when the process
    // exits.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(2);
        p->setObjectName(QStringLiteral("reply readers"));
        return p;
    }();
    return *pool;
}
} // namespace

// What a worker reads: its own copies of the reader and the (shared, read-only) bytes, and where it
// leaves what it read. `read` is written by the worker before it posts its end to the channel's
// thread, and read there only after that.
struct ReadApart {
    AsyncToken::ReplyReader reader;
    QByteArray body;
    std::any read;
};

// An ended call waiting for its turn in m_arrivals. The queue owns it and the worker keeps only a
// weak pointer, so a worker that finishes after the channel is gone never follows the raw channel
// pointer. The worker writes into `apart`, not here; readEnded changes on the channel's thread.
struct Channel::Arrival {
    Channel* channel = nullptr;
    std::unique_ptr<Pending> pending;
    bool isPing = false;
    HttpOutcome outcome;
    std::shared_ptr<ReadApart> apart; // null when the reply is not read apart
    bool readEnded = true;
};

Channel::Channel(QString id, QString endpoint, QObject* parent)
    : QObject(parent), m_id(std::move(id)), m_endpoint(std::move(endpoint)) {
    m_clock.start();
    m_gatherTimer.setSingleShot(true);
    m_gatherTimer.setInterval(GatherMs);
    // The flag makes gathering() give up, so that what has arrived is delivered even if a
    // companion call is still on the wire.
    connect(&m_gatherTimer, &QTimer::timeout, this, [this] {
        m_gatherExpired = true;
        deliverArrived();
    });
}

Channel::~Channel() {
    // Replies that arrived but were not delivered yet: closed like those still on the wire.
    for (const std::shared_ptr<Arrival>& arrival : std::exchange(m_arrivals, {})) {
        if (arrival->pending->token)
            arrival->pending->token->completeWithFault(
                Fault(QString::fromLatin1(FaultCode::CallFailed), QStringLiteral("Channel closed"),
                      QStringLiteral("the channel was closed before the reply: url: '%1'").arg(shownUrl())));
    }
    // Calls still queued behind the ping have no exchange yet, and a ping made by startConnect()
    // has no token, so both are checked.
    for (auto& [serial, pending] : m_pending) {
        if (pending->exchange)
            pending->exchange->abort();
        if (pending->token)
            pending->token->completeWithFault(
                Fault(QString::fromLatin1(FaultCode::CallFailed), QStringLiteral("Channel closed"),
                      QStringLiteral("the channel was closed before the reply: url: '%1'").arg(shownUrl())));
    }
}

QUrl Channel::url() const {
    QUrl url(m_endpoint);
    // The suffix joins the path, not the end of the URL, so a query stays behind it: path "/gw"
    // with suffix ";s=1" becomes "/gw;s=1". Taking the path fully encoded keeps its existing
    // percent escapes intact.
    if (!m_appendToGatewayUrl.isEmpty())
        url.setPath(url.path(QUrl::FullyEncoded) + m_appendToGatewayUrl, QUrl::TolerantMode);
    return url;
}

QString Channel::shownUrl() const {
    // Without the session suffix: a fault detail may be shown to the user.
    const QUrl url(m_endpoint);
    if (url.isValid() && !url.isEmpty())
        return url.toDisplayString(QUrl::RemoveUserInfo);
    // An endpoint that is no URL (e.g. with {server.name} tokens) is still named, as given, but
    // never with what could be credentials before an '@'.
    QString text = m_endpoint;
    const qsizetype scheme = text.indexOf(QLatin1String("://"));
    const qsizetype at = text.indexOf(u'@', scheme < 0 ? 0 : scheme + 3);
    const qsizetype slash = text.indexOf(u'/', scheme < 0 ? 0 : scheme + 3);
    if (at >= 0 && (slash < 0 || at < slash))
        text.remove(scheme < 0 ? 0 : scheme + 3, at + 1 - (scheme < 0 ? 0 : scheme + 3));
    return text;
}

QString Channel::endpointProblem() const {
    // Tested first, because such an endpoint would otherwise get the less helpful message about an
    // invalid URL.
    if (m_endpoint.contains(QLatin1String("{server.")))
        return QStringLiteral(
            "the endpoint names the server the application was loaded from, which it has not");
    const QUrl url(m_endpoint, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("invalid endpoint URL");
    if (url.scheme().compare(protocol(), Qt::CaseInsensitive) != 0)
        return isSecure() ? QStringLiteral("a secure channel needs an https endpoint")
                          : QStringLiteral("a plain channel needs an http endpoint");
    if (!m_transport)
        return QStringLiteral("the channel belongs to no channel set");
    return {};
}

Fault Channel::connectFault(const QString& cause, const FailureReason& reason) const {
    // The fault's code says that sending failed; the connect code appears only inside the detail
    // text. Calls that waited for the connection get this same fault, not one of their own.
    Fault fault(QString::fromLatin1(FaultCode::MessageSend), QStringLiteral("Send failed"),
                QStringLiteral("%1 error %2: url: '%3'")
                    .arg(QString::fromLatin1(FaultCode::ConnectFailed), cause, shownUrl()));
    fault.setReason(reason);
    return fault;
}

void Channel::send(std::shared_ptr<AbstractMessage> message, std::shared_ptr<AsyncToken> token,
                   int timeoutMs) {
    // Checked before the call is registered, so a bad endpoint completes the token without leaving
    // a pending entry or changing the connection state.
    if (const QString problem = endpointProblem(); !problem.isEmpty()) {
        token->completeWithFault(connectFault(problem, {FailureReason::Kind::Endpoint, 0, problem}));
        return;
    }
    const auto* command = dynamic_cast<const CommandMessage*>(message.get());
    const bool isPing = command && command->operation == CommandMessage::ClientPing;
    const quint64 serial = add(std::move(message), std::move(token), timeoutMs);
    // A ping sent while connected is an ordinary call. One sent while another connect is under way
    // waits like the rest, since m_pingSerial can name only one ping.
    if (m_state == State::Connected) {
        transmit(serial);
    } else if (m_state == State::Disconnected && isPing) {
        // A ping of the caller's own is the connect ping.
        startConnect(serial);
    } else {
        m_waiting.push_back(serial);
        if (m_state == State::Disconnected)
            startConnect(0);
    }
}

quint64 Channel::add(std::shared_ptr<AbstractMessage> message, std::shared_ptr<AsyncToken> token,
                     int timeoutMs) {
    const quint64 serial = m_nextSerial++;
    auto pending = std::make_unique<Pending>();
    pending->message = std::move(message);
    pending->token = std::move(token);
    pending->timeoutMs = timeoutMs;
    pending->timer.setSingleShot(true);
    connect(&pending->timer, &QTimer::timeout, this, [this, serial] { onTimeout(serial); });
    // The time-out runs from here, not from transmission, so waiting for the connection uses it
    // up: with 3000 ms and a ping that takes 2000, the server has 1000 left to answer. Zero or
    // less means no time-out.
    if (timeoutMs > 0)
        pending->timer.start(timeoutMs);
    m_pending.emplace(serial, std::move(pending));
    return serial;
}

void Channel::startConnect(quint64 pingSerial) {
    m_state = State::Connecting;
    // Serial 0 means that the caller has no ping of its own. The one made here has no token, as
    // nobody waits for its outcome; the calls in m_waiting learn of it through handleReply() or
    // connectFailed().
    if (pingSerial == 0) {
        auto ping = std::make_shared<CommandMessage>(CommandMessage::ClientPing);
        ping->messageId = AbstractMessage::createMessageId();
        ping->body = Payload::fromVariant(QVariantMap());
        pingSerial = add(std::move(ping), nullptr, m_connectTimeoutMs);
    }
    // Recorded before transmission, so that the ping's outcome or time-out is recognised as that
    // of the connect attempt.
    m_pingSerial = pingSerial;
    m_pending.at(pingSerial)->message->setHeader(QString::fromLatin1(AbstractMessage::DSMessagingVersion), 1);
    transmit(pingSerial);
}

void Channel::transmit(quint64 serial) {
    Pending& pending = *m_pending.at(serial);
    // The reply is matched to its request by this URI, so each transmission takes a new number:
    // with the counter at 4, the next request is "/5".
    pending.responseUri = QStringLiteral("/%1").arg(++m_requestCounter);
    AbstractMessage& message = *pending.message;
    // Filled in now rather than in send(), because a call that waited for the ping must carry the
    // id which the ping's reply brought.
    message.setHeader(QString::fromLatin1(AbstractMessage::DSId),
                      m_clientId.isEmpty() ? nilClientId : m_clientId);
    if (!m_id.isEmpty())
        message.setHeader(QString::fromLatin1(AbstractMessage::DSEndpoint), m_id);
    pending.sentAtMs = m_clock.elapsed();
    pending.exchange =
        m_transport->post(url(), RequestPacket::encode(message, pending.responseUri), m_httpIdleTimeoutMs);
    connect(pending.exchange, &HttpExchange::finished, this,
            [this, serial](const HttpOutcome& outcome) { onOutcome(serial, outcome); });
}

std::unique_ptr<Channel::Pending> Channel::take(quint64 serial) {
    auto it = m_pending.find(serial);
    if (it == m_pending.end())
        return nullptr;
    std::unique_ptr<Pending> pending = std::move(it->second);
    m_pending.erase(it);
    pending->timer.stop();
    // A call that timed out while queued must leave m_waiting too: handleReply() transmits every
    // serial it finds there and relies on each still being in m_pending.
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), serial), m_waiting.end());
    if (serial == m_pingSerial)
        m_pingSerial = 0;
    return pending;
}

void Channel::onOutcome(quint64 serial, const HttpOutcome& outcome) {
    // Asked before take(), which clears m_pingSerial.
    const bool isPing = serial == m_pingSerial;
    std::unique_ptr<Pending> pending = take(serial);
    if (!pending)
        return;
    auto arrival = std::make_shared<Arrival>();
    arrival->channel = this;
    arrival->isPing = isPing;
    arrival->outcome = outcome;
    if (outcome.delivered() && !isPing && pending->token && pending->token->replyReader() &&
        ReplyPacket::isLoneResult(outcome.body)) {
        // The worker shares ownership of this block, so its input and result stay valid even if
        // the channel is destroyed while it reads.
        auto apart = std::make_shared<ReadApart>();
        apart->reader = pending->token->replyReader();
        apart->body = outcome.body;
        arrival->apart = apart;
        arrival->readEnded = false;
        readers().start([apart, weak = std::weak_ptr<Arrival>(arrival)] {
            apart->read = apart->reader(apart->body);
            // Back on the channel's thread; a channel gone by then has closed the call itself, and an
            // application that has ended delivers nothing more.
            QCoreApplication* const app = QCoreApplication::instance();
            if (!app)
                return;
            QMetaObject::invokeMethod(
                app,
                [weak] {
                    if (const std::shared_ptr<Arrival> arrived = weak.lock()) {
                        arrived->readEnded = true;
                        arrived->channel->deliverArrived();
                    }
                },
                Qt::QueuedConnection);
        });
    }
    // Filling in the arrival after the worker has started is fine: the worker does not touch it,
    // and its queued notice runs only once control is back in the event loop.
    arrival->pending = std::move(pending);
    m_arrivals.push_back(std::move(arrival));
    deliverArrived();
}

bool Channel::gathering() const {
    if (m_gatherExpired)
        return false;
    for (const std::shared_ptr<Arrival>& arrival : m_arrivals)
        if (!arrival->readEnded)
            return true;
    // Closeness is measured against the oldest arrival only. If that call was sent at 1000 on the
    // channel's clock, one sent between 1000 - TogetherMs and 1000 + TogetherMs that is still
    // unanswered holds the queue; others do not. The caller has made sure that the queue is not
    // empty.
    const qint64 first = m_arrivals.front()->pending->sentAtMs;
    if (first < 0)
        return false;
    for (const auto& [serial, pending] : m_pending)
        if (pending->exchange && pending->sentAtMs >= 0 && std::abs(pending->sentAtMs - first) <= TogetherMs)
            return true;
    return false;
}

void Channel::deliverArrived() {
    // A delivery completes tokens only (their responders run later, from the event loop), but it may
    // send: never entered twice.
    if (m_delivering || m_arrivals.empty())
        return;
    if (gathering()) {
        // A running timer is not restarted, so further arrivals cannot extend the wait beyond
        // GatherMs from its start.
        if (!m_gatherTimer.isActive())
            m_gatherTimer.start();
        return;
    }
    m_gatherTimer.stop();
    m_gatherExpired = false;
    m_delivering = true;
    // After the wait has expired the front reply may still be with its reader. Delivery then stops
    // there, even if later replies are ready, to keep the order; the worker's notice calls this
    // method again.
    while (!m_arrivals.empty() && m_arrivals.front()->readEnded) {
        const std::shared_ptr<Arrival> arrival = std::move(m_arrivals.front());
        m_arrivals.pop_front();
        deliver(*arrival);
    }
    m_delivering = false;
}

void Channel::deliver(Arrival& arrival) {
    if (!arrival.outcome.delivered()) {
        fail(std::move(arrival.pending), arrival.isPing, arrival.outcome.cause, arrival.outcome.reason,
             arrival.outcome.status == HttpOutcome::Status::Unreachable);
        return;
    }
    // The reader has consumed the whole reply, so the token gets an empty acknowledge message
    // beside the value read.
    if (arrival.apart && arrival.apart->read.has_value()) {
        arrival.pending->token->completeWithResult(AcknowledgeMessage(), std::move(arrival.apart->read));
        return;
    }
    // Declined by the reader (or never offered to it): decoded in full here.
    handleReply(std::move(arrival.pending), arrival.isPing, arrival.outcome.body);
}

void Channel::handleReply(std::unique_ptr<Pending> pending, bool isPing, const QByteArray& body) {
    if (body.isEmpty()) {
        fail(std::move(pending), isPing, QStringLiteral("AMF: the reply is empty"),
             {FailureReason::Kind::EmptyReply, 0, {}}, false);
        return;
    }
    amf::Result<ReplyPacket> reply = ReplyPacket::decode(body);
    if (!reply.ok()) {
        fail(std::move(pending), isPing,
             QStringLiteral("AMF: undecodable reply: %1").arg(reply.error().toString()),
             {FailureReason::Kind::BadAmf, reply.error().offset, reply.error().message}, false);
        return;
    }
    // Taken over before the answer is examined, so a reply that carries an error or answers
    // another request still updates the URL.
    if (!reply->appendToGatewayUrl.isEmpty())
        m_appendToGatewayUrl = reply->appendToGatewayUrl;
    const ReplyPacket::Body* answer = reply->answerTo(pending->responseUri);
    if (!answer) {
        // Built before the call to fail(), because moving `pending` into its argument could
        // otherwise happen before responseUri is read.
        const QString cause = QStringLiteral("AMF: the reply answers no %1").arg(pending->responseUri);
        fail(std::move(pending), isPing, cause, {FailureReason::Kind::NotAnAnswer, 0, {}}, false);
        return;
    }
    // An error message is a proper answer from the server: it becomes the call's fault, with the
    // message attached, and only for the connect ping does it affect the connection.
    if (std::optional<ErrorMessage> error = ErrorMessage::fromAmf(answer->message, reply->document)) {
        const Fault fault = Fault::fromErrorMessage(*error);
        if (pending->token)
            pending->token->completeWithFault(fault, error);
        if (isPing)
            connectFailed(fault, error);
        return;
    }
    std::optional<AcknowledgeMessage> ack = AcknowledgeMessage::fromAmf(answer->message, reply->document);
    // An acknowledge message delivered to a status target is refused as well; both the content and
    // the target must say success.
    if (!ack || answer->isStatus()) {
        fail(std::move(pending), isPing, QStringLiteral("AMF: the reply is not an acknowledge message"),
             {FailureReason::Kind::NotAnAnswer, 0, {}}, false);
        return;
    }
    // Must come before the waiting calls are transmitted below, as they pick up the new id. They
    // go out in the order in which they were queued.
    learnClientId(*ack);
    if (pending->token)
        pending->token->completeWithResult(std::move(*ack));
    if (isPing) {
        m_state = State::Connected;
        const std::deque<quint64> waiting = std::exchange(m_waiting, {});
        for (quint64 serial : waiting)
            transmit(serial);
    }
}

void Channel::learnClientId(const AcknowledgeMessage& ack) {
    const QString id = ack.header(QString::fromLatin1(AbstractMessage::DSId)).toString();
    if (!id.isEmpty() && id != nilClientId)
        m_clientId = id;
}

void Channel::fail(std::unique_ptr<Pending> pending, bool isPing, const QString& cause,
                   const FailureReason& reason, bool unreachable) {
    if (isPing) {
        const Fault fault = connectFault(cause, reason);
        if (pending->token)
            pending->token->completeWithFault(fault);
        connectFailed(fault, std::nullopt);
        return;
    }
    // A server that cannot be reached any more may come back as a new one: connect again next time.
    if (unreachable && m_state == State::Connected)
        m_state = State::Disconnected;
    // No null check on the token is needed from here on: only the ping made by startConnect()
    // lacks one, and pings have returned above.
    Fault fault(QString::fromLatin1(FaultCode::CallFailed), QStringLiteral("Channel call failed"),
                QStringLiteral("%1: url: '%2'").arg(cause, shownUrl()));
    fault.setReason(reason);
    pending->token->completeWithFault(fault);
}

void Channel::connectFailed(const Fault& fault, const std::optional<ErrorMessage>& message) {
    m_state = State::Disconnected;
    // The queue is emptied first, so that take() does not erase from the container this loop
    // walks.
    const std::deque<quint64> waiting = std::exchange(m_waiting, {});
    for (quint64 serial : waiting) {
        if (std::unique_ptr<Pending> pending = take(serial))
            pending->token->completeWithFault(fault, message);
    }
}

void Channel::onTimeout(quint64 serial) {
    // Both questions are settled before take(), which removes the serial from m_waiting and clears
    // m_pingSerial.
    const bool isPing = serial == m_pingSerial;
    // Never sent: it was still queued behind the connect ping, so it failed to connect, as the ping does.
    const bool queued = std::find(m_waiting.begin(), m_waiting.end(), serial) != m_waiting.end();
    std::unique_ptr<Pending> pending = take(serial);
    if (!pending)
        return;
    // The entry is already out of m_pending, so a finished signal caused by the abort would find
    // nothing to complete.
    if (pending->exchange)
        pending->exchange->abort();
    const FailureReason timedOut{FailureReason::Kind::RequestTimeout, pending->timeoutMs, {}};
    if (queued) {
        pending->token->completeWithFault(connectFault(
            QStringLiteral("no connection within the request time-out of %1 ms").arg(pending->timeoutMs),
            timedOut));
        return;
    }
    if (isPing) {
        const Fault fault = connectFault(
            QStringLiteral("no reply to the connect ping within %1 ms").arg(pending->timeoutMs), timedOut);
        if (pending->token)
            pending->token->completeWithFault(fault);
        connectFailed(fault, std::nullopt);
        return;
    }
    Fault fault(QString::fromLatin1(FaultCode::RequestTimeout), QStringLiteral("Request timed out"),
                QStringLiteral("no reply within the request time-out of %1 ms: url: '%2'")
                    .arg(pending->timeoutMs)
                    .arg(shownUrl()));
    fault.setReason(timedOut);
    pending->token->completeWithFault(fault);
}

// Forgets the session, so the next send() pings again and asks for a new id with "nil". Calls on
// the wire stay pending and can still complete, and a connect attempt under way carries on.
void Channel::resetSession() {
    m_clientId.clear();
    m_appendToGatewayUrl.clear();
    if (m_state == State::Connected)
        m_state = State::Disconnected;
}

} // namespace remoting
