/*
 * Serves the status page and the AMF POST route over HTTP or HTTPS, and applies the injected
 * faults on the way. A POST passes the path and size checks, is copied into a Post together with
 * its session ids and its fault, and is answered at once or after the configured latency. Drop and
 * HTTP 500 end the answer before the endpoint runs; truncation and garbage replace the body the
 * endpoint produced. A session made during the request goes back as a cookie.
 */
#include "HttpFrontEnd.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace sim {

namespace {

const QByteArray amfType = QByteArrayLiteral("application/x-amf");

bool isSessionId(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{32}$"));
    return shape.match(text).hasMatch();
}

QHttpServerResponse errorPage(QHttpServerResponse::StatusCode status, const char* title) {
    return QHttpServerResponse(
        QByteArrayLiteral("text/html; charset=UTF-8"),
        QByteArrayLiteral("<html><head><title>Error</title></head><body><h2>HTTP ERROR ") +
            QByteArray::number(int(status)) + " " + title + "</h2></body></html>\n",
        status);
}

} // namespace

HttpFrontEnd::HttpFrontEnd(RemotingEndpoint& endpoint, FaultInjector& faults, QObject* parent)
    : QObject(parent), m_endpoint(endpoint), m_faults(faults) {
    m_server.route(QString::fromLatin1(StatusPath), QHttpServerRequest::Method::Get, [] {
        return QHttpServerResponse(QByteArrayLiteral("text/plain; charset=UTF-8"),
                                   QByteArrayLiteral("ambrelix analysis server: up\n"));
    });
    // "<arg>" takes "amf" and "amf;jsessionid=...": the session may travel in the path.
    m_server.route(
        QStringLiteral("/ambrelix/messagebroker/<arg>"), QHttpServerRequest::Method::Post,
        [this](const QString& tail, const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            receiveAmf(tail, request, std::move(responder));
        });
}

// m_secure does not switch TLS on by itself: it records that sslSetup() was called, so that
// answerAmf() marks the session cookie Secure.
void HttpFrontEnd::useTls(const QSslConfiguration& configuration) {
    m_server.sslSetup(configuration);
    m_secure = true;
}

quint16 HttpFrontEnd::listen(const QHostAddress& address, quint16 port) {
    return m_server.listen(address, port);
}

void HttpFrontEnd::log(const QString& line) const {
    if (m_log)
        m_log(line);
}

// Collects candidate ids, cookies before the path parameter. The order matters: the endpoint takes
// the first id its session store knows, so a stale cookie does not hide a good id that follows it.
QStringList HttpFrontEnd::sessionIds(const QString& pathTail, const QHttpServerRequest& request) {
    QStringList ids;
    for (const auto& [name, value] : request.headers()) {
        if (name.compare("cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& pair : value.split(';')) {
            const QByteArray trimmed = pair.trimmed();
            const qsizetype equals = trimmed.indexOf('=');
            // Skips a pair without '=' (-1) and one with an empty name (0).
            if (equals > 0 && trimmed.left(equals) == CookieName) {
                const QString id = QString::fromLatin1(trimmed.mid(equals + 1));
                if (isSessionId(id))
                    ids.append(id);
            }
        }
    }
    const QStringList parameters = pathTail.split(u';');
    // Element 0 is the path segment itself: "amf;jsessionid=x" splits into "amf" and
    // "jsessionid=x".
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QString& parameter = parameters.at(i);
        if (parameter.startsWith(QLatin1String("jsessionid="), Qt::CaseInsensitive)) {
            // 11 is the length of "jsessionid=".
            const QString id = parameter.mid(11);
            if (isSessionId(id))
                ids.append(id);
        }
    }
    return ids;
}

void HttpFrontEnd::receiveAmf(const QString& pathTail, const QHttpServerRequest& request,
                              QHttpServerResponder&& responder) {
    if (pathTail.section(u';', 0, 0) != QLatin1String("amf")) {
        errorPage(QHttpServerResponse::StatusCode::NotFound, "Not Found").write(std::move(responder));
        return;
    }
    // Both refusals come before m_faults.next(), so a refused POST does not shift which later
    // POSTs get a fault.
    if (request.body().size() > MaxRequestBytes) {
        errorPage(QHttpServerResponse::StatusCode::PayloadTooLarge, "Payload Too Large")
            .write(std::move(responder));
        return;
    }
    // The request object lives only as long as this call: keep what the answer needs.
    Post post{{request.body(), sessionIds(pathTail, request)}, m_faults.next()};
    // The responder can be moved but not copied, and the lambda's captures are const. A shared
    // pointer keeps it alive through the delay and still gives answerAmf() a mutable reference.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    // QPointer turns null when the socket is destroyed, which can happen while the latency timer
    // runs.
    QPointer<QTcpSocket> socket = held->socket();
    auto answer = [this, post = std::move(post), held, socket] {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return; // the client went away while the answer was held back
        answerAmf(post, *held);
    };
    // With `this` as the timer's context, the answer is not run once the front end is destroyed,
    // so the captured pointer cannot dangle.
    if (m_faults.latencyMs() > 0)
        QTimer::singleShot(m_faults.latencyMs(), this, std::move(answer));
    else
        answer();
}

void HttpFrontEnd::answerAmf(const Post& post, QHttpServerResponder& responder) {
    switch (post.fault) {
    case FaultInjector::Fault::Drop: {
        // Closed after the response head: a client resends a POST whose connection closes before any
        // reply byte (a kept-alive connection may just have timed out), so that would go unseen.
        log(QStringLiteral("fault: dropping the connection"));
        QTcpSocket* socket = responder.socket();
        responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
        responder.writeHeader(QByteArrayLiteral("Content-Type"), amfType);
        // Announces 1024 body bytes of which none follow, so the client sees a reply cut short.
        responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArrayLiteral("1024"));
        // The empty line that ends the head; the body would start after it.
        socket->write("\r\n");
        // Closes after pending bytes are written, so the head still goes out.
        socket->disconnectFromHost();
        return;
    }
    case FaultInjector::Fault::Http500:
        log(QStringLiteral("fault: HTTP 500"));
        errorPage(QHttpServerResponse::StatusCode::InternalServerError, "Internal Server Error")
            .write(std::move(responder));
        return;
    default:
        break;
    }
    // The request takes full effect here, for example a login, even when the reply is spoiled
    // below.
    const RemotingEndpoint::Reply reply = m_endpoint.handle(post.request);
    QByteArray body = reply.body;
    if (post.fault == FaultInjector::Fault::Truncate) {
        log(QStringLiteral("fault: truncating the reply"));
        body = FaultInjector::truncated(body);
    } else if (post.fault == FaultInjector::Fault::Garbage) {
        log(QStringLiteral("fault: garbage for a reply"));
        body = m_faults.garbage(body.size());
    }
    QHttpServerResponse response(amfType, std::move(body));
    // Set when this request made a session; a client that sent a known id gets no new cookie.
    if (!reply.newSessionId.isEmpty()) {
        QByteArray cookie =
            QByteArray(CookieName) + '=' + reply.newSessionId.toLatin1() + "; Path=/ambrelix; HttpOnly";
        if (m_secure)
            cookie += "; Secure";
        response.addHeader(QByteArrayLiteral("Set-Cookie"), cookie);
    }
    response.write(std::move(responder));
}

} // namespace sim
