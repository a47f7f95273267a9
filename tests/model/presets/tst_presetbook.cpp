/*
 * Checks that chart presets survive the trip through the settings store, and how the book treats
 * names and damaged entries. PresetBook and LocalStore are singletons shared by the tests, so each
 * test begins with freshStore(), which switches the store to an unused file and reloads the book;
 * otherwise presets of the test before would still be listed. Calling load() again plays a
 * restart. To plant damage, one test edits the ini file with QSettings behind the store's back,
 * reaching each preset by its position.
 */
#include "model/PresetBook.h"
#include "storage/LocalStore.h"
#include "utils/Constants.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using storage::LocalStore;

class TstPresetBook : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counted up before use, so each fresh store gets its own file: settings1.ini, settings2.ini
    // and so on.
    int m_file = 0;

    // A fresh store file, as after a first start; the book reads it as a restart would.
    QString freshStore() {
        const QString path = m_dir.filePath(QStringLiteral("settings%1.ini").arg(++m_file));
        // The file is switched before load(), because the book reads from whichever file the store
        // is set to.
        LocalStore::instance().setFileName(path);
        PresetBook::getInstance()->load();
        return path;
    }
    // The two lines differ in address and switch, so mixing them up on the way to or from the file
    // would show. The averaging field is left unset.
    static ChartPreset sample(const QString& name) {
        ChartPreset p;
        p.name = name;
        p.hUnit = 12;
        p.centerFrequency = 573;
        p.vUnit = 0.2;
        p.vCenter = -1.5;
        p.showChannels = true;
        p.ip[0] = QStringLiteral("10.0.0.7");
        p.isTurnOn[0] = true;
        p.ip[1] = QStringLiteral("10.0.0.8");
        p.isTurnOn[1] = false;
        return p;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Saved presets come back after a restart with every field as saved, averaging only where it was.
    void roundTripAcrossRestart() {
        freshStore();
        PresetBook* book = PresetBook::getInstance();
        QVERIFY(book->names().isEmpty());
        ChartPreset a = sample(QStringLiteral("Node 4 upstream"));
        ChartPreset b = sample(QStringLiteral("Wide"));
        // Unlike a, this preset has averaging set, its first line off and an empty second address.
        // An empty address must come back as empty and must not make the entry count as damaged.
        b.hUnit = 24;
        b.averaging = 8;
        b.isTurnOn[0] = false;
        b.ip[1] = QString();
        QVERIFY(book->save(a));
        QVERIFY(book->save(b));
        // The file as another run finds it.
        book->load();
        QCOMPARE(book->names(), (QStringList{a.name, b.name}));
        QCOMPARE(*book->preset(a.name), a);
        QCOMPARE(*book->preset(b.name), b);
        // Averaging that was never set has to come back as unset, not as a number such as 0.
        QVERIFY(!book->preset(a.name)->averaging);
        QCOMPARE(book->ignoredOnLoad(), 0);
    }

    void saveRenameRemove() {
        freshStore();
        PresetBook* book = PresetBook::getInstance();
        QSignalSpy names(book, &PresetBook::namesChanged);
        // The ends are trimmed and inner runs of spaces become one, so "  one   two " is listed as
        // "one two".
        QVERIFY(book->save(sample(QStringLiteral("  one   two "))));
        QCOMPARE(book->names(), QStringList{QStringLiteral("one two")});
        // The same name replaces.
        ChartPreset again = sample(QStringLiteral("one two"));
        again.vUnit = 1;
        QVERIFY(book->save(again));
        QCOMPARE(book->names().size(), 1);
        QCOMPARE(book->preset(QStringLiteral("one two"))->vUnit, 1.0);
        QVERIFY(book->save(sample(QStringLiteral("three"))));
        QVERIFY(!book->rename(QStringLiteral("three"), QStringLiteral("one two"))); // taken
        QVERIFY(!book->rename(QStringLiteral("nope"), QStringLiteral("x")));
        QVERIFY(!book->rename(QStringLiteral("three"), QStringLiteral("   ")));
        QVERIFY(book->rename(QStringLiteral("three"), QStringLiteral("four")));
        // One character over the longest name allowed: the save is refused and the name is not cut
        // to fit.
        QVERIFY(!book->save(sample(QString(PresetBook::MAX_NAME_LENGTH + 1, QChar('x')))));
        QVERIFY(book->remove(QStringLiteral("one two")));
        QVERIFY(!book->remove(QStringLiteral("one two")));
        book->load();
        QCOMPARE(book->names(), QStringList{QStringLiteral("four")});
        QCOMPARE(book->preset(QStringLiteral("four"))->hUnit, 12.0);
        // Three saves, one rename and one removal succeed above, which makes five; load() may
        // signal too, so this is a lower bound.
        QVERIFY(names.count() >= 5);
    }

    // A stored preset of the wrong shape is left out; the ones beside it are kept, and the next save
    // writes only sound ones.
    void wrongShapeIgnoredOthersKept() {
        const QString path = freshStore();
        PresetBook* book = PresetBook::getInstance();
        // The order of these saves matters: entries are numbered from 1 in the file, so "bad name"
        // is 2 and "good 1 again" is 8, and the edits below go by those numbers.
        QVERIFY(book->save(sample(QStringLiteral("good 1"))));
        QVERIFY(book->save(sample(QStringLiteral("bad name"))));
        QVERIFY(book->save(sample(QStringLiteral("bad number"))));
        QVERIFY(book->save(sample(QStringLiteral("bad switch"))));
        QVERIFY(book->save(sample(QStringLiteral("no line B"))));
        QVERIFY(book->save(sample(QStringLiteral("bad averaging"))));
        QVERIFY(book->save(sample(QStringLiteral("good 2"))));
        QVERIFY(book->save(sample(QStringLiteral("good 1 again"))));
        {
            // Edited by hand, or written by another version.
            QSettings s(path, QSettings::IniFormat);
            s.beginGroup(Constants::PRESETS);
            s.remove(QStringLiteral("2/name"));
            s.setValue(QStringLiteral("3/hUnit"), QStringLiteral("wide"));
            s.setValue(QStringLiteral("4/modemAOn"), QStringLiteral("maybe"));
            s.remove(QStringLiteral("5/modemBIP"));
            // Qt converts the text "nan" to a double without an error, so asking whether the text
            // is a number is not enough to catch this one.
            s.setValue(QStringLiteral("6/averaging"), QStringLiteral("nan"));
            s.setValue(QStringLiteral("8/name"), QStringLiteral("good 1")); // a name given twice
            s.endGroup();
            s.sync();
        }
        // The file was edited behind the store, so the store is pointed at it again before the
        // book loads.
        LocalStore::instance().setFileName(path);
        book->load();
        QCOMPARE(book->names(), (QStringList{QStringLiteral("good 1"), QStringLiteral("good 2")}));
        // Entries 2, 3, 4, 5, 6 and 8 are dropped. Of the two now called "good 1", the earlier one
        // keeps the name.
        QCOMPARE(book->ignoredOnLoad(), 6);
        QCOMPARE(*book->preset(QStringLiteral("good 2")), sample(QStringLiteral("good 2")));
        QVERIFY(book->save(sample(QStringLiteral("good 3"))));
        book->load();
        QCOMPARE(book->names().size(), 3);
        // The save wrote the list anew from the three sound presets; had the damaged entries
        // stayed in the file, they would be counted here again.
        QCOMPARE(book->ignoredOnLoad(), 0);
    }

    // A "presets" key that is no list at all is ignored like any value of the wrong type.
    void notAList() {
        const QString path = freshStore();
        LocalStore::instance().setValue(Constants::PRESETS, QStringLiteral("hello"));
        PresetBook::getInstance()->load();
        QVERIFY(PresetBook::getInstance()->names().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstPresetBook)
#include "tst_presetbook.moc"
