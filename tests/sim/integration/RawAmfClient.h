#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>

namespace remoting {
class AbstractMessage;
}

// Posts hand-made AMF requests and keeps the cookie under the test's control, to see the server's
// replies as they are on the wire.
class RawAmfClient {
public:
    struct Reply {
        int status = 0;
        QString error;
        QByteArray contentType;
        QByteArray body;
        QByteArray setCookie;
    };

    Reply post(const QString& url, const QByteArray& body, const QByteArray& cookie = {});
    Reply send(const QString& url, const remoting::AbstractMessage& message, const QString& responseUri,
               const QByteArray& cookie = {});
    Reply get(const QString& url);

private:
    Reply finish(class QNetworkReply* reply);

    QNetworkAccessManager m_network;
};
