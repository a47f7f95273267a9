#pragma once

#include <QString>
#include <functional>

class QObject;

namespace storage {

// Protected credential storage: the OS keychain (Secret Service on Linux), never a plain-file fallback.
// Every call returns at once; the answer comes later, on the caller's thread, so nothing waits for the
// keychain (it may take seconds, or never answer). An answer that has not come after kTimeoutMs counts
// as "unavailable".
class SecretStore {
public:
    enum class Outcome { Ok, NotFound, Unavailable };

    struct ReadResult {
        Outcome outcome = Outcome::Unavailable;
        QString secret;
        // The keychain's own words for a failure, for the user; never contains the secret.
        QString error;
    };
    struct Answer {
        Outcome outcome = Outcome::Unavailable;
        QString error;
    };

    using ReadDone = std::function<void(const ReadResult&)>;
    using Done = std::function<void(const Answer&)>;

    explicit SecretStore(QString service);

    // `done` runs once, unless `context` is destroyed first.
    void read(const QString& key, QObject* context, ReadDone done) const;
    // Without a context nobody hears the answer: the write still happens.
    void write(const QString& key, const QString& secret, QObject* context = nullptr, Done done = {}) const;
    // Removing an absent entry is a success.
    void remove(const QString& key, QObject* context = nullptr, Done done = {}) const;

    static constexpr int kTimeoutMs = 10000;

private:
    QString m_service;
};

} // namespace storage
