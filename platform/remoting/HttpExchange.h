#pragma once

#include "remoting/HttpOutcome.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QNetworkReply;

namespace remoting {

// One POST in flight. Emits finished() exactly once (not after abort()) and then deletes itself later.
// The reply is judged as soon as its headers arrive: a status other than 200, a content type other
// than AMF or a declared length above `maxBytes` ends the exchange at once, without reading the body;
// a body that grows past `maxBytes` ends it too. Bytes are taken from the socket as they come, so no
// more than the limit (and a read chunk) is ever held.
class HttpExchange : public QObject {
    Q_OBJECT

public:
    HttpExchange(QNetworkReply* reply, int idleTimeoutMs, qint64 maxBytes, QObject* parent = nullptr);
    ~HttpExchange() override;

    // Gives up: the reply is dropped and finished() is not emitted.
    void abort();

signals:
    void finished(const remoting::HttpOutcome& outcome);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    // Ends the exchange before the reply is complete, for the reason given.
    void refuse(const QString& cause);
    HttpOutcome outcome();

    QPointer<QNetworkReply> m_reply;
    int m_idleTimeoutMs;
    qint64 m_maxBytes;
    bool m_headersChecked = false;
    // finished() was emitted: nothing more is read or reported.
    bool m_done = false;
    QByteArray m_body;
    QStringList m_tlsErrors;
};

} // namespace remoting
