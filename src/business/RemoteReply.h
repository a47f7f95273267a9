#pragma once

#include "remoting/Fault.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <any>
#include <optional>

// What a responder receives when a remote call returns: `result` is the value the server returned,
// as the responder's reader made it; `read` is what the responder's reply reader read straight from
// the reply's bytes, exactly as it returned it (then `result` is empty).
struct RemoteResult {
    RemoteResult() = default;
    // A decoded result, as most replies arrive.
    RemoteResult(QVariant decoded) : result(std::move(decoded)) {}

    QVariant result;
    std::any read;
};

// What a responder receives when a remote call fails; a failure may come without a fault record.
// The record is the remoting layer's own, so the fault handling takes it as it came.
struct RemoteFault {
    std::optional<remoting::Fault> fault;
};
