/*
 * Cuts the incoming byte stream into requests and writes scripted replies back on the same socket.
 * Each readyRead drives a loop that parses a header section, waits for the whole body and passes
 * the request to the handler; answer() then writes, delays, keeps or drops the reply. The buffer,
 * the half-built request and the body length carry the parse state from one read to the next.
 */
#include "HttpConnection.h"

#include <QTimer>

namespace testsupport {

namespace {
constexpr qsizetype maxHeaderBytes = 64 * 1024;
constexpr qsizetype maxBodyBytes = 16 * 1024 * 1024;

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}
} // namespace

HttpConnection::HttpConnection(QTcpSocket* socket, RequestHandler handler, QObject* parent)
    : QObject(parent), m_socket(socket), m_handler(std::move(handler)) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::readAvailable);
    // Deletion waits for the event loop, so a disconnect raised inside one of this object's own
    // methods does not destroy it mid-call. The socket goes with it as its child.
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

bool HttpConnection::isOpen() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void HttpConnection::readAvailable() {
    m_buffer += m_socket->readAll();
    for (;;) {
        // A body length of -1 means the headers are still to come. With Content-Length 5 and only
        // "hel" buffered, the loop returns, and the next read skips the parse and checks the size
        // again.
        if (m_bodyLength < 0 && !parseHeaderSection())
            return;
        if (m_buffer.size() < m_bodyLength)
            return;
        m_current.body = m_buffer.left(m_bodyLength);
        m_buffer.remove(0, m_bodyLength);
        m_bodyLength = -1;
        // The exchange leaves an empty request behind; otherwise the next request's headers would
        // be appended to this one's.
        m_handler(this, std::exchange(m_current, RecordedRequest{}));
        if (!m_socket)
            return;
    }
}

bool HttpConnection::parseHeaderSection() {
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        // Applies only while the blank line is missing: 65536 buffered bytes still wait, 65537
        // abort the connection.
        if (m_buffer.size() > maxHeaderBytes)
            m_socket->abort();
        return false;
    }
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    m_buffer.remove(0, end + 4);
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    m_current.method = requestLine.value(0);
    m_current.target = requestLine.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        m_current.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    if (length < 0 || length > maxBodyBytes) {
        m_socket->abort();
        return false;
    }
    m_bodyLength = length;
    return true;
}

void HttpConnection::answer(const ScriptedReply& reply) {
    switch (reply.action) {
    case ScriptedReply::Action::Drop:
        m_socket->abort();
        return;
    case ScriptedReply::Action::Hold:
        m_held = reply;
        m_holding = true;
        return;
    case ScriptedReply::Action::Respond:
        // The lambda copies the reply because the caller's reference may be gone when the timer
        // fires. With this object as context, its deletion cancels the call.
        if (reply.delayMs > 0)
            QTimer::singleShot(reply.delayMs, this, [this, reply] { write(reply); });
        else
            write(reply);
        return;
    }
}

void HttpConnection::sendHeld() {
    if (!m_holding)
        return;
    m_holding = false;
    write(m_held);
}

void HttpConnection::write(const ScriptedReply& reply) {
    if (!isOpen())
        return;
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    bool lengthGiven = false;
    for (const auto& [name, value] : reply.headers) {
        out += name + ": " + value + "\r\n";
        lengthGiven = lengthGiven || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    // A scripted Content-Length (e.g. one that lies) replaces the true one.
    if (!lengthGiven)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "\r\n";
    out += reply.body;
    m_socket->write(out);
}

} // namespace testsupport
