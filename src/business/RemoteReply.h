#pragma once

#include "remoting/Fault.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <any>
#include <optional>

// The fault record of a failed remote call.
struct Fault {
    QString faultCode;
    QString faultString;
    QString faultDetail;
    // For a failure on the client's side (no answer, or not one that could be read): why, in a
    // sentence for the user; empty for the server's own faults.
    QString cause = {};
};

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
struct RemoteFault {
    std::optional<Fault> fault;

    // The record in the remoting layer's terms, which the fault handling takes.
    std::optional<remoting::Fault> record() const {
        if (!fault)
            return std::nullopt;
        return remoting::Fault(fault->faultCode, fault->faultString, fault->faultDetail);
    }
};
