/*
 * Runs an HTTP client transport against local servers and checks the one outcome each POST ends
 * in: delivered, failed, idle timeout or unreachable. Most cases use a server with scripted
 * replies that also records requests, so both the outcome and what went over the wire can be
 * checked. The reply-limit cases use a raw TCP server that keeps sending until the client hangs
 * up. Certificates are created once before the cases run; otherwise each case builds its own
 * server and transport, so no cookies, trust or limits carry over.
 */
#include "RecordedReplyServer.h"
#include "TestCertificates.h"
#include "remoting/HttpExchange.h"
#include "remoting/HttpTransport.h"

#include <QNetworkCookieJar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using remoting::HttpOutcome;
using testsupport::RecordedReplyServer;
using testsupport::ScriptedReply;

namespace {

// 1 MiB is 1048576 bytes. The expected causes below spell that number out, so a change here has to
// be made in those strings too.
constexpr qint64 testLimit = 1024 * 1024;
constexpr int chunkBytes = 64 * 1024;

// A hostile server: answers the first connection with a response head of the test's choice, then
// body bytes in 64 KiB chunks as fast as the client takes them, up to `maxChunks` (so it always
// stops), optionally in chunked transfer encoding. It counts what it sent and sees the client close.
class DribblingServer : public QTcpServer {
public:
    // The head is sent as given, so it has to bring its own blank line, and its headers have to
    // agree with the chunked flag.
    DribblingServer(QByteArray head, int maxChunks, bool chunked)
        : m_head(std::move(head)), m_maxChunks(maxChunks), m_chunked(chunked) {}

    // Body bytes handed to the socket, without the head or the chunk framing. Some may still be
    // queued, so this can exceed what the client received.
    qint64 bodyBytesSent() const { return m_sent; }
    bool clientClosed() const { return m_closed; }
    bool allSent() const { return m_chunksSent == m_maxChunks; }

protected:
    // The socket is a child of the server and goes away with it. It is not put in the
    // pending-connection queue; the signal handlers below do all the work.
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // A request may arrive in several pieces, so the bytes are collected until the blank
            // line that ends its headers. Request body bytes arriving later are appended but start
            // nothing.
            m_request += socket->readAll();
            if (m_started || !m_request.contains("\r\n\r\n"))
                return;
            // Keeps the head from being written a second time when more of the request comes in.
            m_started = true;
            socket->write(m_head);
            more(socket);
        });
        // Refills only when less than one chunk is still queued. The client's reading speed
        // therefore sets the pace, and the count of sent chunks stays close to what really left,
        // instead of all 512 being buffered at once.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            if (socket->bytesToWrite() < chunkBytes)
                more(socket);
        });
        // Fires whichever side ends the connection, including after the server's own disconnect in
        // more(). It shows that the client hung up only together with allSent() being false.
        connect(socket, &QTcpSocket::disconnected, this, [this] { m_closed = true; });
    }

private:
    // Queues one chunk. The first call follows the head, and later ones come from bytesWritten, so
    // each chunk that drains brings on the next until the maximum is reached or the connection is
    // gone.
    void more(QTcpSocket* socket) {
        if (m_chunksSent >= m_maxChunks || socket->state() != QAbstractSocket::ConnectedState)
            return;
        ++m_chunksSent;
        const QByteArray chunk(chunkBytes, 'x');
        // Chunked framing puts the size in hex before the data: 65536 is sent as "10000", then
        // CRLF, the data and CRLF.
        if (m_chunked)
            socket->write(QByteArray::number(chunkBytes, 16) + "\r\n" + chunk + "\r\n");
        else
            socket->write(chunk);
        m_sent += chunkBytes;
        // A reply without a declared length ends where the connection closes. disconnectFromHost
        // still sends what is queued before it closes.
        if (m_chunksSent == m_maxChunks && !m_chunked)
            socket->disconnectFromHost();
    }

    QByteArray m_head;
    int m_maxChunks;
    bool m_chunked;
    QByteArray m_request;
    bool m_started = false;
    int m_chunksSent = 0;
    qint64 m_sent = 0;
    bool m_closed = false;
};

} // namespace

class tst_HttpTransport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void outcomes_data();
    void outcomes();
    void refusedConnectionIsUnreachable();
    void sessionCookieStaysWithItsTransport();
    void tlsNeedsTrustedCa_data();
    void tlsNeedsTrustedCa();
    void boundedReplies_data();
    void boundedReplies();
    void replyAtTheLimitIsDelivered();
    void compressedReplies_data();
    void compressedReplies();

private:
    HttpOutcome post(remoting::HttpTransport& transport, const QUrl& url, int idleMs = 5000);

    // Two separate sets, so that a CA can be valid in itself and still not be the one that signed
    // the server's certificate.
    testsupport::TestCertificates m_certs;
    testsupport::TestCertificates m_otherCerts;
};

void tst_HttpTransport::initTestCase() {
    QVERIFY2(m_certs.create(), qPrintable(m_certs.errorString()));
    QVERIFY2(m_otherCerts.create(), qPrintable(m_otherCerts.errorString()));
}

// Sends a fixed two-byte body and spins the event loop until the exchange reports. The signal is
// connected after the transport's post returns, so the outcome has to arrive through that event
// loop. If nothing comes within 10 seconds, the cause says so and the caller's comparisons show
// it.
HttpOutcome tst_HttpTransport::post(remoting::HttpTransport& transport, const QUrl& url, int idleMs) {
    HttpOutcome result;
    bool done = false;
    remoting::HttpExchange* exchange = transport.post(url, QByteArrayLiteral("\x00\x03"), idleMs);
    connect(exchange, &remoting::HttpExchange::finished, this, [&](const HttpOutcome& outcome) {
        result = outcome;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        result.cause = QStringLiteral("test: no outcome within 10 s");
    return result;
}

void tst_HttpTransport::outcomes_data() {
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<HttpOutcome::Status>("status");
    QTest::addColumn<QString>("cause");

    QTest::newRow("amf") << ScriptedReply::amf("\x00\x03\x00\x00\x00\x00") << HttpOutcome::Status::Delivered
                         << QString();
    // Parameters after the media type must not make the type count as a mismatch.
    QTest::newRow("amf with charset")
        << ScriptedReply::amf("x").withContentType("application/x-amf; charset=x")
        << HttpOutcome::Status::Delivered << QString();
    QTest::newRow("500") << ScriptedReply::httpStatus(500, "boom") << HttpOutcome::Status::Failed
                         << QStringLiteral("HTTP: Status 500");
    QTest::newRow("404") << ScriptedReply::httpStatus(404) << HttpOutcome::Status::Failed
                         << QStringLiteral("HTTP: Status 404");
    // The 302 itself is the outcome, although a Location header is there to follow.
    QTest::newRow("redirect is not followed")
        << ScriptedReply::httpStatus(302).withHeader("Location", "/elsewhere") << HttpOutcome::Status::Failed
        << QStringLiteral("HTTP: Status 302");
    QTest::newRow("html") << ScriptedReply::amf("<html/>").withContentType("text/html")
                          << HttpOutcome::Status::Failed << QStringLiteral("Content-Type 'text/html'");
    QTest::newRow("no content type") << ScriptedReply::amf("x").withContentType("")
                                     << HttpOutcome::Status::Failed << QStringLiteral("Content-Type ''");
    // The connection was made and then lost, so this is Failed; a connection that never came about
    // is Unreachable, as in refusedConnectionIsUnreachable.
    QTest::newRow("dropped") << ScriptedReply::drop() << HttpOutcome::Status::Failed
                             << QStringLiteral("HTTP: Failed");
    // The 3000 ms delay is ten times the 300 ms idle time that outcomes() passes to post().
    QTest::newRow("idle") << ScriptedReply::amf("x").withDelay(3000) << HttpOutcome::Status::IdleTimeout
                          << QStringLiteral("idle time-out of 300 ms");
}

void tst_HttpTransport::outcomes() {
    QFETCH(ScriptedReply, reply);
    QFETCH(HttpOutcome::Status, status);
    QFETCH(QString, cause);

    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    // Queued and also set as the fallback, so a repeated request would meet the same reply.
    server.enqueue(reply);
    server.setFallback(reply);
    remoting::HttpTransport transport;
    const HttpOutcome outcome = post(transport, server.url(QStringLiteral("/amf")), 300);
    QCOMPARE(outcome.status, status);
    // A row may give just a part of the cause, so this looks for the text instead of comparing the
    // whole.
    QVERIFY2(outcome.cause.contains(cause), qPrintable(outcome.cause));
    if (status == HttpOutcome::Status::Delivered)
        QCOMPARE(outcome.body, reply.body);

    // Checked for failing rows as well: the request has the same form whatever the reply turns out
    // to be.
    const testsupport::RecordedRequest request = server.request(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-amf"));
    // The length is given because the body starts with a zero byte, where a plain C string would
    // end.
    QCOMPARE(request.body, QByteArray("\x00\x03", 2));
}

void tst_HttpTransport::refusedConnectionIsUnreachable() {
    // Listening on port 0 lets the system pick a free port. Closing the probe leaves a port number
    // on which nobody is expected to listen.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();

    remoting::HttpTransport transport;
    const HttpOutcome outcome = post(transport, QUrl(QStringLiteral("http://127.0.0.1:%1/amf").arg(port)));
    QCOMPARE(outcome.status, HttpOutcome::Status::Unreachable);
    QVERIFY2(outcome.cause.startsWith(QStringLiteral("HTTP: Failed")), qPrintable(outcome.cause));
}

void tst_HttpTransport::sessionCookieStaysWithItsTransport() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.setFallback(
        ScriptedReply::amf("x").withHeader("Set-Cookie", "JSESSIONID=abc123; Path=/; HttpOnly"));
    const QUrl url = server.url(QStringLiteral("/ambrelix/messagebroker/amf"));

    remoting::HttpTransport first;
    remoting::HttpTransport second;
    QVERIFY(post(first, url).delivered());
    QVERIFY(post(first, url).delivered());
    QVERIFY(post(second, url).delivered());

    QCOMPARE(server.requestCount(), 3);
    // The first request has no cookie yet. The second returns the name and value without Path or
    // HttpOnly. The third comes from the other transport and has none, although the server had
    // already set it twice.
    QCOMPARE(server.request(0).header("Cookie"), QByteArray());
    QCOMPARE(server.request(1).header("Cookie"), QByteArray("JSESSIONID=abc123"));
    QCOMPARE(server.request(2).header("Cookie"), QByteArray());
}

void tst_HttpTransport::tlsNeedsTrustedCa_data() {
    // 0 adds no CA, 1 adds the CA of the other set, 2 adds the one behind the server's
    // certificate. Row 1 shows that adding just any CA is not enough.
    QTest::addColumn<int>("trust");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("system store only") << 0 << false;
    QTest::newRow("another test CA") << 1 << false;
    QTest::newRow("the server's CA") << 2 << true;
}

void tst_HttpTransport::tlsNeedsTrustedCa() {
    QFETCH(int, trust);
    QFETCH(bool, delivered);

    RecordedReplyServer server;
    QVERIFY(server.listenSecure(m_certs.serverConfiguration()));
    server.setFallback(ScriptedReply::amf("ok"));
    remoting::HttpTransport transport;
    if (trust == 1)
        transport.addTrustedCaCertificates({m_otherCerts.caCertificate()});
    if (trust == 2)
        transport.addTrustedCaCertificates({m_certs.caCertificate()});

    const HttpOutcome outcome = post(transport, server.url(QStringLiteral("/amf")));
    QCOMPARE(outcome.delivered(), delivered);
    if (delivered) {
        QCOMPARE(outcome.body, QByteArray("ok"));
        QCOMPARE(server.requestCount(), 1);
    } else {
        QCOMPARE(outcome.status, HttpOutcome::Status::Unreachable);
        QVERIFY2(outcome.cause.startsWith(QStringLiteral("TLS: ")), qPrintable(outcome.cause));
        // The handshake fails before any HTTP is sent, so the server must not have recorded a
        // request.
        QCOMPARE(server.requestCount(), 0);
    }
}

void tst_HttpTransport::boundedReplies_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("chunks");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<QString>("cause");
    // 512 chunks are 32 MiB: far more than the limit of 1 MiB, and more than loopback buffers hold,
    // so a client that reads on sees the server finish.
    const QByteArray amf = "HTTP/1.1 200 OK\r\nContent-Type: application/x-amf\r\n";
    // The declared length alone is over the limit, and the cause quotes it. The two rows after
    // this declare nothing, so there the client has to count what arrives.
    QTest::newRow("declares 10 GiB")
        << amf + "Content-Length: 10737418240\r\n\r\n"
        << 512 << false
        << QStringLiteral("HTTP: the reply declares 10737418240 bytes, more than the limit of 1048576 bytes");
    QTest::newRow("undeclared, past the limit")
        << amf + "Connection: close\r\n\r\n"
        << 512 << false << QStringLiteral("HTTP: the reply is larger than the limit of 1048576 bytes");
    QTest::newRow("chunked, past the limit")
        << amf + "Transfer-Encoding: chunked\r\n\r\n"
        << 512 << true << QStringLiteral("HTTP: the reply is larger than the limit of 1048576 bytes");
    // This reply is also far over the limit, but the cause names the content type: that check
    // comes before the size.
    QTest::newRow("600 MiB HTML page")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 629145600\r\n\r\n")
        << 512 << false << QStringLiteral("HTTP: Content-Type 'text/html' is not application/x-amf");
    // Wrong type and endless body too, yet the status is what gets reported.
    QTest::newRow("500 with a long page")
        << QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\n"
                      "Connection: close\r\n\r\n")
        << 512 << false << QStringLiteral("HTTP: Status 500");
}

void tst_HttpTransport::boundedReplies() {
    QFETCH(QByteArray, head);
    QFETCH(int, chunks);
    QFETCH(bool, chunked);
    QFETCH(QString, cause);

    DribblingServer server(head, chunks, chunked);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    remoting::HttpTransport transport;
    transport.setMaxReplyBytes(testLimit);
    remoting::HttpExchange* exchange =
        transport.post(QUrl(QStringLiteral("http://127.0.0.1:%1/amf").arg(server.serverPort())),
                       QByteArrayLiteral("\x00\x03"), 5000);
    // A list instead of the post() helper, which keeps just one outcome, so that a second finished
    // signal would be noticed.
    QList<HttpOutcome> outcomes;
    connect(exchange, &remoting::HttpExchange::finished, this,
            [&](const HttpOutcome& outcome) { outcomes.append(outcome); });
    QVERIFY(QTest::qWaitFor([&] { return !outcomes.isEmpty(); }, 10000));
    // Once only, however many bytes were still on their way.
    QTest::qWait(200);
    QCOMPARE(outcomes.size(), 1);
    const HttpOutcome outcome = outcomes.front();
    QCOMPARE(outcome.status, HttpOutcome::Status::Failed);
    QCOMPARE(outcome.cause, cause);
    // Bytes received before the limit was hit are not handed out as a partial body.
    QVERIFY(outcome.body.isEmpty());
    // The client hung up long before the server was done.
    QVERIFY(QTest::qWaitFor([&] { return server.clientClosed(); }, 10000));
    // The server also disconnects by itself after its last chunk, so the close above proves
    // nothing alone. Unsent chunks show that the client ended it.
    QVERIFY2(!server.allSent(), qPrintable(QString::number(server.bodyBytesSent())));
}

void tst_HttpTransport::replyAtTheLimitIsDelivered() {
    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    const QByteArray body(testLimit, 'a');
    // The replies are taken in this order: 1048576 bytes, which still pass, then 1048577, which do
    // not.
    server.enqueue(ScriptedReply::amf(body));
    server.enqueue(ScriptedReply::amf(body + 'b'));
    remoting::HttpTransport transport;
    transport.setMaxReplyBytes(testLimit);
    QCOMPARE(transport.maxReplyBytes(), testLimit);
    const QUrl url = server.url(QStringLiteral("/amf"));
    const HttpOutcome atLimit = post(transport, url);
    QVERIFY2(atLimit.delivered(), qPrintable(atLimit.cause));
    QCOMPARE(atLimit.body.size(), testLimit);
    const HttpOutcome above = post(transport, url);
    QCOMPARE(above.status, HttpOutcome::Status::Failed);
    QVERIFY2(above.cause.contains(QStringLiteral("limit of 1048576 bytes")), qPrintable(above.cause));
}

namespace {
// `bytes` as a zlib stream (what servers send as "deflate"), without qCompress's length prefix.
QByteArray deflated(const QByteArray& bytes) {
    return qCompress(bytes, 9).mid(4);
}
} // namespace

void tst_HttpTransport::compressedReplies_data() {
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<HttpOutcome::Status>("status");
    // The body delivered, or the cause of the failure.
    QTest::addColumn<QByteArray>("expected");
    // A run of one letter deflates to a tiny fraction of its size, so the bytes on the wire stay
    // far below the limit and only the inflated size can reach it.
    const QByteArray atLimit(testLimit, 'a');
    QTest::newRow("deflate, inflates to the limit")
        << QByteArray("deflate") << deflated(atLimit) << HttpOutcome::Status::Delivered << atLimit;
    QTest::newRow("encoding named in capitals")
        << QByteArray("DEFLATE") << deflated("amf") << HttpOutcome::Status::Delivered << QByteArray("amf");
    QTest::newRow("identity") << QByteArray("identity") << QByteArray("amf") << HttpOutcome::Status::Delivered
                              << QByteArray("amf");
    // One byte over, 1048577 after inflating, against exactly 1048576 in the first row.
    QTest::newRow("bomb: inflates past the limit")
        << QByteArray("deflate") << deflated(atLimit + 'a') << HttpOutcome::Status::Failed
        << QByteArray("HTTP: the decompressed reply is larger than the limit of 1048576 bytes");
    QTest::newRow("not compressed data")
        << QByteArray("gzip") << QByteArray("not gzip at all") << HttpOutcome::Status::Failed
        << QByteArray("HTTP: Decompression failed: incorrect header check");
    // The last four bytes of a zlib stream are its checksum. All 4096 letters can still be
    // inflated without them, but a stream that does not reach its end counts as a failure.
    QTest::newRow("compressed data cut short")
        << QByteArray("deflate") << deflated(QByteArray(4096, 'q')).chopped(4) << HttpOutcome::Status::Failed
        << QByteArray("HTTP: Decompression failed: the compressed data ends early");
    QTest::newRow("unknown encoding") << QByteArray("br") << QByteArray("amf") << HttpOutcome::Status::Failed
                                      << QByteArray("HTTP: Content-Encoding 'br' is not gzip or deflate");
}

// The client asks for compressed replies and inflates them itself, counting what they inflate to;
// a fault names the decoder's reason or the limit.
void tst_HttpTransport::compressedReplies() {
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, body);
    QFETCH(HttpOutcome::Status, status);
    QFETCH(QByteArray, expected);

    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.setFallback(ScriptedReply::amf(body).withHeader("Content-Encoding", encoding));
    remoting::HttpTransport transport;
    transport.setMaxReplyBytes(testLimit);
    const HttpOutcome outcome = post(transport, server.url(QStringLiteral("/amf")));
    // An exact match: the client offers only what it can inflate, which fits the row where "br" is
    // refused.
    QCOMPARE(server.request(0).header("Accept-Encoding"), QByteArray("gzip, deflate"));
    QCOMPARE(outcome.status, status);
    if (status == HttpOutcome::Status::Delivered)
        QCOMPARE(outcome.body, expected);
    else
        QCOMPARE(outcome.cause, QString::fromLatin1(expected));
}

QTEST_GUILESS_MAIN(tst_HttpTransport)
#include "tst_HttpTransport.moc"
