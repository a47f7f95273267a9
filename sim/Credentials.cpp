/*
 * Checks a sign-in against the one stored account, byte for byte in UTF-8, and generates random
 * passwords.
 */
#include "Credentials.h"

#include <QRandomGenerator>

namespace sim {

namespace {

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    // Walk the longer one whatever happens, so the time says nothing about the common prefix.
    const qsizetype length = std::max(a.size(), b.size());
    // Unequal lengths must count by themselves: the shorter text is padded with zeros, so a
    // trailing zero byte would otherwise go unnoticed.
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned x = i < a.size() ? uchar(a[i]) : 0u;
        const unsigned y = i < b.size() ? uchar(b[i]) : 0u;
        difference |= x ^ y;
    }
    return difference == 0;
}

} // namespace

bool Credentials::matches(const QString& user, const QString& password) const {
    // Both comparisons run before the &&, which would otherwise skip the password for a wrong user
    // name and show in the timing.
    const bool userMatches = sameBytes(user.toUtf8(), m_user.toUtf8());
    const bool passwordMatches = sameBytes(password.toUtf8(), m_password);
    return userMatches && passwordMatches;
}

QString Credentials::generatePassword() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Leaves out the terminating zero: 63 - 1 = 62, so the index runs from 0 to 61.
    constexpr int alphabetSize = sizeof(alphabet) - 1;
    QString password;
    for (int i = 0; i < 20; ++i)
        password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(alphabetSize)]);
    return password;
}

} // namespace sim
