#pragma once

#include "remoting/HttpOutcome.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QNetworkReply;

namespace remoting {

// One POST in flight. Emits finished() exactly once (not after abort()) and then deletes itself later.
class HttpExchange : public QObject {
    Q_OBJECT

public:
    HttpExchange(QNetworkReply* reply, int idleTimeoutMs, QObject* parent = nullptr);
    ~HttpExchange() override;

    // Gives up: the reply is dropped and finished() is not emitted.
    void abort();

signals:
    void finished(const remoting::HttpOutcome& outcome);

private:
    void onFinished();
    HttpOutcome outcome() const;

    QPointer<QNetworkReply> m_reply;
    int m_idleTimeoutMs;
    QStringList m_tlsErrors;
};

} // namespace remoting
