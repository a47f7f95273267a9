/*
 * Checks the lookup of texts by bundle and key, the filling of $0, $1 and so on from a list or
 * from separate arguments, and the results for unknown names. It also checks that two utility
 * classes throw when constructed.
 */
#include "utils/ResourceUtils.h"
#include "utils/UidGenerator.h"

#include <QTest>

class TstResourceUtils : public QObject {
    Q_OBJECT

private slots:
    void fillsPlaceholders_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both values") << "count" << QVariantList{3, 7} << "3 of 7";
        // A placeholder without a value stays in the text as it is.
        QTest::newRow("one value") << "count" << QVariantList{3} << "3 of $1";
        QTest::newRow("no values") << "count" << QVariantList{} << "$0 of $1";
        // Only one digit is read after the $, so $10 gives the second value "b" followed by "0",
        // and the eleventh value "k" goes unused.
        QTest::newRow("$10 read as $1 then 0")
            << "many" << QVariantList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}
            << "abcdefghijb0";
        QTest::newRow("escapes and continuation")
            << "spaced key name" << QVariantList{}
            << QString::fromUtf8("value with \u00e9 and a continued tail");
    }
    void fillsPlaceholders() {
        QFETCH(QString, key);
        QFETCH(QVariantList, values);
        QFETCH(QString, expected);
        QCOMPARE(ResourceUtils::getMessageSubsituteValues("TestMessages", key, values), expected);
    }

    void variadicFormAndMissingKeys() {
        QCOMPARE(ResourceUtils::getMessage("TestMessages", "count", 3, 7), QString("3 of 7"));
        // An unknown key or bundle gives a null string, not just an empty one; messageOrKey()
        // returns the key instead.
        QVERIFY(ResourceUtils::getMessage("TestMessages", "absent", 1).isNull());
        QVERIFY(ResourceUtils::getMessage("NoSuchBundle", "count").isNull());
        QCOMPARE(ResourceUtils::messageOrKey("SystemMessages", "Some.Unknown.Code"),
                 QString("Some.Unknown.Code"));
        QVERIFY(!ResourceUtils::getMessage("SystemMessages", "Application.SpectrumAnalyzer.LockUnavailable")
                     .isEmpty());
    }

    void utilityClassesRefuseConstruction() {
        QVERIFY_THROWS_EXCEPTION(std::logic_error, ResourceUtils());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, UidGenerator());
        // The macro above checks only the type of the exception, so a second construction is
        // needed to read its message. This block would pass if nothing were thrown, which the
        // check above rules out.
        try {
            UidGenerator g;
        } catch (const std::logic_error& e) {
            QCOMPARE(QString(e.what()), QString("Utility class -- do not instantiate."));
        }
    }
};

QTEST_GUILESS_MAIN(TstResourceUtils)
#include "tst_resourceutils.moc"
