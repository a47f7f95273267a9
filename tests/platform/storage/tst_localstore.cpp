#include "storage/LocalStore.h"

#include <QFile>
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

    void aBatchWithoutWritesWritesNothing() {
        auto& s = LocalStore::instance();
        const quint64 before = s.flushCount();
        { LocalStore::Batch batch(s); }
        QCOMPARE(s.flushCount(), before);
    }
};

QTEST_GUILESS_MAIN(TstLocalStore)
#include "tst_localstore.moc"
