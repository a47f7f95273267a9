#include "business/ServerStatusCheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

ServerStatusCheck::ServerStatusCheck(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

bool ServerStatusCheck::start(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    abort();
    // A fresh connection each time: a refused certificate must be checked again, not remembered.
    m_network->clearConnectionCache();
    QNetworkRequest request(url);
    request.setTransferTimeout(TIMEOUT_MS);
    QNetworkReply* reply = m_network->get(request);
    if (!reply)
        return false;
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply != m_reply)
            return;
        m_reply = nullptr;
        const QNetworkReply::NetworkError error = reply->error();
        if (error == QNetworkReply::NoError)
            emit finished(Outcome::Reachable);
        else if (error == QNetworkReply::OperationCanceledError)
            emit finished(Outcome::Cancelled);
        else if (error == QNetworkReply::SslHandshakeFailedError || error == QNetworkReply::InsecureRedirectError)
            emit finished(Outcome::SecurityError);
        else
            emit finished(Outcome::Unreachable);
    });
    return true;
}

void ServerStatusCheck::abort() {
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->abort();
    }
}
