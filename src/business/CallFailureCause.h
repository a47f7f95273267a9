#pragma once

#include "remoting/FailureReason.h"
#include "remoting/Fault.h"

#include <QString>
#include <optional>

// Why a remote call failed, in one sentence for the user, in the words of the server status check:
// what came instead of an answer, or what the server's fault says.
class CallFailureCause {
public:
    CallFailureCause() = delete;

    // The client's own reason in words; empty when there is none (a server's fault).
    static QString of(const remoting::FailureReason& reason);
    // The line under "Login failed. Please check Username and Password.": empty for a wrong user name
    // or password (the headline says it all) and for a refusal without a fault; the fault's code and
    // string for another fault of the server; the client's reason for a failure of its own.
    static QString forSignIn(const std::optional<remoting::Fault>& fault);
    // A limit in bytes as people read it: "64 MiB", or "1000 bytes" when it is no whole number of MiB.
    static QString size(qint64 bytes);
};
