#pragma once

#include "HttpConnection.h"
#include "RecordedRequest.h"
#include "ScriptedReply.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QQueue>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>
#include <functional>
#include <optional>

namespace testsupport {

// A small HTTP or HTTPS server on 127.0.0.1 that answers every request with the next scripted reply
// (recorded bytes, HTTP errors, garbage, delays, dropped or held replies) and records what it received.
class RecordedReplyServer : public QTcpServer {
    Q_OBJECT

public:
    explicit RecordedReplyServer(QObject* parent = nullptr);

    bool listenPlain();
    bool listenSecure(const QSslConfiguration& tls);
    bool isSecure() const { return m_secure; }
    // Scheme, 127.0.0.1, the port, then path (which should start with "/").
    QUrl url(const QString& path) const;

    // Decides the reply from the request itself (e.g. its operation); when it gives none, the queue does.
    using Chooser = std::function<std::optional<ScriptedReply>(const RecordedRequest& request, int index)>;
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    void enqueue(const ScriptedReply& reply);
    // Used once the queue is empty; a 404 unless set.
    void setFallback(const ScriptedReply& reply);
    // Sends the held reply of that request, if its connection is still open.
    void release(int requestIndex);

    QList<RecordedRequest> requests() const { return m_requests; }
    RecordedRequest request(int index) const { return m_requests.value(index); }
    qsizetype requestCount() const { return m_requests.size(); }
    int failedHandshakes() const { return m_failedHandshakes; }

signals:
    void requestReceived(int index);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void handle(HttpConnection* connection, RecordedRequest request);

    bool m_secure = false;
    QSslConfiguration m_tls;
    Chooser m_chooser;
    QQueue<ScriptedReply> m_replies;
    ScriptedReply m_fallback = ScriptedReply::httpStatus(404, "no scripted reply");
    QList<RecordedRequest> m_requests;
    QMap<int, QPointer<HttpConnection>> m_heldBy;
    int m_failedHandshakes = 0;
};

} // namespace testsupport
