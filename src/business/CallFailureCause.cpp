/*
 * Words a failed call as one sentence for the user, working on its arguments alone. of() chooses
 * the sentence by the kind of reason, and the kind also decides what the reason's number means: a
 * status, a size in bytes, a byte position or a time in milliseconds. forSignIn() tries of() first
 * and quotes the server's fault only when that has nothing to say.
 */
#include "business/CallFailureCause.h"

namespace {

using Kind = remoting::FailureReason::Kind;

QString quoted(const QString& s) {
    return QStringLiteral("\u201c") + s + QStringLiteral("\u201d");
}

// Rounds up, so that a wait under a second does not read as 0 s: 1 ms gives 1, 1500 ms gives 2,
// and 30000 ms stays 30.
QString seconds(qint64 ms) {
    return QString::number((ms + 999) / 1000);
}

QString contentTypeCause(const QString& type) {
    // Parameters and letter case do not count in the comparison: "Text/HTML; charset=utf-8" is
    // compared as "text/html".
    const QString bare = type.section(u';', 0, 0).trimmed().toLower();
    if (bare.isEmpty())
        return QStringLiteral("The server answered without saying what it sent, not with AMF.");
    if (bare == QLatin1String("text/html") || bare == QLatin1String("application/xhtml+xml"))
        return QStringLiteral("The server answered with an HTML page, not AMF.");
    if (bare == QLatin1String("text/plain"))
        return QStringLiteral("The server answered with plain text, not AMF.");
    // Quoted as the server sent it, parameters included, but cut to 80 characters to keep the
    // sentence short.
    return QStringLiteral("The server answered with %1, not AMF.").arg(quoted(type.left(80)));
}

QString amfCause(const remoting::FailureReason& r) {
    // Depends on the exact wording of the detail; if that changes, the general sentence below is
    // used instead.
    if (r.detail == QLatin1String("unexpected end of input"))
        return QStringLiteral("The reply is not valid AMF (truncated at byte %1).").arg(r.number);
    return QStringLiteral("The reply is not valid AMF (%1 at byte %2).").arg(r.detail).arg(r.number);
}

} // namespace

QString CallFailureCause::size(qint64 bytes) {
    constexpr qint64 mib = 1024 * 1024;
    // 67108864 gives "64 MiB", while 1572864 (one and a half) stays in bytes. Zero also divides
    // evenly, so it is excluded to read "0 bytes".
    if (bytes > 0 && bytes % mib == 0)
        return QStringLiteral("%1 MiB").arg(bytes / mib);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString CallFailureCause::of(const remoting::FailureReason& r) {
    switch (r.kind) {
    case Kind::None:
        return QString();
    case Kind::Unreachable:
        return QStringLiteral("The server could not be reached: %1.").arg(r.detail);
    case Kind::Tls:
        return QStringLiteral("The server's certificate was refused: %1.").arg(r.detail);
    case Kind::HttpStatus:
        // A blank detail adds no space, giving "HTTP 404."; simplified() folds line breaks and
        // runs of spaces into single ones.
        return QStringLiteral("The server answered HTTP %1%2.")
            .arg(r.number)
            .arg(r.detail.trimmed().isEmpty() ? QString() : u' ' + r.detail.simplified());
    case Kind::ContentType:
        return contentTypeCause(r.detail);
    case Kind::DeclaredTooLarge:
    case Kind::TooLarge:
        return QStringLiteral("The reply is larger than the limit of %1.").arg(size(r.number));
    case Kind::DecompressedTooLarge:
        return QStringLiteral("The decompressed reply is larger than the limit of %1.").arg(size(r.number));
    case Kind::Decompression:
        return QStringLiteral("The compressed reply cannot be decompressed: %1.").arg(r.detail);
    case Kind::Dropped:
        return QStringLiteral("The server closed the connection before the whole answer: %1.").arg(r.detail);
    case Kind::IdleTimeout:
        return QStringLiteral("The server sent nothing for %1 s.").arg(seconds(r.number));
    case Kind::RequestTimeout:
        return QStringLiteral("No answer within %1 s.").arg(seconds(r.number));
    case Kind::EmptyReply:
        return QStringLiteral("The server's reply is empty.");
    case Kind::BadAmf:
        return amfCause(r);
    case Kind::NotAnAnswer:
        return QStringLiteral("The reply is AMF, but no answer to the request.");
    case Kind::Endpoint:
        return QStringLiteral("The server address cannot be used: %1.").arg(r.detail);
    }
    // Reached only by a value that matches no case. Without a default label, a compiler can warn
    // when a new kind is not handled.
    return QString();
}

QString CallFailureCause::forSignIn(const std::optional<remoting::Fault>& fault) {
    if (!fault || fault->faultCode() == QLatin1String("Client.Authentication"))
        return QString();
    if (const QString own = of(fault->reason()); !own.isEmpty())
        return own;
    if (fault->faultString().isEmpty())
        return QStringLiteral("The server answered with the fault %1.").arg(fault->faultCode());
    // Both texts go into one arg() call, so a "%2" inside the fault code is not taken for a
    // placeholder.
    return QStringLiteral("The server answered with the fault %1: %2")
        .arg(fault->faultCode(), fault->faultString());
}
