#pragma once

#include <QString>
#include <QtGlobal>

namespace sim {

// One HTTP session, as a servlet container keeps it: who signed in on it and whether its client
// announced a messaging version that takes the small message forms.
struct Session {
    QString id;
    QString user;     // empty: not signed in
    QString clientId; // the remoting client (DSId) working in this session
    bool smallMessages = false;
    qint64 lastAccessMs = 0;

    bool isAuthenticated() const { return !user.isEmpty(); }
};

} // namespace sim
