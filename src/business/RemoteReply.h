#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

// The fault record of a failed remote call.
struct Fault {
    QString faultCode;
    QString faultString;
    QString faultDetail;
};

// What a responder receives when a remote call returns: `result` is the value the server returned
// (a point list arrives as a SharedPointList).
struct RemoteResult {
    QVariant result;
};

// What a responder receives when a remote call fails; a failure may come without a fault record.
struct RemoteFault {
    std::optional<Fault> fault;
};
