/*
 * Keeps sessions in one hash by id and maps client ids to session ids in a second. find() renews a
 * session's idle time and drops it when it has expired; otherwise expired sessions stay until
 * create() needs room. Removal goes through invalidate(), which updates both hashes.
 */
#include "SessionStore.h"

#include <QRandomGenerator>
#include <QUuid>
#include <algorithm>

namespace sim {

// At least one session is allowed: with a limit of 0, purge() would look for the oldest session in
// an empty hash.
SessionStore::SessionStore(qint64 idleTimeoutMs, qsizetype maxSessions)
    : m_idleTimeoutMs(idleTimeoutMs), m_maxSessions(std::max<qsizetype>(1, maxSessions)) {
    m_clock.start();
}

Session* SessionStore::find(const QString& id) {
    if (id.isEmpty())
        return nullptr;
    auto it = m_sessions.find(id);
    if (it == m_sessions.end())
        return nullptr;
    // Checked before the access time is renewed, or an expired session would come back to life.
    // With the default timeout, 1800000 ms idle is still live and 1800001 is not.
    if (expired(*it)) {
        invalidate(id);
        return nullptr;
    }
    it->lastAccessMs = now();
    return &*it;
}

Session& SessionStore::create() {
    if (m_sessions.size() >= m_maxSessions)
        purge();
    Session session;
    do {
        session.id = newSessionId();
    } while (m_sessions.contains(session.id));
    session.lastAccessMs = now();
    return *m_sessions.insert(session.id, session);
}

void SessionStore::invalidate(const QString& id) {
    const auto it = m_sessions.constFind(id);
    if (it == m_sessions.cend())
        return;
    if (!it->clientId.isEmpty())
        m_clients.remove(it->clientId);
    // purge() passes the id stored inside the session itself, so id must not be read after this
    // erase.
    m_sessions.erase(it);
}

std::optional<QString> SessionStore::clientFor(Session& session, const QString& requestedId) {
    if (requestedId.isEmpty() || requestedId == QLatin1String("nil")) {
        if (session.clientId.isEmpty()) {
            session.clientId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            m_clients.insert(session.clientId, session.id);
        }
        return session.clientId;
    }
    const auto owner = m_clients.constFind(requestedId);
    if (owner != m_clients.cend() && owner.value() != session.id) {
        if (isLive(owner.value()))
            return std::nullopt;
        m_clients.remove(requestedId); // its session has gone: the id is free again
    }
    if (session.clientId != requestedId) {
        m_clients.remove(session.clientId);
        session.clientId = requestedId;
        m_clients.insert(requestedId, session.id);
    }
    return requestedId;
}

// Leaves lastAccessMs alone, so a client id clash does not prolong the other session.
bool SessionStore::isLive(const QString& id) const {
    const auto it = m_sessions.constFind(id);
    return it != m_sessions.cend() && !expired(*it);
}

void SessionStore::purge() {
    // Ids are gathered first because erasing would disturb the running loop.
    QStringList gone;
    for (const Session& session : std::as_const(m_sessions)) {
        if (expired(session))
            gone.append(session.id);
    }
    for (const QString& id : gone)
        invalidate(id);
    // Stops one below the limit to leave room for the new session: with a limit of 3 and 3 live
    // sessions, the oldest goes and 2 stay.
    while (m_sessions.size() >= m_maxSessions) {
        const auto oldest =
            std::min_element(m_sessions.cbegin(), m_sessions.cend(), [](const Session& a, const Session& b) {
                return a.lastAccessMs < b.lastAccessMs;
            });
        invalidate(oldest->id);
    }
}

QString SessionStore::newSessionId() {
    // 128 random bits: the session id is what a signed-in client is known by.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QByteArray bytes(reinterpret_cast<const char*>(words), sizeof(words));
    return QString::fromLatin1(bytes.toHex());
}

} // namespace sim
