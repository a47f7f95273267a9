/*
 * Accepts plain or TLS connections on the loopback address and scripts the reply to each request.
 * Every accepted socket is wrapped in an HttpConnection whose handler leads back to handle(),
 * which records the request, picks a reply and hands it to the connection. A held reply waits in
 * its connection, found again by request index through release(). Listening comes before url(),
 * which needs the port.
 */
#include "RecordedReplyServer.h"

#include <QSslSocket>

namespace testsupport {

RecordedReplyServer::RecordedReplyServer(QObject* parent) : QTcpServer(parent) {}

bool RecordedReplyServer::listenPlain() {
    m_secure = false;
    // Port 0 lets the system pick a free port, which serverPort() then reports.
    return listen(QHostAddress::LocalHost, 0);
}

bool RecordedReplyServer::listenSecure(const QSslConfiguration& tls) {
    m_secure = true;
    m_tls = tls;
    return listen(QHostAddress::LocalHost, 0);
}

QUrl RecordedReplyServer::url(const QString& path) const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(m_secure ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(serverPort())
                    .arg(path));
}

void RecordedReplyServer::enqueue(const ScriptedReply& reply) {
    m_replies.enqueue(reply);
}

void RecordedReplyServer::setFallback(const ScriptedReply& reply) {
    m_fallback = reply;
}

void RecordedReplyServer::release(int requestIndex) {
    // Taking the entry out makes a second release of the same index do nothing. The pointer is
    // null for an unknown index or a connection already deleted.
    const QPointer<HttpConnection> connection = m_heldBy.take(requestIndex);
    if (connection)
        connection->sendHeld();
}

void RecordedReplyServer::incomingConnection(qintptr descriptor) {
    auto handler = [this](HttpConnection* connection, RecordedRequest request) {
        handle(connection, std::move(request));
    };
    if (!m_secure) {
        auto* socket = new QTcpSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        new HttpConnection(socket, handler, this);
        return;
    }
    auto* socket = new QSslSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setSslConfiguration(m_tls);
    connect(socket, &QSslSocket::errorOccurred, this, [this, socket] {
        if (!socket->isEncrypted())
            ++m_failedHandshakes;
    });
    // The connection hooks up its signals before the handshake starts, so no decrypted data can
    // arrive unnoticed.
    new HttpConnection(socket, handler, this);
    socket->startServerEncryption();
}

void RecordedReplyServer::handle(HttpConnection* connection, RecordedRequest request) {
    const int index = int(m_requests.size());
    m_requests.append(std::move(request));
    std::optional<ScriptedReply> chosen = m_chooser ? m_chooser(m_requests.last(), index) : std::nullopt;
    // A reply from the chooser leaves the queue untouched. With A and B queued and a chooser that
    // answers only request 0, request 1 gets A, request 2 gets B and request 3 the fallback.
    const ScriptedReply reply = chosen ? *chosen : m_replies.isEmpty() ? m_fallback : m_replies.dequeue();
    if (reply.action == ScriptedReply::Action::Hold)
        m_heldBy.insert(index, connection);
    emit requestReceived(index);
    connection->answer(reply);
}

} // namespace testsupport
