#include "RecordedReplyServer.h"
#include "TestCertificates.h"
#include "remoting/HttpExchange.h"
#include "remoting/HttpTransport.h"

#include <QNetworkCookieJar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using remoting::HttpOutcome;
using testsupport::RecordedReplyServer;
using testsupport::ScriptedReply;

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

private:
    HttpOutcome post(remoting::HttpTransport& transport, const QUrl& url, int idleMs = 5000);

    testsupport::TestCertificates m_certs;
    testsupport::TestCertificates m_otherCerts;
};

void tst_HttpTransport::initTestCase() {
    QVERIFY2(m_certs.create(), qPrintable(m_certs.errorString()));
    QVERIFY2(m_otherCerts.create(), qPrintable(m_otherCerts.errorString()));
}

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
    QTest::newRow("amf with charset")
        << ScriptedReply::amf("x").withContentType("application/x-amf; charset=x")
        << HttpOutcome::Status::Delivered << QString();
    QTest::newRow("500") << ScriptedReply::httpStatus(500, "boom") << HttpOutcome::Status::Failed
                         << QStringLiteral("HTTP: Status 500");
    QTest::newRow("404") << ScriptedReply::httpStatus(404) << HttpOutcome::Status::Failed
                         << QStringLiteral("HTTP: Status 404");
    QTest::newRow("redirect is not followed")
        << ScriptedReply::httpStatus(302).withHeader("Location", "/elsewhere") << HttpOutcome::Status::Failed
        << QStringLiteral("HTTP: Status 302");
    QTest::newRow("html") << ScriptedReply::amf("<html/>").withContentType("text/html")
                          << HttpOutcome::Status::Failed << QStringLiteral("Content-Type 'text/html'");
    QTest::newRow("no content type") << ScriptedReply::amf("x").withContentType("")
                                     << HttpOutcome::Status::Failed << QStringLiteral("Content-Type ''");
    QTest::newRow("dropped") << ScriptedReply::drop() << HttpOutcome::Status::Failed
                             << QStringLiteral("HTTP: Failed");
    QTest::newRow("idle") << ScriptedReply::amf("x").withDelay(3000) << HttpOutcome::Status::IdleTimeout
                          << QStringLiteral("idle time-out of 300 ms");
}

void tst_HttpTransport::outcomes() {
    QFETCH(ScriptedReply, reply);
    QFETCH(HttpOutcome::Status, status);
    QFETCH(QString, cause);

    RecordedReplyServer server;
    QVERIFY(server.listenPlain());
    server.enqueue(reply);
    server.setFallback(reply);
    remoting::HttpTransport transport;
    const HttpOutcome outcome = post(transport, server.url(QStringLiteral("/amf")), 300);
    QCOMPARE(outcome.status, status);
    QVERIFY2(outcome.cause.contains(cause), qPrintable(outcome.cause));
    if (status == HttpOutcome::Status::Delivered)
        QCOMPARE(outcome.body, reply.body);

    const testsupport::RecordedRequest request = server.request(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-amf"));
    QCOMPARE(request.body, QByteArray("\x00\x03", 2));
}

void tst_HttpTransport::refusedConnectionIsUnreachable() {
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
    QCOMPARE(server.request(0).header("Cookie"), QByteArray());
    QCOMPARE(server.request(1).header("Cookie"), QByteArray("JSESSIONID=abc123"));
    QCOMPARE(server.request(2).header("Cookie"), QByteArray());
}

void tst_HttpTransport::tlsNeedsTrustedCa_data() {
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
        QCOMPARE(server.requestCount(), 0);
    }
}

QTEST_GUILESS_MAIN(tst_HttpTransport)
#include "tst_HttpTransport.moc"
