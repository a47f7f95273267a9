#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A hostile front end of the test's own on 127.0.0.1: it passes every HTTP request on to the server
// behind it, or answers it with the fault it is set to. Requests of one connection are served in turn;
// the mode in force when a request is complete decides its fate.
class FaultProxy : public QObject {
    Q_OBJECT

public:
    enum class Mode {
        Pass,         // forwarded, the answer passed back
        Late,         // forwarded, the answer held back lateMs
        Reset,        // forwarded, the head and half the body passed back, then the connection reset
        Truncated,    // forwarded, the first half of the body passed back under a matching length
        WrongType,    // forwarded, the answer passed back as text/plain
        NotFound,     // 404 with an HTML page
        ServerError,  // 500 with an HTML page
        HtmlPage,     // 200 with an HTML page
        Garbage,      // 200 application/x-amf with bytes that are no packet
        Stall,        // never answered
        HugeLength,   // a declared length of 10 GiB, a little of it, then nothing
        HugeChunked,  // 1 GiB in chunked encoding, written as fast as the client takes it
        HugeUnframed, // 1 GiB without a length, ended by closing, written as the client takes it
        GzipBomb,     // 200 application/x-amf, gzip: a small body that inflates to 1 GiB
        RedirectLoop, // 302 back to the same address
    };

    explicit FaultProxy(quint16 upstreamPort, QObject* parent = nullptr);
    ~FaultProxy() override;

    // On 127.0.0.1; port 0 picks a free one, another port takes that one again.
    bool listen(quint16 port = 0);
    // Nobody listens any more (connections are refused) and every open connection is closed.
    void shutDown();
    quint16 port() const { return m_port; }

    void setMode(Mode mode) { m_mode = mode; }
    void setLateMs(int ms) { m_lateMs = ms; }
    void setUpstreamPort(quint16 port) { m_upstreamPort = port; }

    // What went through: LOGIN commands and startMonitoring calls seen, of any fate.
    int logins() const { return m_logins; }
    int starts() const { return m_starts; }

private:
    struct Connection {
        QPointer<QTcpSocket> client;
        QByteArray buffer;
        bool busy = false;
    };

    void accept();
    void serveNext(Connection* connection);
    void forward(Connection* connection, const QByteArray& request, Mode mode);
    void deliver(Connection* connection, QByteArray head, QByteArray body, Mode mode);
    void answer(Connection* connection, Mode mode, const QByteArray& path);
    void finished(Connection* connection);
    void reset(Connection* connection);
    void count(const QByteArray& body);
    // Writes `total` bytes of body to the client as it takes them (chunked or not); an unframed body
    // ends with the connection.
    void stream(Connection* connection, bool chunked, qint64 total);
    static QByteArray gzipBomb();

    QTcpServer m_server;
    quint16 m_port = 0;
    quint16 m_upstreamPort;
    Mode m_mode = Mode::Pass;
    int m_lateMs = 10000;
    int m_logins = 0;
    int m_starts = 0;
    QList<Connection*> m_connections;
};

// Passes bytes both ways between a listening address and 127.0.0.1:port, as it stands (TLS included).
class TcpTunnel : public QObject {
    Q_OBJECT

public:
    explicit TcpTunnel(quint16 targetPort, QObject* parent = nullptr);
    bool listen(const QHostAddress& address);
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
    quint16 m_targetPort;
};
