/*
 * Checks how typed level limits are parsed, refused and stored, by driving one LevelLimits object
 * and then loading a second one that stands in for the next run. The two share nothing but the
 * LocalStore singleton, which init() points at an ini file in a temporary folder before each test
 * and each data row. A table gives the typed texts, the expected error and the texts shown
 * afterwards; the last test covers clearing and a damaged record.
 */
#include "model/LevelLimits.h"
#include "storage/LocalStore.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Limits as typed in the panel, remembered in the settings store.
class TestLevelLimits : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void init() {
        QStandardPaths::setTestModeEnabled(true);
        // Removed before the store is pointed at the path, so that nothing the previous row saved
        // is there to be read.
        QFile::remove(m_dir.filePath("store.ini"));
        storage::LocalStore::instance().setFileName(m_dir.filePath("store.ini"));
    }

    void apply_data() {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("maxTilt");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("shown"); // the three texts after
        QTest::newRow("all three") << "-5"
                                   << "15"
                                   << "6"
                                   << "" << QStringList{"-5.0", "15.0", "6.0"};
        QTest::newRow("lower only") << "0"
                                    << ""
                                    << " "
                                    << "" << QStringList{"0.0", "", ""};
        // The text holds U+2212 instead of the ASCII hyphen, and a decimal comma. Both are
        // understood, and the text shown back is plain "-2.5".
        QTest::newRow("comma and minus sign") << QString::fromUtf8("−2,5") << ""
                                              << ""
                                              << "" << QStringList{"-2.5", "", ""};
        // Rows with an error expect 1.0, 2.0 and 3.0, the limits apply() sets first: a refused
        // entry changes none of the three, not even those typed as empty.
        QTest::newRow("not a number")
            << "low"
            << ""
            << ""
            << "The lowest level is not a number." << QStringList{"1.0", "2.0", "3.0"};
        // 1e999 is written like a number but is beyond the range of a double (about 1.8e308), so
        // it is refused and not taken as infinity.
        QTest::newRow("upper not a number")
            << ""
            << "1e999"
            << ""
            << "The highest level is not a number." << QStringList{"1.0", "2.0", "3.0"};
        QTest::newRow("lower above upper")
            << "5"
            << "4"
            << ""
            << "The lowest level is above the highest." << QStringList{"1.0", "2.0", "3.0"};
        QTest::newRow("negative tilt")
            << ""
            << ""
            << "-1"
            << "The largest tilt is a size in dB, not below 0." << QStringList{"1.0", "2.0", "3.0"};
    }

    void apply() {
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(QString, maxTilt);
        QFETCH(QString, error);
        QFETCH(QStringList, shown);
        LevelLimits limits;
        // Known limits go in first, so a refused row has something to keep and an empty text has
        // something to clear: in "lower only" the 2 and 3 must go.
        QCOMPARE(limits.apply("1", "2", "3"), QString());
        QCOMPARE(limits.apply(lower, upper, maxTilt), error);
        QCOMPARE((QStringList{limits.lowerText(), limits.upperText(), limits.maxTiltText()}), shown);
        // What another run reads back.
        LevelLimits next;
        next.load();
        QCOMPARE((QStringList{next.lowerText(), next.upperText(), next.maxTiltText()}), shown);
        QCOMPARE(next.limits(), limits.limits());
    }

    void clearedAndBadStore() {
        LevelLimits limits;
        QSignalSpy changed(&limits, &LevelLimits::limitsChanged);
        QCOMPARE(limits.apply("0", "", "5"), QString());
        QVERIFY(limits.active());
        QCOMPARE(changed.count(), 1);
        limits.clear();
        QVERIFY(!limits.active());
        LevelLimits next;
        next.load();
        QVERIFY(!next.active());
        // Clearing has to take the record out of the store, not just empty the limits in memory.
        QVERIFY(!storage::LocalStore::instance().contains("channelLimits"));

        // A stored value of the wrong type counts as not set; the others stay.
        storage::LocalStore::instance().setRecord("channelLimits", {{"lower", "deep"}, {"upper", 12.5}});
        // This object held no limits after its last load, so the 12.5 can only come from the
        // record just written.
        next.load();
        QVERIFY(!next.limits().lower);
        QCOMPARE(next.upperText(), QStringLiteral("12.5"));
    }
};

QTEST_GUILESS_MAIN(TestLevelLimits)
#include "tst_levellimits.moc"
