#include "FaultProxy.h"

#include "remoting/CommandMessage.h"
#include "remoting/RemotingMessage.h"
#include "remoting/RequestPacket.h"

#include <QRandomGenerator>
#include <QTimer>
#include <sys/socket.h>
#include <zlib.h>

namespace {

// Where a complete request ends in the buffer, or -1 while it is not complete.
qsizetype requestEnd(const QByteArray& buffer, QByteArray* path, QByteArray* body) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return -1;
    // Splitting at '\n' leaves a '\r' on each line, which trimmed() removes. Without a
    // Content-Length header the length stays 0 and the request ends with its head.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    qsizetype length = 0;
    for (const QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith("content-length:"))
            length = trimmed.mid(15).trimmed().toLongLong();
    }
    if (path)
        *path = lines.value(0).split(' ').value(1);
    // With the blank line at offset 100 and a length of 50 the request ends at 154; bytes beyond
    // that belong to the next one.
    const qsizetype end = headEnd + 4 + length;
    if (buffer.size() < end)
        return -1;
    if (body)
        *body = buffer.mid(headEnd + 4, length);
    return end;
}

// The length is taken from the body, so it always matches. Each extra header must bring its own
// CRLF, because the blank line follows directly.
QByteArray page(int status, const QByteArray& reason, const QByteArray& type, const QByteArray& body,
                const QByteArray& extraHeaders = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

const QByteArray htmlBody = "<!DOCTYPE html><html><head><title>Error</title></head><body><h1>Something went "
                            "wrong</h1><p>Please try again later.</p></body></html>";

// Replaces a header that is present, whatever its case, and adds nothing if it is absent. The '\r'
// is put back because the split removed only the '\n'.
QByteArray withHeader(QByteArray head, const QByteArray& name, const QByteArray& value) {
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines) {
        if (line.toLower().startsWith(name.toLower() + ':'))
            line = name + ": " + value + '\r';
    }
    return lines.join('\n');
}

} // namespace

FaultProxy::FaultProxy(quint16 upstreamPort, QObject* parent)
    : QObject(parent), m_upstreamPort(upstreamPort) {
    connect(&m_server, &QTcpServer::newConnection, this, &FaultProxy::accept);
}

FaultProxy::~FaultProxy() {
    shutDown();
}

bool FaultProxy::listen(quint16 port) {
    if (!m_server.listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_server.serverPort();
    return true;
}

void FaultProxy::shutDown() {
    m_server.close();
    // The list is emptied before a socket is aborted, so an upstream reply that arrives later no
    // longer finds its connection and is dropped.
    const QList<Connection*> open = std::exchange(m_connections, {});
    for (Connection* connection : open) {
        if (connection->client)
            connection->client->abort();
        delete connection;
    }
}

void FaultProxy::accept() {
    // One signal may stand for several waiting clients, so the queue is drained.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto* connection = new Connection{socket, {}, false};
        m_connections.append(connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] {
            // A request may arrive in pieces; they collect here until requestEnd() finds it
            // complete.
            connection->buffer += connection->client->readAll();
            serveNext(connection);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FaultProxy::count(const QByteArray& body) {
    // Runs before the mode is applied, so requests that get a fault count too. A body that does
    // not decode counts as nothing.
    amf::Result<remoting::RequestPacket> packet = remoting::RequestPacket::decode(body);
    if (!packet.ok())
        return;
    for (const auto& b : packet->bodies) {
        if (auto command = remoting::CommandMessage::fromAmf(b.message, packet->document);
            command && command->operation == remoting::CommandMessage::Login)
            ++m_logins;
        if (auto call = remoting::RemotingMessage::fromAmf(b.message, packet->document);
            call && call->operation == QLatin1String("startMonitoring"))
            ++m_starts;
    }
}

void FaultProxy::serveNext(Connection* connection) {
    // A second request that arrives during an answer stays in the buffer until finished() calls
    // this again.
    if (connection->busy || !connection->client)
        return;
    QByteArray path;
    QByteArray body;
    const qsizetype end = requestEnd(connection->buffer, &path, &body);
    if (end < 0)
        return;
    const QByteArray request = connection->buffer.left(end);
    connection->buffer.remove(0, end);
    connection->busy = true;
    count(body);
    // Copied, so a setMode() call during the wait for the server does not change a request already
    // under way.
    const Mode mode = m_mode;
    switch (mode) {
    case Mode::Pass:
    case Mode::Late:
    case Mode::Reset:
    case Mode::Truncated:
    case Mode::WrongType:
        forward(connection, request, mode);
        return;
    default:
        answer(connection, mode, path);
    }
}

void FaultProxy::forward(Connection* connection, const QByteArray& request, Mode mode) {
    auto* upstream = new QTcpSocket(this);
    // Shared by the two handlers below; whichever ends the exchange deletes it, after
    // disconnecting both.
    auto* received = new QByteArray;
    connect(upstream, &QTcpSocket::connected, upstream, [upstream, request] { upstream->write(request); });
    connect(upstream, &QTcpSocket::readyRead, this, [this, upstream, received, connection, mode] {
        *received += upstream->readAll();
        const qsizetype headEnd = received->indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray& line : received->left(headEnd).split('\n')) {
            if (line.trimmed().toLower().startsWith("content-length:"))
                length = line.trimmed().mid(15).trimmed().toLongLong();
        }
        // Completeness rests on Content-Length alone; an answer without that header is passed on
        // as soon as its head is there.
        if (received->size() < headEnd + 4 + length)
            return;
        const QByteArray head = received->left(headEnd + 4);
        const QByteArray body = received->mid(headEnd + 4, length);
        // Disconnected before the abort, so that no signal from it reaches a handler that would
        // use or delete the buffer again. The socket itself is deleted later because this code
        // runs inside its own signal.
        upstream->disconnect(this);
        upstream->abort();
        upstream->deleteLater();
        delete received;
        deliver(connection, head, body, mode);
    });
    // This also fires when the server closes before its answer is complete.
    connect(upstream, &QTcpSocket::errorOccurred, this, [this, upstream, received, connection] {
        // Nobody behind the front end: the client's connection goes too.
        upstream->disconnect(this);
        upstream->deleteLater();
        delete received;
        reset(connection);
    });
    upstream->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
}

void FaultProxy::deliver(Connection* connection, QByteArray head, QByteArray body, Mode mode) {
    // The client may have gone while the server worked or the delay ran. The pointer is looked up
    // in the list before it is followed, since the record may already be deleted.
    if (!m_connections.contains(connection) || !connection->client)
        return;
    switch (mode) {
    case Mode::Late:
        // Comes back with Mode::Pass, so the delay applies once. The connection stays busy
        // meanwhile, and the check above is repeated after the wait.
        QTimer::singleShot(m_lateMs, this,
                           [this, connection, head, body] { deliver(connection, head, body, Mode::Pass); });
        return;
    case Mode::Reset:
        // The head still declares the full length: of a 1000-byte body the client gets 500 bytes
        // and then loses the connection. The flush hands them to the system before the abort
        // discards what is still buffered.
        connection->client->write(head + body.left(body.size() / 2));
        connection->client->flush();
        reset(connection);
        return;
    case Mode::Truncated:
        // A body of 1001 bytes becomes 500 and the header says 500, so the HTTP framing is valid
        // and only the content is cut.
        body.truncate(body.size() / 2);
        head = withHeader(head, "Content-Length", QByteArray::number(body.size()));
        break;
    case Mode::WrongType:
        head = withHeader(head, "Content-Type", "text/plain");
        break;
    default:
        break;
    }
    connection->client->write(head + body);
    finished(connection);
}

void FaultProxy::answer(Connection* connection, Mode mode, const QByteArray& path) {
    QTcpSocket* client = connection->client;
    switch (mode) {
    case Mode::NotFound:
        client->write(page(404, "Not Found", "text/html", htmlBody));
        break;
    case Mode::ServerError:
        client->write(page(500, "Internal Server Error", "text/html", htmlBody));
        break;
    case Mode::HtmlPage:
        client->write(page(200, "OK", "text/html; charset=utf-8", htmlBody));
        break;
    case Mode::Garbage: {
        QByteArray noise(2048, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        client->write(page(200, "OK", "application/x-amf", noise));
        break;
    }
    case Mode::RedirectLoop:
        client->write(page(302, "Found", "text/html", htmlBody, "Location: " + path + "\r\n"));
        break;
    case Mode::GzipBomb:
        client->write(page(200, "OK", "application/x-amf", gzipBomb(), "Content-Encoding: gzip\r\n"));
        break;
    case Mode::HugeLength:
        // Left open: the client gives up on it.
        client->write(
            "HTTP/1.1 200 OK\r\nContent-Type: application/x-amf\r\nContent-Length: 10737418240\r\n\r\n" +
            QByteArray(4096, '\x11'));
        return;
    case Mode::HugeChunked:
        client->write(
            "HTTP/1.1 200 OK\r\nContent-Type: application/x-amf\r\nTransfer-Encoding: chunked\r\n\r\n");
        stream(connection, true, qint64(1) << 30);
        return;
    case Mode::HugeUnframed:
        client->write("HTTP/1.1 200 OK\r\nContent-Type: application/x-amf\r\nConnection: close\r\n\r\n");
        stream(connection, false, qint64(1) << 30);
        return;
    case Mode::Stall:
    default:
        return;
    }
    finished(connection);
}

void FaultProxy::stream(Connection* connection, bool chunked, qint64 total) {
    QTcpSocket* client = connection->client;
    constexpr qint64 piece = 64 * 1024;
    auto sent = std::make_shared<qint64>(0);
    const auto more = [client, chunked, total, sent] {
        while (*sent < total && client->state() == QAbstractSocket::ConnectedState &&
               client->bytesToWrite() < 2 * piece) {
            static const QByteArray block(piece, '\x11');
            if (chunked)
                client->write(QByteArray::number(piece, 16) + "\r\n" + block + "\r\n");
            else
                client->write(block);
            *sent += piece;
        }
        if (*sent >= total && client->state() == QAbstractSocket::ConnectedState) {
            if (chunked)
                client->write("0\r\n\r\n");
            else
                client->disconnectFromHost();
        }
    };
    // Ends with the connection: the client hangs up once it has seen enough.
    connect(client, &QTcpSocket::bytesWritten, client, more);
    more();
}

void FaultProxy::finished(Connection* connection) {
    connection->busy = false;
    serveNext(connection);
}

void FaultProxy::reset(Connection* connection) {
    // Removal doubles as the validity test: a connection that is not in the list has already been
    // freed and must not be touched.
    if (!m_connections.removeOne(connection))
        return;
    if (QTcpSocket* client = connection->client) {
        // A reset, not an orderly close: no linger.
        const linger noLinger{1, 0};
        ::setsockopt(int(client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
        // The linger option has to be set before this, while the socket still has its descriptor.
        client->abort();
    }
    delete connection;
}

QByteArray FaultProxy::gzipBomb() {
    // Built on first use and kept, so the compression is paid for once.
    static const QByteArray bomb = [] {
        z_stream stream{};
        // 15 is the largest window, and adding 16 makes zlib write a gzip wrapper instead of its
        // own.
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
        QByteArray zeros(1 << 20, '\0');
        QByteArray out;
        QByteArray chunk(1 << 16, Qt::Uninitialized);
        // The same 1 MiB block of zeros is fed 1024 times, giving 1 GiB of input without ever
        // holding it in memory. Only the last round, number 1023, finishes the stream.
        for (int mb = 0; mb < 1024; ++mb) {
            stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
            stream.avail_in = uInt(zeros.size());
            const int flush = mb == 1023 ? Z_FINISH : Z_NO_FLUSH;
            // A completely filled chunk means that more output may be pending, so deflate runs
            // again until it leaves room.
            do {
                stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
                stream.avail_out = uInt(chunk.size());
                deflate(&stream, flush);
                out.append(chunk.constData(), chunk.size() - stream.avail_out);
            } while (stream.avail_out == 0);
        }
        deflateEnd(&stream);
        return out;
    }();
    return bomb;
}

TcpTunnel::TcpTunnel(quint16 targetPort, QObject* parent) : QObject(parent), m_targetPort(targetPort) {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* inside = m_server.nextPendingConnection()) {
            // A child of the inner socket, so both ends are deleted together.
            auto* outside = new QTcpSocket(inside);
            connect(inside, &QTcpSocket::readyRead, outside, [inside, outside] {
                // Bytes that arrive before the target is connected stay in the inner socket; the
                // connected handler below sends them on.
                if (outside->state() == QAbstractSocket::ConnectedState)
                    outside->write(inside->readAll());
            });
            connect(outside, &QTcpSocket::connected, inside,
                    [inside, outside] { outside->write(inside->readAll()); });
            connect(outside, &QTcpSocket::readyRead, inside,
                    [inside, outside] { inside->write(outside->readAll()); });
            // A close by the target is passed to the client, whose own disconnect then deletes the
            // pair.
            connect(outside, &QTcpSocket::disconnected, inside, &QTcpSocket::disconnectFromHost);
            connect(inside, &QTcpSocket::disconnected, inside, &QObject::deleteLater);
            outside->connectToHost(QHostAddress::LocalHost, m_targetPort);
        }
    });
}

bool TcpTunnel::listen(const QHostAddress& address) {
    // Port 0 lets the system choose a free port, which port() reports afterwards.
    return m_server.listen(address, 0);
}
