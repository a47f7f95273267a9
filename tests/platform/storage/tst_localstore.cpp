#include "storage/LocalStore.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using storage::LocalStore;

class TstLocalStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath("settings.ini"); }
    // What another process would read: the file on disk, not this process's cached settings.
    QByteArray onDisk() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init() {
        QFile::remove(path());
        LocalStore::instance().setFileName(path());
    }

    void everyWriteOutsideABatchIsFlushed() {
        auto& s = LocalStore::instance();
        const quint64 before = s.flushCount();
        s.setValue("host", "a.example");
        QVERIFY(onDisk().contains("a.example"));
        s.setRecord("loginObject", {{"userName", "tech"}});
        QVERIFY(onDisk().contains("tech"));
        QCOMPARE(s.flushCount() - before, quint64(2));
    }

    // Nothing of a batch is on disk before it ends, everything after, in one write; an inner batch
    // does not write the file.
    void aBatchReachesTheFileTogether() {
        auto& s = LocalStore::instance();
        s.setValue("host", "old.example");
        const quint64 before = s.flushCount();
        {
            LocalStore::Batch outer(s);
            s.setValue("host", "new.example");
            {
                LocalStore::Batch inner(s);
                s.setValue("port", "8443");
                s.setRecord("loginObject", {{"userName", "tech"}});
            }
            s.setValue("isHttps", true);
            s.remove("stale");
            QCOMPARE(s.flushCount(), before);
            const QByteArray mid = onDisk();
            QVERIFY(mid.contains("old.example"));
            QVERIFY(!mid.contains("new.example"));
            QVERIFY(!mid.contains("8443"));
            QVERIFY(!mid.contains("tech"));
            // Readers in this process see the batch's values at once.
            QCOMPARE(s.text("port"), std::optional<QString>("8443"));
        }
        QCOMPARE(s.flushCount() - before, quint64(1));
        const QByteArray after = onDisk();
        for (const char* want : {"new.example", "8443", "tech", "isHttps=true"})
            QVERIFY2(after.contains(want), want);
        QVERIFY(!after.contains("old.example"));
    }

    // A text with a NUL character inside is refused whole, in plain keys, records and lists alike,
    // and its key listed until it is written again.
    void nulCharactersAreRefusedWhole() {
        {
            QFile f(path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A raw NUL byte in the first value, the INI escape \\0 in the others.
            f.write(QByteArray("host=10.0.0.1") + '\0' +
                    ".evil\nport=8080\n[loginObject]\nuserName=te\\0ch\nkeep=x\n"
                    "[pastModemIP]\n1\\modemIP=1.2.3.4\\0\n2\\modemIP=1.2.3.5\nsize=2\n");
        }
        auto& s = LocalStore::instance();
        s.setFileName(path());
        QCOMPARE(s.text("host"), std::nullopt);
        QCOMPARE(s.text("port"), std::optional<QString>("8080"));
        const std::optional<QVariantMap> login = s.record("loginObject");
        QVERIFY(login);
        QVERIFY(!login->contains("userName"));
        QCOMPARE(login->value("keep").toString(), QString("x"));
        const auto list = s.records("pastModemIP", {"modemIP"});
        QVERIFY(list);
        QCOMPARE(list->size(), 2);
        QVERIFY(!list->at(0).contains("modemIP"));
        QCOMPARE(list->at(1).value("modemIP").toString(), QString("1.2.3.5"));
        QCOMPARE(s.refusedKeys(), (QStringList{"host", "loginObject/userName", "pastModemIP/1/modemIP"}));
        s.setValue("host", "10.0.0.1");
        s.setRecord("loginObject", {{"userName", "tech"}});
        QCOMPARE(s.refusedKeys(), QStringList{"pastModemIP/1/modemIP"});
    }

    void aBatchWithoutWritesWritesNothing() {
        auto& s = LocalStore::instance();
        const quint64 before = s.flushCount();
        { LocalStore::Batch batch(s); }
        QCOMPARE(s.flushCount(), before);
    }

    // A damaged file: a record with a nameless key reads as the record's other fields, quietly.
    void aNamelessKeyInARecordIsNoField() {
        {
            QFile f(path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[loginObject]\n=x\nuserName=tech\n");
        }
        LocalStore::instance().setFileName(path());
        QTest::failOnWarning(QRegularExpression("QSettings"));
        const auto record = LocalStore::instance().record("loginObject");
        QVERIFY(record);
        QCOMPARE(*record, (QVariantMap{{"userName", "tech"}}));
    }
};

QTEST_GUILESS_MAIN(TstLocalStore)
#include "tst_localstore.moc"
