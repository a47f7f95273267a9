/*
 * Runs the reference store against real files in a temporary folder: saving, loading, renaming,
 * removing, refusing damaged files and keeping to the limit. The folder tests start with no
 * folder, make their traces with trace(), and judge the result through the store as well as by
 * reading the folder with files() and bytesOf(). The id that save() returns is the file's name
 * there, which ties the two views together. A second store set to the same folder plays the next
 * run.
 */
#include "model/ReferenceStore.h"
#include "model/SpectrumModel.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The reference store on a real folder: saved references come back after a restart, bad files are
// listed and left alone while the others load, nothing is overwritten, at most 50 are kept.
class TestReferenceStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString folder() const { return m_dir.filePath("references"); }
    // Only the name and the time vary between traces. The minutes count from a fixed UTC moment,
    // so the caller decides which trace is older and the clock of the machine plays no part.
    static ReferenceTrace trace(const QString& name, int minutes) {
        ReferenceTrace t;
        t.name = name;
        t.modem = QStringLiteral("10.1.0.7");
        t.time = QDateTime(QDate(2026, 12, 31), QTime(0, 0), Qt::UTC).addSecs(60 * minutes);
        t.line = 1;
        t.displayMode = QStringLiteral("live");
        t.profile = SpectrumAnalysisProfile(573, 633, 6, 120);
        t.points = {{600, 1, "OK"}, {601, 2, "OK"}};
        return t;
    }
    QByteArray bytesOf(const QString& file) const {
        QFile f(QDir(folder()).filePath(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QString& file, const QByteArray& bytes) const {
        // init() has removed the folder and no store has been set up yet, so it must be made
        // before the first file can be written.
        QDir().mkpath(folder());
        QFile f(QDir(folder()).filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

private slots:
    void init() { QDir(folder()).removeRecursively(); }

    void keptAcrossRestarts() {
        ReferenceStore store;
        store.setFolder(folder());
        QCOMPARE(store.count(), 0);
        // The second argument says whether the oldest reference may be dropped when the store is
        // full; with false such a save is refused, as atMostFifty() shows.
        const QString a = store.save(trace("before the visit", 0), false);
        const QString b = store.save(trace("after", 5), false);
        QVERIFY(!a.isEmpty() && !b.isEmpty() && a != b);
        store.setShownId(b);
        // A rename trims the spaces around the new name and leaves the id alone: the file is still
        // called b further down.
        QVERIFY(store.rename(b, "  after the visit "));
        QCOMPARE(store.shownName(), QStringLiteral("after the visit"));

        ReferenceStore again; // the next run
        again.setFolder(folder());
        QCOMPARE(again.count(), 2);
        QVERIFY(again.problems().isEmpty());
        const QVariantList listed = again.references();
        QCOMPARE(listed[0].toMap()["name"].toString(), QStringLiteral("after the visit")); // newest first
        QCOMPARE(listed[1].toMap()["name"].toString(), QStringLiteral("before the visit"));
        QCOMPARE(again.find(a)->points.size(), std::size_t(2));
        QCOMPARE(again.find(a)->points[1].amplitude, 2.0);
        QVERIFY(again.shownId().isEmpty()); // what is shown is not remembered

        // Deleting removes its file and hides it if shown.
        again.setShownId(a);
        // Made after setShownId(a), so the one signal counted is the removal's own.
        QSignalSpy shown(&again, &ReferenceStore::shownChanged);
        QVERIFY(again.remove(a));
        QCOMPARE(shown.count(), 1);
        QVERIFY(again.shownId().isEmpty());
        QCOMPARE(files(), QStringList{b});
        QVERIFY(!again.rename(a, "gone"));
        QVERIFY(!again.rename(b, "   ")); // a name is needed
        // An id is used as a file name, so one whose path leads out of the folder has to be
        // refused.
        QVERIFY(!again.remove("../settings.ini"));
        again.setShownId("not-there.json");
        QVERIFY(again.shownId().isEmpty());
    }

    void sameTimeNeverOverwrites() {
        ReferenceStore store;
        store.setFolder(folder());
        const QString a = store.save(trace("one", 1), false);
        // Both traces carry the same minute, so a file name made from the time alone would let the
        // second save replace the first.
        const QString b = store.save(trace("two", 1), false);
        QVERIFY(a != b);
        QCOMPARE(files().size(), 2);
        QVERIFY(bytesOf(a).contains("\"one\""));
        QVERIFY(bytesOf(b).contains("\"two\""));
    }

    void badFilesRefusedOthersLoad() {
        const QByteArray good = ReferenceFile::write(trace("good", 0));
        // The letters a to e put the files in a known order, which lets problems[i] be matched
        // with named[i] below.
        put("a-good.json", good);
        put("b-cut.json", good.left(good.size() / 2));
        QByteArray huge = good;
        // Spaces after the JSON do not change its meaning, so the size is the only ground for
        // refusing this file: it exceeds the limit by the length of good.
        huge.append(QByteArray(ReferenceFile::kMaxBytes, ' '));
        put("c-huge.json", huge);
        QByteArray v2 = good;
        // This needs write() to give compact JSON. With a space after the colon nothing would be
        // replaced, the file would load and the count of 1 below would fail.
        v2.replace("\"version\":1", "\"version\":2");
        put("d-version.json", v2);
        QByteArray typed = good;
        typed.replace("\"line\":1", "\"line\":\"one\"");
        put("e-types.json", typed);
        put("notes.txt", "not a reference, not looked at");

        ReferenceStore store;
        store.setFolder(folder());
        QCOMPARE(store.count(), 1);
        QCOMPARE(store.references()[0].toMap()["id"].toString(), QStringLiteral("a-good.json"));
        const QStringList problems = store.problems();
        QCOMPARE(problems.size(), 4);
        const QStringList named{"b-cut.json", "c-huge.json", "d-version.json", "e-types.json"};
        for (int i = 0; i < named.size(); ++i)
            QVERIFY2(problems[i].contains(named[i]), qPrintable(problems[i]));
        QVERIFY(problems[1].contains("larger than 8 MiB"));
        QVERIFY(problems[2].contains("version 2"));

        // Saving next to them leaves every bad file as it was.
        QVERIFY(!store.save(trace("new", 9), false).isEmpty());
        QCOMPARE(bytesOf("b-cut.json"), good.left(good.size() / 2));
        QCOMPARE(bytesOf("c-huge.json"), huge);
        QCOMPARE(bytesOf("d-version.json"), v2);
        QCOMPARE(bytesOf("e-types.json"), typed);
        // Five .json files put there by hand, notes.txt and the new reference: 5 + 1 + 1 = 7.
        QCOMPARE(files().size(), 7);
    }

    void atMostFifty() {
        ReferenceStore store;
        store.setFolder(folder());
        for (int i = 0; i < ReferenceStore::kLimit; ++i)
            QVERIFY(!store.save(trace(QStringLiteral("r%1").arg(i), i), false).isEmpty());
        QVERIFY(store.full());
        // Saved out of order: the oldest is the earliest time, not the first file.
        QCOMPARE(store.oldestName(), QStringLiteral("r0"));
        // Made once the store is full, so a count of 0 means the refused save announced no change.
        QSignalSpy changed(&store, &ReferenceStore::referencesChanged);
        QVERIFY(store.save(trace("one more", 100), false).isEmpty());
        QVERIFY2(store.lastError().contains("r0"), qPrintable(store.lastError()));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(files().size(), ReferenceStore::kLimit);

        // Told to, the save lets the oldest go.
        QVERIFY(!store.save(trace("one more", 100), true).isEmpty());
        QCOMPARE(store.count(), ReferenceStore::kLimit);
        QCOMPARE(files().size(), ReferenceStore::kLimit);
        // Trace r0 has minute 0 and r1 has minute 1, so once r0 is dropped r1 is the oldest, and
        // the count stays at the limit.
        QCOMPARE(store.oldestName(), QStringLiteral("r1"));
        // A save that succeeds also clears the error left by the refused one.
        QVERIFY(store.lastError().isEmpty());
    }

    void modelOwnsOneStore() {
        // Set before the model is first asked for, so that any standard path looked up from here
        // on is the test one and not the user's.
        QStandardPaths::setTestModeEnabled(true);
        SpectrumModel* model = SpectrumModel::getInstance();
        QVERIFY(model->references());
        QCOMPARE(model->references(), model->references());
        QCOMPARE(model->references()->folder(), ReferenceStore::defaultFolder());
        QVERIFY(ReferenceStore::defaultFolder().endsWith("/references"));
    }
};

QTEST_GUILESS_MAIN(TestReferenceStore)
#include "tst_referencestore.moc"
