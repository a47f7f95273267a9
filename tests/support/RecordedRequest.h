#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace testsupport {

// One HTTP request as the recorded-reply server received it.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // the request target as sent, e.g. "/ambrelix/messagebroker/amf;jsessionid=x"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (case-insensitive), or an empty array.
    QByteArray header(const QByteArray& name) const;
};

} // namespace testsupport
