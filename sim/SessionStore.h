#pragma once

#include "Session.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <optional>

namespace sim {

// The HTTP sessions and the remoting clients (DSId) tied to them. Sessions expire after an idle time;
// the number of sessions is bounded, the least recently used going first.
class SessionStore {
public:
    static constexpr qint64 DefaultIdleTimeoutMs = 30 * 60 * 1000;
    static constexpr qsizetype DefaultMaxSessions = 10000;

    explicit SessionStore(qint64 idleTimeoutMs = DefaultIdleTimeoutMs,
                          qsizetype maxSessions = DefaultMaxSessions);

    // The live session of that id, touched; null when unknown or expired. The pointer holds until the
    // next create() or invalidate().
    Session* find(const QString& id);
    Session& create();
    // Ends the session and forgets the remoting clients tied to it.
    void invalidate(const QString& id);

    // The remoting client (DSId) a message names, in the session it came in: "nil" or empty is the
    // session's own client (made on first use); an id tied to another live session gives nothing (a
    // duplicate session); any other id becomes the session's client. A session has one client at most.
    std::optional<QString> clientFor(Session& session, const QString& requestedId);

    qsizetype sessionCount() const { return m_sessions.size(); }

private:
    qint64 now() const { return m_clock.elapsed(); }
    bool expired(const Session& session) const { return now() - session.lastAccessMs > m_idleTimeoutMs; }
    bool isLive(const QString& id) const;
    void purge();
    static QString newSessionId();

    qint64 m_idleTimeoutMs;
    qsizetype m_maxSessions;
    QElapsedTimer m_clock;
    QHash<QString, Session> m_sessions;
    QHash<QString, QString> m_clients; // DSId -> session id
};

} // namespace sim
