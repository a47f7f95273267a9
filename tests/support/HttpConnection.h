#pragma once

#include "RecordedRequest.h"
#include "ScriptedReply.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <functional>

namespace testsupport {

// One client connection of the recorded-reply server: reads HTTP/1.1 requests one after another
// (keep-alive, no pipelining) and answers each with the scripted reply it is handed.
class HttpConnection : public QObject {
    Q_OBJECT

public:
    using RequestHandler = std::function<void(HttpConnection*, RecordedRequest)>;

    HttpConnection(QTcpSocket* socket, RequestHandler handler, QObject* parent = nullptr);

    void answer(const ScriptedReply& reply);
    void sendHeld();
    bool isOpen() const;

private:
    void readAvailable();
    bool parseHeaderSection();
    void write(const ScriptedReply& reply);

    QPointer<QTcpSocket> m_socket;
    RequestHandler m_handler;
    QByteArray m_buffer;
    RecordedRequest m_current;
    qsizetype m_bodyLength = -1;
    ScriptedReply m_held;
    bool m_holding = false;
};

} // namespace testsupport
