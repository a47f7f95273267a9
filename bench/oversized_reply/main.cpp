// Oversized replies: the connect ping of a channel set (what `amfcall ping` and the application's
// sign-in send first) answered with 1 GiB, declared by Content-Length, sent chunked, ended by closing
// the connection, or a small gzip body that inflates to 1 GiB; over HTTP and over HTTPS. The time is
// from the POST to the refusal. Counters: the peak growth of the resident set during the exchange
// (the kernel's high-water mark, reset before each one), the reply limit, and that growth less the
// limit, which must stay under 8 MiB.
//
// The server runs on a thread of its own and writes only as fast as the client takes the bytes, so
// the growth measured is the client's.
#include "TestCertificates.h"
#include "remoting/AsyncToken.h"
#include "remoting/ChannelSet.h"
#include "remoting/FaultEvent.h"
#include "remoting/HttpTransport.h"
#include "remoting/Responder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <zlib.h>

namespace {

// Body size for the three uncompressed framings and the inflated size of the gzip one. At 256 KiB
// a piece, an uncompressed reply takes 4,096 pieces if the client reads it to the end.
constexpr qint64 replyBytes = qint64(1) << 30;
constexpr qint64 chunkBytes = 256 * 1024;
constexpr double mib = 1024.0 * 1024.0;

// How the client can learn where the body ends. The value picks both the head and the body, so a
// new one needs a case in framingName() and head(), and a look at the tests for single framings in
// incomingConnection().
enum class Framing { Declared, Chunked, CloseDelimited, GzipBomb };

const char* framingName(Framing f) {
    switch (f) {
    case Framing::Declared:
        return "declared";
    case Framing::Chunked:
        return "chunked";
    case Framing::CloseDelimited:
        return "close_delimited";
    case Framing::GzipBomb:
        return "gzip_bomb";
    }
    return "";
}

// Reads one kB figure of this process; the field is passed with its colon. For "VmRSS:", a line
// "VmRSS:   1234 kB" is cut to "1234 kB" and gives 1234. Gives 0 when the file cannot be opened or
// no line starts with the field.
long long statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Starts a new high-water mark of the resident set at the present one.
bool resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// 1 GiB of zeros as gzip (about 1 MB): made once.
const QByteArray& gzipBomb() {
    static const QByteArray bytes = [] {
        z_stream z{};
        // 15 is the largest window, and the added 16 makes zlib write a gzip header and trailer
        // rather than its own.
        deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
        QByteArray out;
        const QByteArray zeros(4 << 20, '\0');
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        // The input goes in as 256 blocks of 4 MiB. Only the last, at 1 GiB less 4 MiB, is passed
        // with Z_FINISH, which ends the stream.
        for (qint64 done = 0; done < replyBytes; done += zeros.size()) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
            z.avail_in = uInt(zeros.size());
            const int flush = done + zeros.size() >= replyBytes ? Z_FINISH : Z_NO_FLUSH;
            // A completely filled buffer means deflate may hold more output, so it is called again
            // until it leaves room to spare.
            do {
                z.next_out = reinterpret_cast<Bytef*>(buffer.data());
                z.avail_out = uInt(buffer.size());
                deflate(&z, flush);
                out.append(buffer.constData(), buffer.size() - qsizetype(z.avail_out));
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
        return out;
    }();
    return bytes;
}

// Answers every request with the head for its framing and then the body, written as the client
// takes it, until the client hangs up or all of it is sent.
class HostileServer : public QTcpServer {
public:
    HostileServer(Framing framing, QSslConfiguration tls) : m_framing(framing), m_tls(std::move(tls)) {}

protected:
    // Runs in the server's thread, so the socket and its signals live there. The socket is the
    // server's child and goes with it if it is still open at the end. A null TLS configuration
    // means plain HTTP.
    void incomingConnection(qintptr descriptor) override {
        QTcpSocket* socket = m_tls.isNull() ? new QTcpSocket(this) : new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        if (auto* secure = qobject_cast<QSslSocket*>(socket)) {
            secure->setSslConfiguration(m_tls);
            secure->startServerEncryption();
        }
        // Body bytes queued so far, or -1 while no reply is under way. The slots below share it
        // and the request buffer, which therefore last as long as the connections.
        auto sent = std::make_shared<qint64>(-1);
        auto request = std::make_shared<QByteArray>();
        // Tops up the socket's queue and returns; each report of written bytes calls it again.
        // From an empty queue it writes two pieces of 256 KiB and stops at 512 KiB, so a client
        // that stops reading also stops the server, and the server's buffers add little to the
        // resident set both share.
        const auto more = [this, socket, sent] {
            if (*sent < 0 || socket->state() != QAbstractSocket::ConnectedState)
                return;
            while (queued(socket) < 2 * chunkBytes) {
                const QByteArray body = m_framing == Framing::GzipBomb ? gzipBomb() : QByteArray();
                const qint64 total = m_framing == Framing::GzipBomb ? body.size() : replyBytes;
                if (*sent >= total) {
                    if (m_framing == Framing::Chunked)
                        socket->write("0\r\n\r\n");
                    // The close is what ends this body. disconnectFromHost() first lets the queued
                    // bytes go out.
                    if (m_framing == Framing::CloseDelimited)
                        socket->disconnectFromHost();
                    *sent = -1;
                    return;
                }
                const qint64 n = std::min(chunkBytes, total - *sent);
                const QByteArray piece = m_framing == Framing::GzipBomb ? body.mid(*sent, n) : zeros(n);
                // Each chunk carries its length in hexadecimal: a full piece of 262,144 bytes is
                // announced as 40000.
                if (m_framing == Framing::Chunked)
                    socket->write(QByteArray::number(n, 16) + "\r\n" + piece + "\r\n");
                else
                    socket->write(piece);
                *sent += n;
            }
        };
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, sent, request, more] {
            *request += socket->readAll();
            // The reply starts once the blank line after the request's head is in, without waiting
            // for the request's body.
            if (!request->contains("\r\n\r\n"))
                return;
            request->clear();
            socket->write(head());
            *sent = 0;
            more();
        });
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        // A TLS socket reports bytes as written once they are encrypted, not once they are sent.
        if (auto* secure = qobject_cast<QSslSocket*>(socket))
            connect(secure, &QSslSocket::encryptedBytesWritten, socket, more);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    QByteArray head() const {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/x-amf\r\n";
        switch (m_framing) {
        case Framing::Declared:
            head += "Content-Length: " + QByteArray::number(replyBytes) + "\r\n";
            break;
        case Framing::Chunked:
            head += "Transfer-Encoding: chunked\r\n";
            break;
        case Framing::CloseDelimited:
            head += "Connection: close\r\n";
            break;
        case Framing::GzipBomb:
            head +=
                "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(gzipBomb().size()) + "\r\n";
            break;
        }
        return head + "\r\n";
    }
    // Under TLS, bytes leave the plain queue when encrypted and then wait in a second one. Both
    // count, or the encrypted queue could grow without a bound.
    static qint64 queued(QTcpSocket* socket) {
        const auto* secure = qobject_cast<QSslSocket*>(socket);
        return socket->bytesToWrite() + (secure ? secure->encryptedBytesToWrite() : 0);
    }
    // Filler for the uncompressed bodies, made of 'x' characters. n must not exceed chunkBytes,
    // the size of the block it is cut from.
    static QByteArray zeros(qint64 n) {
        static const QByteArray block(chunkBytes, 'x');
        return block.left(n);
    }

    Framing m_framing;
    QSslConfiguration m_tls;
};

// Made on first use and kept for the whole run, so the server's certificate and the authority the
// client is given come from one set. A failure ends the program.
testsupport::TestCertificates& certificates() {
    static testsupport::TestCertificates certs;
    static const bool made = certs.create();
    if (!made)
        qFatal("%s", qPrintable(certs.errorString()));
    return certs;
}

void BM_OversizedReply(benchmark::State& state, Framing framing, bool https) {
    // Built ahead of the loop, so that neither its time nor its memory falls into the measured
    // exchange.
    if (framing == Framing::GzipBomb)
        gzipBomb();
    QThread serverThread;
    serverThread.start();
    auto* server =
        new HostileServer(framing, https ? certificates().serverConfiguration() : QSslConfiguration());
    server->moveToThread(&serverThread);
    quint16 port = 0;
    // The server must listen from the thread it now lives in. The blocking call keeps the
    // reference to port valid and has it filled in before the URL is made. Port 0 lets the system
    // choose a free one.
    QMetaObject::invokeMethod(
        server, [server, &port] { server->listen(QHostAddress::LocalHost, 0), port = server->serverPort(); },
        Qt::BlockingQueuedConnection);
    const QString url = QStringLiteral("%1://127.0.0.1:%2/ambrelix/messagebroker/amf")
                            .arg(https ? "https" : "http")
                            .arg(port);

    double worstGrowthMib = 0;
    QString cause;
    for (auto _ : state) {
        state.PauseTiming();
        auto channelSet = remoting::ChannelSet::forEndpoint(url, QStringLiteral("my-amf"));
        if (https)
            channelSet->addTrustedCaCertificates({certificates().caCertificate()});
        // The order matters: freed heap goes back to the system first, then the peak is reset,
        // then the baseline is read. Pages still held from an earlier benchmark would raise the
        // baseline and hide growth.
        malloc_trim(0);
        if (!resetPeak()) {
            state.SkipWithError("cannot reset the resident-set high-water mark");
            // Leaves the loop rather than the function, so that the server and its thread are
            // still taken down below.
            break;
        }
        const long long baseKb = statusKb("VmRSS:");
        state.ResumeTiming();

        QEventLoop loop;
        bool faulted = false;
        channelSet->ping()->addResponder(
            remoting::Responder::create([&](const remoting::ResultEvent&) { loop.quit(); },
                                        [&](const remoting::FaultEvent& event) {
                                            faulted = true;
                                            cause = event.fault().faultDetail();
                                            loop.quit();
                                        }));
        // Ends the wait after two minutes. faulted is then still false, as it is after a normal
        // result, and the benchmark reports an error. The loop is the timer's context, so an
        // earlier end cancels it.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();

        state.PauseTiming();
        // The peak since the reset less the baseline, from kB to MiB: 20,480 kB more gives 20.
        worstGrowthMib = std::max(worstGrowthMib, double(statusKb("VmHWM:") - baseKb) / 1024.0);
        channelSet.reset();
        state.ResumeTiming();
        if (!faulted) {
            state.SkipWithError("the oversized reply was not refused");
            break;
        }
    }
    const double limitMib = double(remoting::HttpTransport::DefaultMaxReplyBytes) / mib;
    state.counters["peak_rss_growth_mib"] = worstGrowthMib;
    state.counters["limit_mib"] = limitMib;
    state.counters["growth_over_limit_mib"] = worstGrowthMib - limitMib;
    // The label is the fault's detail up to ": url"; without that text indexOf() gives -1 and
    // left() keeps the whole string.
    state.SetLabel(cause.left(cause.indexOf(QLatin1String(": url"))).toStdString());

    // The server is deleted in its own thread, where its sockets live, and the call waits for
    // that; only then may the thread's event loop be stopped.
    QMetaObject::invokeMethod(
        server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Eight benchmarks, with names such as oversized_reply/https/gzip_bomb.
    for (bool https : {false, true}) {
        for (Framing framing :
             {Framing::Declared, Framing::Chunked, Framing::CloseDelimited, Framing::GzipBomb}) {
            const std::string name =
                std::string("oversized_reply/") + (https ? "https/" : "http/") + framingName(framing);
            // Real time is reported because the benchmark's thread mostly waits in its event loop,
            // which its CPU time would leave out.
            benchmark::RegisterBenchmark(name.c_str(), BM_OversizedReply, framing, https)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
