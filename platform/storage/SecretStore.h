#pragma once

#include <QString>
#include <optional>

namespace storage {

// Protected credential storage: the OS keychain (Secret Service on Linux), never a plain-file fallback.
// Calls wait for the keychain with a bounded time-out, because callers need the answer at once (a form
// snapshots the loaded password).
class SecretStore {
public:
    enum class Outcome { Ok, NotFound, Unavailable };

    struct ReadResult {
        Outcome outcome = Outcome::Unavailable;
        QString secret;
    };

    explicit SecretStore(QString service);

    ReadResult read(const QString& key) const;
    Outcome write(const QString& key, const QString& secret) const;
    // Removing an absent entry is a success.
    Outcome remove(const QString& key) const;

    // The keychain's own words for the last failure, for the user; never contains the secret.
    QString lastError() const { return m_lastError; }

    static constexpr int kTimeoutMs = 10000;

private:
    QString m_service;
    mutable QString m_lastError;
};

} // namespace storage
