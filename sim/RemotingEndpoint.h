#pragma once

#include "ReplyComposer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace amf {
class Value;
}
namespace remoting {
class AbstractMessage;
class CommandMessage;
class RemotingMessage;
} // namespace remoting

namespace sim {

class Credentials;
class SessionStore;
class SpectrumService;
struct Session;

// The AMF endpoint's message broker: reads a request packet, runs each message (ping, login, logout,
// calls on the spectrum destination) in the request's HTTP session and writes the reply packet.
// Anything it cannot read becomes an error message; nothing here throws.
class RemotingEndpoint {
public:
    struct Request {
        QByteArray body;
        // Session ids the request carries, in the order to try them (cookie, then URL).
        QStringList sessionIds;
    };
    struct Reply {
        QByteArray body;
        // Set when the request started a new session: the cookie to set.
        QString newSessionId;
    };
    // One line per message, for --verbose (never a body, so never a password).
    using Log = std::function<void(const QString&)>;

    RemotingEndpoint(SessionStore& sessions, const Credentials& credentials, SpectrumService& spectrum);
    void setLog(Log log) { m_log = std::move(log); }

    Reply handle(const Request& request);

private:
    class Exchange;

    Log m_log;
    SessionStore& m_sessions;
    const Credentials& m_credentials;
    SpectrumService& m_spectrum;
};

} // namespace sim
