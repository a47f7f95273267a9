/*
 * Turns the secret store's callback interface into calls that return the answer, running the event
 * loop meanwhile for up to 15 seconds. removeSecret() goes through answerOf(), which waits for an
 * operation that reports an outcome, while readSecret() does its own waiting because it returns a
 * different type.
 */
#pragma once

#include "model/SpectrumModel.h"
#include "storage/SecretStore.h"

#include <QObject>
#include <QString>
#include <QTest>
#include <optional>

// The keychain answers later; these wait for the remembered password's answer, bounded in time.
namespace testsupport {

inline storage::SecretStore::ReadResult readSecret() {
    std::optional<storage::SecretStore::ReadResult> got;
    QObject context;
    SpectrumModel::secretStore().read(SpectrumModel::PASSWORD_KEY, &context,
                                      [&](const storage::SecretStore::ReadResult& r) { got = r; });
    (void)QTest::qWaitFor([&] { return got.has_value(); }, 15000);
    return got.value_or(storage::SecretStore::ReadResult{});
}

inline storage::SecretStore::Outcome answerOf(void (*start)(QObject*, storage::SecretStore::Done)) {
    std::optional<storage::SecretStore::Outcome> got;
    QObject context;
    start(&context, [&](const storage::SecretStore::Answer& a) { got = a.outcome; });
    (void)QTest::qWaitFor([&] { return got.has_value(); }, 15000);
    // To the caller, a timeout looks the same as a store that answered Unavailable.
    return got.value_or(storage::SecretStore::Outcome::Unavailable);
}

inline storage::SecretStore::Outcome removeSecret() {
    // The lambda must capture nothing, or it would not convert to the plain function pointer.
    return answerOf([](QObject* c, storage::SecretStore::Done d) {
        SpectrumModel::secretStore().remove(SpectrumModel::PASSWORD_KEY, c, std::move(d));
    });
}

} // namespace testsupport
