// The keychain adapter against the real Secret Service: answers come later, through the event loop,
// never inside the call.
#include "storage/SecretStore.h"

#include <QTest>
#include <optional>

using storage::SecretStore;

class TstSecretStore : public QObject {
    Q_OBJECT

    SecretStore m_store{QStringLiteral("AmbrelixSecretStoreTest")};
    const QString m_key = QStringLiteral("probe/password");

    SecretStore::ReadResult read() {
        std::optional<SecretStore::ReadResult> got;
        m_store.read(m_key, this, [&](const SecretStore::ReadResult& r) { got = r; });
        [&] { QVERIFY(!got); }(); // never answered inside the call
        [&] { QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 15000); }();
        return got.value_or(SecretStore::ReadResult{});
    }
    SecretStore::Outcome waitFor(const std::function<void(SecretStore::Done)>& start) {
        std::optional<SecretStore::Outcome> got;
        start([&](const SecretStore::Answer& a) { got = a.outcome; });
        [&] { QVERIFY(!got); }();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 15000); }();
        return got.value_or(SecretStore::Outcome::Unavailable);
    }

private slots:
    void initTestCase() {
        const auto removed = waitFor([&](SecretStore::Done d) { m_store.remove(m_key, this, std::move(d)); });
        if (removed != SecretStore::Outcome::Ok)
            QFAIL("No Secret Service: run the tests through scripts/test.sh (or scripts/with-keyring.sh).");
    }

    void roundTrip() {
        QCOMPARE(waitFor([&](SecretStore::Done d) { m_store.write(m_key, "pa55 wörd", this, std::move(d)); }),
                 SecretStore::Outcome::Ok);
        const auto stored = read();
        QCOMPARE(int(stored.outcome), int(SecretStore::Outcome::Ok));
        QCOMPARE(stored.secret, QString("pa55 wörd"));
        QVERIFY(stored.error.isEmpty());

        QCOMPARE(waitFor([&](SecretStore::Done d) { m_store.remove(m_key, this, std::move(d)); }),
                 SecretStore::Outcome::Ok);
        const auto gone = read();
        QCOMPARE(int(gone.outcome), int(SecretStore::Outcome::NotFound));
        QVERIFY(gone.secret.isEmpty());
        // Removing what is not there is no failure.
        QCOMPARE(waitFor([&](SecretStore::Done d) { m_store.remove(m_key, this, std::move(d)); }),
                 SecretStore::Outcome::Ok);
    }

    // Requests run in the order they were made, so a read made after an unawaited write sees it.
    void unawaitedWritesKeepTheirOrder() {
        m_store.write(m_key, "first");
        m_store.write(m_key, "second");
        QCOMPARE(read().secret, QString("second"));
        m_store.remove(m_key);
        QCOMPARE(int(read().outcome), int(SecretStore::Outcome::NotFound));
    }

    void answerSkipsAGoneContext() {
        bool called = false;
        {
            QObject context;
            m_store.read(m_key, &context, [&](const SecretStore::ReadResult&) { called = true; });
        }
        // A later request's answer proves the earlier one has come and gone.
        QCOMPARE(int(read().outcome), int(SecretStore::Outcome::NotFound));
        QVERIFY(!called);
    }
};

QTEST_GUILESS_MAIN(TstSecretStore)
#include "tst_secretstore.moc"
