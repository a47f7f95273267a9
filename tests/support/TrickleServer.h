#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTimer>

namespace testsupport {

// A server on 127.0.0.1 that answers every request with a response head and then dribbles its body,
// one byte every `periodMs`, so that it is never silent for long and never done (it stops after
// `maxBytes`, so that a test always ends). Counts the bytes it sent and sees the client hang up.
class TrickleServer : public QTcpServer {
public:
    TrickleServer(QByteArray head, int periodMs, int maxBytes = 100000);

    bool listen();
    int bytesSent() const { return m_sent; }
    bool clientClosed() const { return m_closed; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QByteArray m_head;
    int m_periodMs;
    int m_maxBytes;
    int m_sent = 0;
    bool m_closed = false;
};

} // namespace testsupport
