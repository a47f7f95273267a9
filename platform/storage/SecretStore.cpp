/*
 * Runs keychain reads, writes and removals as asynchronous QKeychain jobs and reports how each
 * ended through a callback. The public methods build a job and pass it to run(), which starts it
 * and, if someone is listening, races its finished signal against a timer. The job's error code is
 * folded into one of three outcomes before the caller sees it.
 */
#include "storage/SecretStore.h"

#include <QPointer>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

namespace storage {

namespace {

// Any failure other than a missing entry becomes Unavailable; the callers add the job's error text
// to keep the details.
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

const QString kNoAnswer = QStringLiteral("The keychain did not answer in time.");

// Starts `job` and hands its end, or the time-out, to `onEnd` exactly once. The job deletes itself
// when it finishes; the caller's context guards the handler.
template <typename OnEnd, typename OnTimeout>
void run(QKeychain::Job* job, QObject* context, OnEnd onEnd, OnTimeout onTimeout) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    if (context) {
        // Both handlers share this flag, and whichever runs first sets it. A job that finishes
        // after the 10 seconds finds it set, and its late answer is dropped.
        auto answered = std::make_shared<bool>(false);
        QObject::connect(job, &QKeychain::Job::finished, context, [answered, onEnd](QKeychain::Job* j) {
            if (*answered)
                return;
            *answered = true;
            onEnd(*j);
        });
        QTimer::singleShot(SecretStore::kTimeoutMs, context, [answered, onTimeout] {
            if (*answered)
                return;
            *answered = true;
            // The job is not cancelled, so a write reported as unavailable may still succeed
            // later.
            onTimeout();
        });
    }
    job->start();
}

} // namespace

SecretStore::SecretStore(QString service) : m_service(std::move(service)) {}

void SecretStore::read(const QString& key, QObject* context, ReadDone done) const {
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    // An empty `done` is turned into a null context, so run() connects no handler; calling an
    // empty std::function would throw.
    run(
        job, done ? context : nullptr,
        [done](const QKeychain::Job& j) {
            const Outcome outcome = outcomeOf(j);
            // The cast holds because run() hands back the very job it was given, here a
            // ReadPasswordJob.
            const auto& reader = static_cast<const QKeychain::ReadPasswordJob&>(j);
            done({outcome, outcome == Outcome::Ok ? reader.textData() : QString(),
                  outcome == Outcome::Unavailable ? j.errorString() : QString()});
        },
        [done] { done({Outcome::Unavailable, QString(), kNoAnswer}); });
}

void SecretStore::write(const QString& key, const QString& secret, QObject* context, Done done) const {
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    run(
        job, done ? context : nullptr,
        [done](const QKeychain::Job& j) {
            const Outcome outcome = outcomeOf(j);
            done({outcome, outcome == Outcome::Ok ? QString() : j.errorString()});
        },
        [done] { done({Outcome::Unavailable, kNoAnswer}); });
}

void SecretStore::remove(const QString& key, QObject* context, Done done) const {
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    run(
        job, done ? context : nullptr,
        [done](const QKeychain::Job& j) {
            const Outcome outcome = outcomeOf(j);
            if (outcome == Outcome::NotFound)
                done({Outcome::Ok, QString()});
            else
                done({outcome, outcome == Outcome::Ok ? QString() : j.errorString()});
        },
        [done] { done({Outcome::Unavailable, kNoAnswer}); });
}

} // namespace storage
