#include "storage/SecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace storage {

namespace {

// Runs a keychain job to its end. False when it did not finish in time.
bool runJob(QKeychain::Job& job) {
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(SecretStore::kTimeoutMs, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

SecretStore::Outcome outcomeOf(const QKeychain::Job& job) {
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretStore::Outcome::Ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Outcome::NotFound;
    default:
        return SecretStore::Outcome::Unavailable;
    }
}

} // namespace

SecretStore::SecretStore(QString service) : m_service(std::move(service)) {}

SecretStore::ReadResult SecretStore::read(const QString& key) const {
    QKeychain::ReadPasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(key);
    if (!runJob(job)) {
        m_lastError = QStringLiteral("The keychain did not answer in time.");
        return {};
    }
    const Outcome outcome = outcomeOf(job);
    m_lastError = outcome == Outcome::Unavailable ? job.errorString() : QString();
    return {outcome, outcome == Outcome::Ok ? job.textData() : QString()};
}

SecretStore::Outcome SecretStore::write(const QString& key, const QString& secret) const {
    QKeychain::WritePasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(key);
    job.setTextData(secret);
    if (!runJob(job)) {
        m_lastError = QStringLiteral("The keychain did not answer in time.");
        return Outcome::Unavailable;
    }
    const Outcome outcome = outcomeOf(job);
    m_lastError = outcome == Outcome::Ok ? QString() : job.errorString();
    return outcome;
}

SecretStore::Outcome SecretStore::remove(const QString& key) const {
    QKeychain::DeletePasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(key);
    if (!runJob(job)) {
        m_lastError = QStringLiteral("The keychain did not answer in time.");
        return Outcome::Unavailable;
    }
    const Outcome outcome = outcomeOf(job);
    if (outcome == Outcome::NotFound) {
        m_lastError.clear();
        return Outcome::Ok;
    }
    m_lastError = outcome == Outcome::Ok ? QString() : job.errorString();
    return outcome;
}

} // namespace storage
