// The status check against real servers on loopback: what it concludes and the cause it gives.
#include "SimServer.h"
#include "TestCertificates.h"
#include "TrickleServer.h"
#include "business/ExtraCertificateAuthorities.h"
#include "business/ServerStatusCheck.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <optional>

using testsupport::TestCertificates;
using Outcome = ServerStatusCheck::Outcome;
using Server = TestCertificates::Server;

// Lets the optional certificate travel in a QVariant, which the test table's column and QFETCH
// need. An empty optional stands for a row whose server shows no certificate.
Q_DECLARE_METATYPE(std::optional<TestCertificates::Server>)

namespace {
// Plain: the simulator over HTTP (it closes a connection that opens with a TLS hello). Answers400:
// a plain web server that answers anything, a TLS hello too, with an HTTP error.
enum class Peer { Nothing, Silent, Plain, Answers400, Tls };

// Resident memory of this process now, in bytes (Linux).
qint64 residentBytes() {
    // Returns -1 when the file cannot be opened or holds fewer than two fields. bigAnswers()
    // requires a positive first reading, so on a system without this file it fails there instead
    // of comparing meaningless numbers.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field counts resident pages, taken here as 4096 bytes each: a field of 1200 gives
    // 4915200 bytes.
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 : -1;
}

// Answers the status request with a status line, the given headers and `bodyBytes` of body, fed in
// small pieces as the client takes them (so the sender holds little), watching this process's
// resident memory as it goes.
class BigBodyServer : public QObject {
public:
    // Public because the test needs its port to build the URL. It has a port only after listen()
    // has succeeded.
    QTcpServer server;
    QByteArray headers;
    qint64 bodyBytes = 0;
    // Body bytes handed to the socket so far, headers not counted, so the test can compare it with
    // bodyBytes directly. It is never set back, so one instance serves one request.
    qint64 sent = 0;
    // Highest of the samples taken in feed(). Client and server run in the same process, so it
    // covers what either of them holds.
    qint64 peakResident = 0;

    // Wires the whole answer before listening. The first bytes of a request trigger the headers
    // and the first piece of body; from then on each bytesWritten asks feed() for more, so the
    // pace is set by how fast the client takes the data. Headers, bodyBytes and the rest must be
    // set before a client connects.
    bool listen() {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    // A request may arrive in several reads. The mark on the socket makes only the
                    // first of them send the headers; a second set would land in the middle of the
                    // body.
                    if (socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    socket->write(headers);
                    connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(socket); });
                    // Starts the chain: the later calls come from bytesWritten as queued data
                    // leaves.
                    feed(socket);
                });
        });
        return server.listen(QHostAddress::LocalHost);
    }

private:
    // Queues at most one more piece for each call. The memory sample comes first, so it is taken
    // even when nothing is sent.
    void feed(QTcpSocket* socket) {
        constexpr qint64 piece = 256 * 1024;
        peakResident = std::max(peakResident, residentBytes());
        // A new piece is added only while less than one is waiting, so less than 512 KiB is ever
        // queued here. Once the client has gone the feeding ends, and `sent` keeps the amount
        // reached by then.
        if (socket->bytesToWrite() >= piece || socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (sent >= bodyBytes) {
            // Closes only after the queued bytes are written. For an answer without
            // Content-Length, this close is what marks the end of the body.
            socket->disconnectFromHost();
            return;
        }
        // The last piece is cut to what is left, so `sent` ends at exactly bodyBytes: 48 MiB goes
        // out as 192 full pieces.
        const qint64 n = std::min(piece, bodyBytes - sent);
        socket->write(QByteArray(n, 'x'));
        sent += n;
    }
};
} // namespace
// Stands outside the unnamed namespace because the macro specialises a Qt template, which must
// happen at global scope.
Q_DECLARE_METATYPE(Peer)

class TstServerStatusCheck : public QObject {
    Q_OBJECT

    TestCertificates m_certificates;

    // What one finished signal carried, kept together so that check() can return it.
    struct Answer {
        Outcome outcome = Outcome::Cancelled;
        QString cause;
    };
    // Runs one check to its end in a local event loop. Gives nothing when start() returns false or
    // no finished signal comes within 15 s. That wait is longer than the timeouts the tests set (1
    // to 5 s), so normally the check's own limit decides.
    static std::optional<Answer> check(ServerStatusCheck& check, const QString& url) {
        std::optional<Answer> got;
        QObject context;
        // Connected before start(), so an answer given during that call is caught as well. The
        // connection belongs to `context`, which is destroyed before `got`: a signal arriving
        // after the return cannot write to the dead local.
        connect(&check, &ServerStatusCheck::finished, &context, [&](Outcome o, const QString& cause) {
            got = Answer{o, cause};
        });
        if (!check.start(url))
            return std::nullopt;
        (void)QTest::qWaitFor([&] { return got.has_value(); }, 15000);
        return got;
    }

private slots:
    // The certificates are made once and shared by all rows. If that fails, Qt Test runs none of
    // the test functions.
    void initTestCase() { QVERIFY2(m_certificates.create(), qPrintable(m_certificates.errorString())); }
    // Runs after each data row, not just each function. The added authority is process-wide state,
    // and without this a row that trusts the CA would change the result of those that follow.
    void cleanup() { ExtraCertificateAuthorities::clear(); }

    // `cause` is a fragment the real cause must contain; an empty one means the cause must be
    // empty too. `trustTheCa` adds the test CA for that row only.
    void againstServers_data() {
        QTest::addColumn<Peer>("peer");
        QTest::addColumn<std::optional<Server>>("certificate");
        QTest::addColumn<bool>("https");
        QTest::addColumn<bool>("trustTheCa");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("cause");
        const std::optional<Server> none;
        QTest::newRow("plain server") << Peer::Plain << none << false << false << Outcome::Reachable << "";
        // The fragment stops before the number because the port is chosen at run time.
        QTest::newRow("nothing listens") << Peer::Nothing << none << false << false << Outcome::Unreachable
                                         << "127.0.0.1 refused the connection on port";
        // The time named is the 1000 ms that againstServers() sets.
        QTest::newRow("no answer") << Peer::Silent << none << false << false << Outcome::Cancelled
                                   << "No answer within 1 s.";
        QTest::newRow("plain HTTP where HTTPS was asked")
            << Peer::Answers400 << none << true << false << Outcome::SecurityError
            << "The server speaks plain HTTP, not HTTPS: untick HTTPS or give its HTTPS port.";
        // Here the connection is closed without a word of HTTP, so the check can only suspect the
        // wrong scheme: the outcome is Unreachable with a hint. In the row above an HTTP answer
        // came back, which settles it as a SecurityError.
        QTest::newRow("plain HTTP port closes on HTTPS")
            << Peer::Plain << none << true << false << Outcome::Unreachable
            << "it may speak plain HTTP there; untick HTTPS";
        QTest::newRow("an HTTP error answer")
            << Peer::Answers400 << none << false << false << Outcome::Unreachable
            << "The server answered HTTP 400 Bad Request at /ambrelix/status.";
        QTest::newRow("private CA not trusted")
            << Peer::Tls << std::optional(Server::Signed) << true << false << Outcome::SecurityError
            << "issued by an unknown authority (Throw-away test CA)";
        QTest::newRow("private CA trusted for the run")
            << Peer::Tls << std::optional(Server::Signed) << true << true << Outcome::Reachable << "";
        // The CA is trusted in this row and the next, so the refusal comes from the certificate
        // itself and not from a missing authority.
        QTest::newRow("self-signed") << Peer::Tls << std::optional(Server::SelfSigned) << true << true
                                     << Outcome::SecurityError << "certificate is self-signed";
        QTest::newRow("expired") << Peer::Tls << std::optional(Server::Expired) << true << true
                                 << Outcome::SecurityError << "expired (valid until 2020-01-31)";
        // Trusting the CA never waves a certificate for another host through.
        QTest::newRow("wrong host name")
            << Peer::Tls << std::optional(Server::WrongHost) << true << true << Outcome::SecurityError
            << "for the wrong host name: made out for other.example, not 127.0.0.1";
        // Trusting one CA must not extend to another: this issuer is not the one added, and the
        // cause names it.
        QTest::newRow("unknown issuer")
            << Peer::Tls << std::optional(Server::UnknownIssuer) << true << true << Outcome::SecurityError
            << "issued by an unknown authority (Nobody's test CA)";
    }
    // Sets up the peer the row asks for, runs one check against it and compares outcome and cause.
    // Both server objects are locals, so they live until the check has answered.
    void againstServers() {
        QFETCH(Peer, peer);
        QFETCH(std::optional<Server>, certificate);
        QFETCH(bool, https);
        QFETCH(bool, trustTheCa);
        QFETCH(Outcome, outcome);
        QFETCH(QString, cause);

        simtest::SimServer sim;
        QTcpServer silent;
        quint16 port = 0;
        switch (peer) {
        case Peer::Nothing:
            // Listening and closing at once lets the system pick a free port, which then has no
            // listener, so the connection is refused.
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            port = silent.serverPort();
            silent.close();
            break;
        case Peer::Silent:
            // Accepts the connection and never says a word.
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            port = silent.serverPort();
            break;
        case Peer::Answers400:
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            port = silent.serverPort();
            // Answers whatever arrives without looking at it, so a TLS hello gets the same HTTP
            // 400 as a real request.
            connect(&silent, &QTcpServer::newConnection, &silent, [&silent] {
                while (QTcpSocket* socket = silent.nextPendingConnection())
                    connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                        socket->readAll();
                        socket->write(
                            "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                        socket->disconnectFromHost();
                    });
            });
            break;
        case Peer::Plain:
            QVERIFY2(sim.start(), qPrintable(sim.errorString()));
            port = sim.port();
            break;
        case Peer::Tls:
            // Reading the optional is sound because every Tls row names a certificate.
            QVERIFY2(sim.startTls(m_certificates, *certificate), qPrintable(sim.errorString()));
            port = sim.port();
            break;
        }
        // In place before the check is made, so it holds for the connection that follows.
        if (trustTheCa)
            ExtraCertificateAuthorities::add({m_certificates.caCertificate()});

        ServerStatusCheck statusCheck;
        statusCheck.setTimeout(1000);
        const QString url = QStringLiteral("%1://127.0.0.1:%2/ambrelix/status")
                                .arg(https ? QStringLiteral("https") : QStringLiteral("http"))
                                .arg(port);
        const std::optional<Answer> answer = check(statusCheck, url);
        // Returns from the test when there was no answer; the lines below read through the
        // optional.
        QVERIFY(answer);
        QCOMPARE(answer->outcome, outcome);
        if (cause.isEmpty())
            QCOMPARE(answer->cause, QString());
        else
            QVERIFY2(answer->cause.contains(cause), qPrintable(answer->cause));
        // A refused certificate is named by the fingerprint of the one the server showed.
        if (certificate && outcome == Outcome::SecurityError) {
            // Worked out from the certificate itself, not from the cause, in the form the message
            // uses: upper-case hex pairs with colons between them.
            const QString fingerprint = QString::fromLatin1(m_certificates.serverCertificate(*certificate)
                                                                .digest(QCryptographicHash::Sha256)
                                                                .toHex(':')
                                                                .toUpper());
            // SHA-256 gives 32 bytes: 64 hex digits and 31 colons make 95 characters.
            QCOMPARE(fingerprint.size(), 95);
            // The fingerprint must close the cause, with nothing after it.
            QVERIFY2(answer->cause.endsWith(QStringLiteral("SHA-256 fingerprint: ") + fingerprint),
                     qPrintable(answer->cause));
        }
    }

    // What loopback cannot show: a name that does not resolve, an HTTP error answer.
    void causeInWords_data() {
        // The network error travels as a plain int, and causeInWords() casts it back.
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name does not resolve")
            << int(QNetworkReply::HostNotFoundError) << 0 << "http://analyzer.invalid:8080/ambrelix/status"
            << "The name \u201canalyzer.invalid\u201d does not resolve to an address.";
        // The URL has a colon but no port, so the cause must fall back to the default of the
        // scheme, 443 for https.
        QTest::newRow("refused on the scheme's port")
            << int(QNetworkReply::ConnectionRefusedError) << 0 << "https://10.0.0.5:/ambrelix/status"
            << "10.0.0.5 refused the connection on port 443: nothing listens there.";
        QTest::newRow("HTTP error answer")
            << int(QNetworkReply::ContentNotFoundError) << 404 << "http://10.0.0.5:80/ambrelix/status"
            << "The server answered HTTP 404 Not Found at /ambrelix/status.";
        QTest::newRow("no error, no cause")
            << int(QNetworkReply::NoError) << 200 << "http://10.0.0.5:80/ambrelix/status"
            << "";
    }
    // Feeds a hand-made failure to causeOf(), so no connection is involved. The time limit is
    // passed along, though none of these rows is a timeout.
    void causeInWords() {
        QFETCH(int, error);
        QFETCH(int, httpStatus);
        QFETCH(QString, url);
        ServerStatusCheck::Failure failure;
        failure.error = QNetworkReply::NetworkError(error);
        failure.httpStatus = httpStatus;
        // Only the 404 row has a reason phrase to pass on; its expected text shows where the
        // phrase goes.
        failure.httpReason = httpStatus == 404 ? QStringLiteral("Not Found") : QString();
        QTEST(ServerStatusCheck::causeOf(failure, QUrl(url), ServerStatusCheck::TIMEOUT_MS), "expected");
    }

    // The port is text, so that input which is no number can be tried. An empty `expected` means
    // the address is usable.
    void addressesThatCannotBeAsked_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("expected");
        QTest::newRow("usable") << "10.0.0.5"
                                << "8080"
                                << "";
        // An empty port is allowed, as the messages of the rows below also tell the user.
        QTest::newRow("usable, empty port") << "analyzer.example"
                                            << ""
                                            << "";
        QTest::newRow("space in the host") << "bad host"
                                           << "8080"
                                           << "\u201cbad host\u201d is not a host name or address.";
        QTest::newRow("port too large")
            << "10.0.0.5"
            << "99999"
            << "The port \u201c99999\u201d is no port: give a number from 1 to 65535, "
               "or leave it empty.";
        // The whole text must be a number: the leading 80 does not make this a usable port.
        QTest::newRow("letters in the port")
            << "10.0.0.5"
            << "80a"
            << "The port \u201c80a\u201d is no port: give a number from 1 to "
               "65535, or leave it empty.";
    }
    void addressesThatCannotBeAsked() {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QTEST(ServerStatusCheck::unusableAddressCause(host, port), "expected");
    }

    // The body is never looked at: a big one completes as a reachable server without being held in
    // memory; one that runs past the limit, or declares it will, stops the check with its cause.
    void bigAnswers_data() {
        // `headers` goes out byte for byte, `bodyBytes` is what the server is ready to send, and
        // `limit` is what the check accepts. The length declared in the headers may differ from
        // the body offered.
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<qint64>("bodyBytes");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("cause");
        constexpr qint64 MiB = 1024 * 1024;
        // 48 * 1048576 is 50331648, so declared and sent length agree and the answer can complete.
        QTest::newRow("48 MiB page, within the limit")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 50331648\r\n"
                          "Connection: close\r\n\r\n")
            << 48 * MiB << ServerStatusCheck::DEFAULT_MAX_BODY_BYTES << Outcome::Reachable << "";
        // An error status does not cut the reading short: bigAnswers() expects the full 48 MiB to
        // have been sent here too.
        QTest::newRow("48 MiB error page, within the limit")
            << QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 50331648\r\n\r\n")
            << 48 * MiB << ServerStatusCheck::DEFAULT_MAX_BODY_BYTES << Outcome::Unreachable
            << "The server answered HTTP 500";
        // With no length declared, only counting the arriving bytes can reveal the excess. 64 MiB
        // are on offer against a limit of 1 MiB, the 1048576 bytes in the cause.
        QTest::newRow("undeclared length, sent past the limit")
            << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") << 64 * MiB << MiB
            << Outcome::Unreachable << "The server's answer at /ambrelix/status is longer than 1048576 bytes";
        // The 4 MiB really offered stay below the default limit of 67108864 bytes, so this cause
        // can come only from the declared length.
        QTest::newRow("10 GiB declared")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10737418240\r\n\r\n") << 4 * MiB
            << ServerStatusCheck::DEFAULT_MAX_BODY_BYTES << Outcome::Unreachable
            << "longer than 67108864 bytes";
    }
    // Checks the answer, then how much was sent, then how far memory grew. A stopped answer is
    // allowed 8 MiB beyond the limit for data already in buffers: in the 1 MiB row fewer than 9 of
    // the 64 MiB may have left the server.
    void bigAnswers() {
        QFETCH(QByteArray, headers);
        QFETCH(qint64, bodyBytes);
        QFETCH(qint64, limit);
        QFETCH(Outcome, outcome);
        QFETCH(QString, cause);
        BigBodyServer big;
        big.headers = headers;
        big.bodyBytes = bodyBytes;
        QVERIFY(big.listen());
        ServerStatusCheck statusCheck;
        statusCheck.setTimeout(5000);
        statusCheck.setMaxBodyBytes(limit);
        // The baseline is taken after setup and before the request, so the growth measured below
        // belongs to the transfer.
        const qint64 before = residentBytes();
        QVERIFY(before > 0);
        const std::optional<Answer> answer = check(
            statusCheck, QStringLiteral("http://127.0.0.1:%1/ambrelix/status").arg(big.server.serverPort()));
        QVERIFY(answer);
        QCOMPARE(answer->outcome, outcome);
        if (cause.isEmpty())
            QCOMPARE(answer->cause, QString());
        else
            QVERIFY2(answer->cause.contains(cause), qPrintable(answer->cause));
        // A completed answer was read to its end; a refused one was stopped soon after the limit.
        if (outcome == Outcome::Unreachable && !cause.startsWith(QLatin1String("The server answered")))
            QVERIFY2(big.sent < std::min(limit, bodyBytes) + 8 * 1024 * 1024,
                     qPrintable(QString::number(big.sent)));
        else
            QCOMPARE(big.sent, bodyBytes);
        // Far less than the body: what is in flight, never the whole answer.
        const qint64 growth = big.peakResident - before;
        // 16 MiB leaves room for socket buffers and allocator noise, yet a 48 MiB body held whole
        // would exceed it.
        QVERIFY2(growth < 16 * 1024 * 1024, qPrintable(QStringLiteral("grew by %1 bytes").arg(growth)));
    }

    // A server that is never quite silent is cut off when the time for the whole answer is up.
    void dribblingServerIsCutOffInTime() {
        testsupport::TrickleServer dribbler("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n", 100);
        QVERIFY(dribbler.listen());
        ServerStatusCheck statusCheck;
        // Covers the whole answer, not the gap between bytes: a limit on silence alone would not
        // end a check whose server keeps sending.
        statusCheck.setTimeout(1500);
        QElapsedTimer clock;
        clock.start();
        const std::optional<Answer> answer = check(
            statusCheck, QStringLiteral("http://127.0.0.1:%1/ambrelix/status").arg(dribbler.serverPort()));
        QVERIFY(answer);
        QCOMPARE(answer->outcome, Outcome::Cancelled);
        // The cause gives whole seconds, so 1500 ms is told as 2 s.
        QCOMPARE(answer->cause, QStringLiteral("No answer within 2 s."));
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        // Shows that data was flowing before the cut, so this was not simply a silent server.
        QVERIFY(dribbler.bytesSent() > 5);
        // Polled, because the server learns of the closed connection only when the event loop
        // runs.
        QTRY_VERIFY(dribbler.clientClosed());
    }

    // A check ended through abort() stops running at once and emits no finished signal. The server
    // accepts and stays silent, so the check is still waiting when it is aborted.
    void aNewCheckEndsTheOneBeforeWithoutAnAnswer() {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        ServerStatusCheck statusCheck;
        QSignalSpy finished(&statusCheck, &ServerStatusCheck::finished);
        const QString url = QStringLiteral("http://127.0.0.1:%1/ambrelix/status").arg(silent.serverPort());
        QVERIFY(statusCheck.start(url));
        statusCheck.abort();
        QVERIFY(!statusCheck.running());
        // Runs the event loop for a while, so a finished signal still queued would be delivered
        // and counted.
        QTest::qWait(200);
        QCOMPARE(finished.count(), 0);
    }
};

QTEST_MAIN(TstServerStatusCheck)
#include "tst_serverstatuscheck.moc"
