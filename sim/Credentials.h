#pragma once

#include <QByteArray>
#include <QString>

namespace sim {

// The one account the simulator accepts. The password never leaves this object except through
// password(), which main() uses once to show a generated one.
class Credentials {
public:
    Credentials(QString user, QString password) : m_user(std::move(user)), m_password(password.toUtf8()) {}

    const QString& user() const { return m_user; }
    QString password() const { return QString::fromUtf8(m_password); }

    // Compares in time independent of where the texts differ.
    bool matches(const QString& user, const QString& password) const;

    // 20 characters of [A-Za-z0-9] from the system's random source (about 119 bits).
    static QString generatePassword();

private:
    QString m_user;
    QByteArray m_password;
};

} // namespace sim
