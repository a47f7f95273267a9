/*
 * Waits for a request's closing blank line, writes the given head, then one body byte per timer
 * tick until the limit is reached or the connection ends.
 */
#include "TrickleServer.h"

#include <QTcpSocket>

namespace testsupport {

TrickleServer::TrickleServer(QByteArray head, int periodMs, int maxBytes)
    : m_head(std::move(head)), m_periodMs(periodMs), m_maxBytes(maxBytes) {}

bool TrickleServer::listen() {
    return QTcpServer::listen(QHostAddress::LocalHost, 0);
}

void TrickleServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    socket->setSocketDescriptor(descriptor);
    // A child of its socket, so it goes when the socket is deleted.
    auto* timer = new QTimer(socket);
    timer->setInterval(m_periodMs);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer] {
        // The count is shared by the server's connections, and so is the limit.
        if (m_sent >= m_maxBytes || socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        socket->write("\x11", 1);
        ++m_sent;
    });
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, timer] {
        const QByteArray request = socket->readAll();
        // A running timer means the head is already out.
        if (timer->isActive() || !request.contains("\r\n\r\n"))
            return;
        socket->write(m_head);
        timer->start();
    });
    connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
        m_closed = true;
        socket->deleteLater();
    });
}

} // namespace testsupport
