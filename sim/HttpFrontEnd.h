#pragma once

#include "FaultInjector.h"
#include "RemotingEndpoint.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QObject>
#include <QSslConfiguration>
#include <functional>
#include <optional>

class QHttpServerRequest;
class QHttpServerResponder;

namespace sim {

// The HTTP side, as the servlet container of a Java server: `GET /ambrelix/status` and `POST
// /ambrelix/messagebroker/amf` (also with ";jsessionid=..." in the path), the session cookie, HTTP or
// HTTPS on one port, and the injected faults.
class HttpFrontEnd : public QObject {
    Q_OBJECT

public:
    static constexpr char StatusPath[] = "/ambrelix/status";
    static constexpr char CookieName[] = "JSESSIONID";
    static constexpr qsizetype MaxRequestBytes = 16 * 1024 * 1024;

    HttpFrontEnd(RemotingEndpoint& endpoint, FaultInjector& faults, QObject* parent = nullptr);

    // Before listen(): serve HTTPS with this configuration.
    void useTls(const QSslConfiguration& configuration);
    bool isSecure() const { return m_secure; }
    // The port listened on; 0 when the address cannot be bound.
    quint16 listen(const QHostAddress& address, quint16 port);

    void setLog(std::function<void(const QString&)> log) { m_log = std::move(log); }

private:
    struct Post {
        RemotingEndpoint::Request request;
        FaultInjector::Fault fault = FaultInjector::Fault::None;
    };

    void receiveAmf(const QString& pathTail, const QHttpServerRequest& request,
                    QHttpServerResponder&& responder);
    void answerAmf(const Post& post, QHttpServerResponder& responder);
    static QStringList sessionIds(const QString& pathTail, const QHttpServerRequest& request);
    void log(const QString& line) const;

    QHttpServer m_server;
    RemotingEndpoint& m_endpoint;
    FaultInjector& m_faults;
    bool m_secure = false;
    std::function<void(const QString&)> m_log;
};

} // namespace sim
