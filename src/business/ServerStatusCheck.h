#pragma once

#include <QObject>
#include <QNetworkReply>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;


// Asks a server's status address whether it runs, before signing in there. One check at a time: a
// new one, or abort(), ends the one before without an answer.
class ServerStatusCheck : public QObject {
    Q_OBJECT

public:
    // Cancelled: the request was ended before an answer (its time-out, or the network went away).
    enum class Outcome { Reachable, SecurityError, Unreachable, Cancelled };
    Q_ENUM(Outcome)

    // How long the check may take before it counts as an input/output error.
    static constexpr int TIMEOUT_MS = 30000;

    explicit ServerStatusCheck(QObject* parent = nullptr);

    // False when no request could be sent for `url`.
    bool start(const QString& url);
    void abort();
    bool running() const { return m_reply != nullptr; }

signals:
    void finished(ServerStatusCheck::Outcome outcome);

private:
    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
};
