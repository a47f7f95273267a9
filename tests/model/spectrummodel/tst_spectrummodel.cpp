/*
 * Tests the SpectrumModel singleton against a real settings file and a real keychain: its
 * defaults, loading, damaged values, old plain-text passwords and writing a sign-in. The file and
 * the keychain are emptied before each test, but the model lives through the whole run, so what
 * one test leaves in its properties is what the next one starts with. Values from the file are
 * there when a load returns, while the password arrives later from the keychain, so tests retry
 * their check or wait for a keychain request of their own.
 */
#include "KeychainWaits.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"
#include "storage/SecretStore.h"
#include "vo/SpectrumAnalysisProfile.h"

#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <optional>

using storage::LocalStore;
using storage::SecretStore;

using testsupport::answerOf;
using testsupport::readSecret;
using testsupport::removeSecret;

namespace {
// Stores a password in the keychain and waits for its answer, bounded in time.
SecretStore::Outcome writeSecret(const char* secret) {
    // Static, so the lambda can use it without a capture and the text still exists if the wait
    // ends before the write does.
    static QString text;
    text = QString::fromUtf8(secret);
    return answerOf([](QObject* c, SecretStore::Done d) {
        SpectrumModel::secretStore().write(SpectrumModel::PASSWORD_KEY, text, c, std::move(d));
    });
}
} // namespace

class TstSpectrumModel : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    SpectrumModel* m = nullptr;

    QString iniPath() const { return m_dir.filePath("settings.ini"); }
    // Reads the file itself, past the store, to show what is really on disk. A file that cannot be
    // opened reads as an empty text.
    QString iniText() const {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase() {
        // Comes before getInstance(), so that any standard path the model looks up while it is
        // created is already the test one.
        QStandardPaths::setTestModeEnabled(true);
        m = SpectrumModel::getInstance();
        // Removing serves as the probe because it answers Ok even when nothing is stored, which
        // init() relies on too. It also clears what an earlier run left behind.
        const auto probe = removeSecret();
        // When initTestCase() fails, Qt Test runs none of the test functions, so a keychain that
        // does not answer gives one clear message.
        if (probe != SecretStore::Outcome::Ok)
            QFAIL("No Secret Service: run the tests through scripts/test.sh (or scripts/with-keyring.sh).");
    }

    void init() {
        // Deleted before the store is set to the path, so that the store opens on no file at all.
        QFile::remove(iniPath());
        LocalStore::instance().setFileName(iniPath());
        QCOMPARE(removeSecret(), SecretStore::Outcome::Ok);
    }

    // These defaults can be read only while nothing has changed the model. Qt Test runs the slots
    // in the order they are declared, so this test has to stay ahead of those that set properties.
    void defaultsTitlesAndSingleInstance() {
        QCOMPARE(SpectrumModel::getInstance(), m);
        QCOMPARE(m->hUnit(), 6.0);
        QCOMPARE(m->vUnit(), 0.5);
        QCOMPARE(m->vCenter(), 2.0);
        QCOMPARE(m->centerFrequency(), 603.0);
        QCOMPARE(m->refreshTime(), 1000.0);
        QCOMPARE(m->displayMode(), QString("live"));
        QVERIFY(!m->isLogin());
        QCOMPARE(m->modemAOption()->modemName(), QString("modemA"));
        QCOMPARE(m->modemBOption()->lineIdx(), 1);
        QVERIFY(m->lineDP(0)->empty() && m->lineDP(1)->empty() && m->lineDP(0) != m->lineDP(1));
        const QVariantMap expected{{"hUnit", "H. Unit"},
                                   {"centerFrequency", "H. Center"},
                                   {"vUnit", "V. Unit"},
                                   {"vCenter", "V. Center"},
                                   {"refreshTime", "Refresh Time"}};
        QCOMPARE(m->itemTitles(), expected);
        try {
            // With a CreationKey the constructor can be called from here, so it is the
            // constructor's own check that stops a second model, by throwing.
            SpectrumModel second{SpectrumModel::CreationKey{}};
            QFAIL("a second model was made");
        } catch (const std::logic_error& e) {
            QCOMPARE(QString(e.what()), QString("Only one SpectrumModel instance should be instantiated"));
        }
        // The failed attempt must not have disturbed the instance that getInstance() hands out.
        QCOMPARE(SpectrumModel::getInstance(), m);
    }

    void profileClampsEachBound_data() {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("expectedMin");
        QTest::addColumn<int>("expectedMax");
        // The lowest minimum is 50 and the highest maximum 990, so 47 becomes 50 here and 999
        // becomes 990 in the next row. In the last row 900 and 60 both lie within the range and
        // pass as they are: their order is not checked.
        QTest::newRow("low end") << 47 << 67 << 50 << 67;
        QTest::newRow("high end") << 873 << 999 << 873 << 990;
        QTest::newRow("inside") << 50 << 990 << 50 << 990;
        QTest::newRow("inverted is kept") << 900 << 60 << 900 << 60;
    }
    void profileClampsEachBound() {
        QFETCH(int, min);
        QFETCH(int, max);
        const SpectrumAnalysisProfile p(min, max, 6, 120);
        QTEST(p.minimumFrequency, "expectedMin");
        QTEST(p.maximumFrequency, "expectedMax");
        QCOMPARE(p.segmentFrequencySpan, 6);
        QCOMPARE(p.binsPerSegment, 120);
    }

    void runningIpFollowsTheSwitch() {
        ModemOptionsVO a(ModemOptionsVO::MODEM_A), b(ModemOptionsVO::MODEM_B), other("other");
        QCOMPARE(other.lineIdx(), 0);
        a.setIp("10.0.0.1");
        b.setIp("10.0.0.2");
        // A line that is off reports an empty address whatever address it holds, which is why the
        // two options compare equal below although their addresses differ.
        QCOMPARE(a.runningIP(), QString(""));
        QCOMPARE(a.runningIP(), b.runningIP());
        a.setIsTurnOn(true);
        QCOMPARE(a.runningIP(), QString("10.0.0.1"));
        a.setIsTurnOn(false);
        QCOMPARE(a.runningIP(), QString(""));
    }

    // A home screen sets fresh line options at every set-up: the replaced ones must not pile up, and
    // an option someone else owns is left to its owner.
    void replacedLineOptionsAreReleased() {
        // The first option is made without a parent and the second with the model as its parent.
        // The model has to adopt the one and release both kinds when they are replaced.
        for (int i = 0; i < 50; ++i) {
            m->setModemAOption(new ModemOptionsVO(ModemOptionsVO::MODEM_A));
            m->setModemBOption(new ModemOptionsVO(ModemOptionsVO::MODEM_B, m));
        }
        QCOMPARE(m->modemAOption()->parent(), m);
        // Deferred deletions wait for an event loop, and none is running here, so they are
        // delivered by hand before counting. Of the 100 options made, one for each line may
        // remain.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m->findChildren<ModemOptionsVO*>(Qt::FindDirectChildrenOnly).size(), 2);

        QObject owner;
        // A QPointer becomes null when its object is deleted, which the check at the end relies
        // on; a plain pointer would dangle instead.
        QPointer<ModemOptionsVO> foreign = new ModemOptionsVO(ModemOptionsVO::MODEM_A, &owner);
        m->setModemAOption(foreign);
        // The same object set again, or set on both lines' slots in turn, stays alive while in use.
        m->setModemAOption(foreign);
        m->setModemAOption(new ModemOptionsVO(ModemOptionsVO::MODEM_A));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(foreign);
        // Being put in the model's slot and then replaced has neither deleted the option nor moved
        // it to another parent.
        QCOMPARE(foreign->parent(), &owner);
    }

    void loadFromEmptyStorageOnlyEmptiesHost() {
        m->setHost("h");
        m->setPort("8080");
        m->setUserName("u");
        m->setPassword("p");
        m->setIsHttps(true);
        m->setPastModemIP({QVariantMap{{"modemIP", "1.2.3.4"}}});
        m->setLocalSOtoModel();
        QCOMPARE(m->host(), QString(""));
        QCOMPARE(m->port(), QString("8080"));
        QCOMPARE(m->userName(), QString("u"));
        // With no sign-in record stored, the password is still there when the load returns. A
        // record with an empty user name clears it instead, as passwordNotRememberedIsCleared()
        // shows.
        QCOMPARE(m->password(), QString("p"));
        QVERIFY(m->isHttps());
        QCOMPARE(m->pastModemIP().size(), 1);
    }

    void loadFromFilledStorage() {
        auto& s = LocalStore::instance();
        s.setValue("host", "analyzer.example");
        s.setValue("port", "8443");
        s.setValue("isHttps", true);
        s.setRecord("loginObject", {{"userName", "tech"}});
        s.setRecords("pastModemIP", {{{"modemIP", "10.1.1.1"}}, {{"modemIP", "10.1.1.2"}}});
        s.setValue("hCenter", 609);
        s.setValue("vUnit", 1.5);
        QCOMPARE(writeSecret("s3cret"), SecretStore::Outcome::Ok);
        // The opposite of the stored value, so the true seen afterwards can only come from the
        // load.
        m->setIsHttps(false);
        // Loads the chart values along with the sign-in ones. The key and the property can differ
        // in name: hCenter is read into centerFrequency.
        m->setLocalSOtoModelWithChartSettings();
        QCOMPARE(m->host(), QString("analyzer.example"));
        QCOMPARE(m->port(), QString("8443"));
        QVERIFY(m->isHttps());
        QCOMPARE(m->userName(), QString("tech"));
        // This check is retried because the password comes from the keychain, after the load has
        // returned.
        QTRY_COMPARE(m->password(), QString("s3cret"));
        QCOMPARE(m->pastModemIP(),
                 (QVariantList{QVariantMap{{"modemIP", "10.1.1.1"}}, QVariantMap{{"modemIP", "10.1.1.2"}}}));
        QCOMPARE(m->centerFrequency(), 609.0);
        QCOMPARE(m->vUnit(), 1.5);
        QVERIFY(!iniText().contains("s3cret"));
        // Puts back the defaults for the tests that follow on the same model.
        m->setCenterFrequency(603);
        m->setVUnit(0.5);
    }

    void legacyPasswordMovesToTheKeychain() {
        // The password lies in the settings file in plain text. The load has to use it, hand it to
        // the keychain and write the record back without it.
        LocalStore::instance().setRecord("loginObject", {{"userName", "tech"}, {"password", "old-secret"}});
        m->setPassword("");
        m->setLocalSOtoModel();
        QTRY_COMPARE(m->password(), QString("old-secret"));
        const auto stored = readSecret();
        QCOMPARE(int(stored.outcome), int(SecretStore::Outcome::Ok));
        QCOMPARE(stored.secret, QString("old-secret"));
        QVERIFY(!iniText().contains("old-secret"));
        // Only the password leaves the record; the user name beside it stays.
        QCOMPARE(LocalStore::instance().record("loginObject")->value("userName").toString(), QString("tech"));
    }

    // Even when the keychain already holds a password, no plain-text copy stays in the settings file,
    // and the keychain's own password is the one used.
    void legacyPasswordIsDroppedWhenTheKeychainHoldsOne() {
        QCOMPARE(writeSecret("keychain-secret"), SecretStore::Outcome::Ok);
        LocalStore::instance().setRecord("loginObject", {{"userName", "tech"}, {"password", "old-secret"}});
        m->setPassword("");
        m->setLocalSOtoModel();
        QTRY_COMPARE(m->password(), QString("keychain-secret"));
        // Retried, since the file may be rewritten only after the password has reached the model.
        QTRY_VERIFY(!iniText().contains("old-secret"));
        QCOMPARE(LocalStore::instance().record("loginObject")->value("userName").toString(), QString("tech"));
        // The old password must not have replaced the one the keychain already held.
        QCOMPARE(readSecret().secret, QString("keychain-secret"));
    }

    // The keychain answers later: what the user typed meanwhile, or what a newer load brought, is
    // not overwritten by an older answer.
    void lateKeychainAnswerDoesNotOverwrite() {
        QCOMPARE(writeSecret("stored"), SecretStore::Outcome::Ok);
        LocalStore::instance().setRecord("loginObject", {{"userName", "tech"}});
        m->setPassword("");
        m->setLocalSOtoModel();
        // Typed after the load has asked the keychain and before its answer is delivered, so that
        // answer is out of date when it comes.
        m->setPassword("typed now");
        QCOMPARE(readSecret().secret, QString("stored")); // the load's answer has come by now
        QCOMPARE(m->password(), QString("typed now"));

        m->setPassword("");
        m->setLocalSOtoModel();
        // Two loads in a row make the first answer an old one. Dropping it must not lose the
        // password, which still has to arrive through the second.
        m->setLocalSOtoModel();
        QTRY_COMPARE(m->password(), QString("stored"));
    }

    void passwordNotRememberedIsCleared() {
        // The record exists but names no user, and init() has emptied the keychain, so there is
        // nothing to replace the typed password with.
        LocalStore::instance().setRecord("loginObject", {{"userName", ""}});
        m->setPassword("typed earlier");
        m->setLocalSOtoModel();
        QTRY_COMPARE(m->password(), QString(""));
        // A keychain that holds no password is an ordinary case and gives the user no notice.
        QVERIFY(m->credentialStoreNotice().isEmpty());
    }

    void valuesOfUnexpectedTypeAreIgnored() {
        {
            // Kept in a scope of its own, because QSettings writes its changes out at the latest
            // when it is destroyed, and that has to happen before the load.
            QSettings raw(iniPath(), QSettings::IniFormat);
            raw.setValue("port", QPoint(1, 2));
            raw.setValue("isHttps", "maybe");
            raw.setValue("hUnit", "wide");
            raw.setValue("host/nested", "x"); // a group where a text belongs
            raw.setValue("pastModemIP", "not a list");
        }
        m->setPort("80");
        m->setIsHttps(true);
        m->setHUnit(6);
        m->setPastModemIP({QVariantMap{{"modemIP", "1.1.1.1"}}});
        m->setLocalSOtoModelWithChartSettings();
        QCOMPARE(m->port(), QString("80"));
        QVERIFY(m->isHttps());
        QCOMPARE(m->hUnit(), 6.0);
        // The host is the exception here: with no usable value stored it becomes empty, while the
        // other properties keep what the model held.
        QCOMPARE(m->host(), QString(""));
        QCOMPARE(m->pastModemIP().size(), 1);
    }

    // The amplitude unit: dBmV at first, each choice remembered and loaded by the next home screen,
    // "none" an empty label; an index outside the choices changes nothing.
    void amplitudeUnitIsRemembered() {
        QCOMPARE(m->amplitudeUnit(), QString("dBmV"));
        QCOMPARE(m->amplitudeUnitIndex(), 0);
        QCOMPARE(SpectrumModel::amplitudeUnitChoices(),
                 (QStringList{"dBmV", QString::fromUtf8("dB\xC2\xB5V"), "dBm", "dB", "none"}));
        QSignalSpy changed(m, &SpectrumModel::amplitudeUnitChanged);
        m->chooseAmplitudeUnit(1);
        QCOMPARE(m->amplitudeUnit(), QString::fromUtf8("dB\xC2\xB5V"));
        QCOMPARE(changed.count(), 1);
        m->chooseAmplitudeUnit(4);
        QCOMPARE(m->amplitudeUnit(), QString());
        QCOMPARE(m->amplitudeUnitIndex(), 4);
        // The file gets the word "none" although the label is empty, so the choice can be told
        // from a key with nothing in it.
        QCOMPARE(LocalStore::instance().text("amplitudeUnit"), std::optional<QString>("none"));
        // The choices run from 0 to 4, so 5 and -1 are the nearest indexes outside on either side.
        m->chooseAmplitudeUnit(5);
        m->chooseAmplitudeUnit(-1);
        QCOMPARE(m->amplitudeUnitIndex(), 4);
        m->chooseAmplitudeUnit(2);
        QCOMPARE(m->amplitudeUnit(), QString("dBm"));
        // One signal each for the choices 1, 4 and 2, and none for the two that were refused.
        QCOMPARE(changed.count(), 3);
        // What a later run loads.
        LocalStore::instance().setValue("amplitudeUnit", QString("dB"));
        m->setLocalSOtoModelWithChartSettings();
        QCOMPARE(m->amplitudeUnit(), QString("dB"));
        // The amplitude rows of wrongKindOfValueKeepsTheModelsValue() expect dBmV and that test
        // does not set it, so the default must be put back here.
        m->chooseAmplitudeUnit(0);
    }

    // A hand-edited or damaged file: each value that is not of its key's kind keeps what the model
    // holds, and the rest of the file still loads.
    void wrongKindOfValueKeepsTheModelsValue_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("kept");
        QTest::newRow("secure as a number") << QByteArray("isHttps=1\n") << "isHttps" << QVariant(true);
        // An unquoted comma in an ini file makes QSettings read the value as a list of strings,
        // here "true" and "false". The other list rows work the same way.
        QTest::newRow("secure as a list")
            << QByteArray("isHttps=true, false\n") << "isHttps" << QVariant(true);
        QTest::newRow("port as a list") << QByteArray("port=80, 81\n") << "port" << QVariant("8080");
        // The section header turns port into a group: the file then holds port/x and no value
        // under port itself.
        QTest::newRow("port as a group") << QByteArray("[port]\nx=1\n") << "port" << QVariant("8080");
        QTest::newRow("sign-in record as a text")
            << QByteArray("loginObject=tech\n") << "userName" << QVariant("kept");
        QTest::newRow("user name as a list")
            << QByteArray("[loginObject]\nuserName=a, b\n") << "userName" << QVariant("kept");
        QTest::newRow("user name as a point")
            << QByteArray("[loginObject]\nuserName=@Point(1 2)\n") << "userName" << QVariant("kept");
        QTest::newRow("centre as a text")
            << QByteArray("hCenter=middle\n") << "centerFrequency" << QVariant(603.0);
        // Qt converts "nan" and "inf" to doubles without an error, so these two rows need a check
        // that the number is finite as well.
        QTest::newRow("centre not a number")
            << QByteArray("hCenter=nan\n") << "centerFrequency" << QVariant(603.0);
        QTest::newRow("centre infinite")
            << QByteArray("hCenter=inf\n") << "centerFrequency" << QVariant(603.0);
        QTest::newRow("vertical unit as a list") << QByteArray("vUnit=1, 2\n") << "vUnit" << QVariant(0.5);
        // The key is present with an empty text, which must not be taken as 0.
        QTest::newRow("vertical centre empty") << QByteArray("vCenter=\n") << "vCenter" << QVariant(2.0);
        QTest::newRow("amplitude unit not offered")
            << QByteArray("amplitudeUnit=volts\n") << "amplitudeUnit" << QVariant("dBmV");
        QTest::newRow("amplitude unit as a list")
            << QByteArray("amplitudeUnit=dBm, dB\n") << "amplitudeUnit" << QVariant("dBmV");
        // QSettings keeps the length of an array under "size". Without it the entry is not read,
        // although it is there, and the model's list stays.
        QTest::newRow("address list as a group without size")
            << QByteArray("[pastModemIP]\n1\\modemIP=10.0.0.9\n") << "pastModemIP"
            << QVariant(QVariantList{QVariantMap{{"modemIP", "1.1.1.1"}}});
    }
    void wrongKindOfValueKeepsTheModelsValue() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, property);
        QFETCH(QVariant, kept);
        {
            QFile file(iniPath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // A sound key beside the damaged one: the load goes on past the damage.
            file.write("host=analyzer.example\n" + ini);
        }
        LocalStore::instance().setFileName(iniPath());
        // The model still holds what the previous row left, so the properties named in the table
        // are set to their "kept" values first. The amplitude unit is not among them and has to be
        // at its default already.
        m->setIsHttps(true);
        m->setPort("8080");
        m->setUserName("kept");
        m->setCenterFrequency(603);
        m->setVUnit(0.5);
        m->setVCenter(2);
        m->setPastModemIP({QVariantMap{{"modemIP", "1.1.1.1"}}});
        m->setLocalSOtoModelWithChartSettings();
        QCOMPARE(m->host(), QString("analyzer.example"));
        // Looking the property up by name lets one body serve all rows. A misspelt name would give
        // an invalid QVariant and fail the comparison.
        QCOMPARE(m->property(property.toLatin1()), kept);
    }

    // A NUL character inside a stored text would cut it short wherever it is handled as a C string
    // (an address "10.0.0.1\0.evil" read as "10.0.0.1"): the value is refused whole, and the form's
    // notice names its key.
    void nulInAStoredValueIsRefusedWhole_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("kept");
        QTest::addColumn<QString>("notice");
        const QString one =
            QStringLiteral("Not used: the stored value of \u201c%1\u201d holds a NUL character.");
        // The NUL is appended as a single character, because a QByteArray made from a literal ends
        // at the first NUL in it.
        QTest::newRow("port, raw byte") << QByteArray("port=80") + '\0' + "80\n"
                                        << "port" << QVariant("8080") << one.arg("port");
        // QSettings reads a backslash followed by octal digits as one character, so "\0" becomes a
        // NUL. The space ends the number here, as the "r" and the dot do in the next two rows.
        QTest::newRow("port, escaped")
            << QByteArray("port=80\\0 1\n") << "port" << QVariant("8080") << one.arg("port");
        QTest::newRow("user name") << QByteArray("[loginObject]\nuserName=tech\\0root\n") << "userName"
                                   << QVariant("kept") << one.arg("loginObject/userName");
        // Refusal goes entry by entry: the first address is kept and only the second is left out.
        // The notice gives its full key, with entries counted from 1.
        QTest::newRow("a recent address")
            << QByteArray("[pastModemIP]\n1\\modemIP=10.0.0.9\n2\\modemIP=10.0.0.1\\0.7\nsize=2\n")
            << "pastModemIP" << QVariant(QVariantList{QVariantMap{{"modemIP", "10.0.0.9"}}})
            << one.arg("pastModemIP/2/modemIP");
        // Two refused values share one sentence in the plural. Keys under [General] are top-level
        // keys to QSettings, so vUnit is named without a group.
        QTest::newRow("two of them")
            << QByteArray("port=1\\0\n[General]\nvUnit=1\\0\n") << "vUnit" << QVariant(0.5)
            << QStringLiteral("Not used: the stored values of \u201cport\u201d, \u201cvUnit\u201d hold a NUL "
                              "character.");
    }
    void nulInAStoredValueIsRefusedWhole() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, property);
        QFETCH(QVariant, kept);
        QFETCH(QString, notice);
        {
            QFile file(iniPath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("host=analyzer.example\n" + ini);
        }
        LocalStore::instance().setFileName(iniPath());
        m->setPort("8080");
        m->setUserName("kept");
        m->setVUnit(0.5);
        m->setPastModemIP({QVariantMap{{"modemIP", "1.1.1.1"}}});
        m->setLocalSOtoModelWithChartSettings();
        QCOMPARE(m->host(), QString("analyzer.example"));
        QCOMPARE(m->property(property.toLatin1()), kept);
        QCOMPARE(m->storedSettingsNotice(), notice);
        // Written again, the value is sound: the notice goes with the next load.
        LocalStore::instance().remove("port");
        LocalStore::instance().remove("vUnit");
        LocalStore::instance().remove("loginObject");
        LocalStore::instance().remove("pastModemIP");
        m->setLocalSOtoModelWithChartSettings();
        // The notice speaks of the latest load only. With the damaged keys gone there is nothing
        // to report, and the earlier text must not linger.
        QCOMPARE(m->storedSettingsNotice(), QString());
    }

    // The keys of one sign-in reach the file in one write, remembered or blanked; the password is
    // never among them.
    void oneSignInIsWrittenOnce_data() {
        QTest::addColumn<bool>("remember");
        QTest::newRow("remembered") << true;
        QTest::newRow("not remembered") << false;
    }
    void oneSignInIsWrittenOnce() {
        QFETCH(bool, remember);
        auto& store = LocalStore::instance();
        m->setHost("analyzer.example");
        m->setPort("8443");
        m->setIsHttps(true);
        m->setUserName("tech");
        m->setPassword("pa55word");
        // The store is shared by all tests and has flushed before, so only the difference in the
        // count says something about this sign-in.
        const quint64 before = store.flushCount();
        m->writeStoredSettings(remember);
        QCOMPARE(store.flushCount() - before, quint64(1));
        const QString text = iniText();
        QCOMPARE(text.contains("analyzer.example"), remember);
        QCOMPARE(text.contains("8443"), remember);
        QCOMPARE(text.contains("tech"), remember);
        // Without remembering, isHttps is written as false although the model holds true: it is
        // blanked like the other keys, not left as it was.
        QVERIFY(text.contains(remember ? "isHttps=true" : "isHttps=false"));
        QVERIFY(!text.contains("pa55word"));
        // The password goes to the keychain, and only when it is to be remembered; otherwise the
        // secret read back is empty.
        const auto secret = readSecret();
        QCOMPARE(secret.secret, remember ? QString("pa55word") : QString());
    }

    // A legacy password the file holds in a form that is no text still leaves the file.
    void legacyPasswordOfAnotherKindIsDropped() {
        {
            QFile file(iniPath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The comma makes the password a list of two strings, so there is no single text to
            // hand to the keychain. The load must still remove it and keep the user name.
            file.write("[loginObject]\nuserName=tech\npassword=old, secret\n");
        }
        LocalStore::instance().setFileName(iniPath());
        m->setLocalSOtoModel();
        QTRY_VERIFY(!iniText().contains("secret"));
        QCOMPARE(LocalStore::instance().record("loginObject")->value("userName").toString(), QString("tech"));
    }

    void recentAddressesDeclaringMoreThanTheFileHolds() {
        // A damaged file: two billion entries declared, one present. Loading reads what is there.
        {
            QFile file(iniPath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("[pastModemIP]\nsize=2000000000\n1\\modemIP=10.9.8.7\n");
        }
        storage::LocalStore::instance().setFileName(iniPath());
        m->setLocalSOtoModel();
        // The result has to follow the entries that exist and not the declared size, which would
        // mean two billion steps and as many empty addresses.
        QCOMPARE(m->pastModemIP().size(), 1);
        QCOMPARE(m->pastModemIP().at(0).toMap().value("modemIP").toString(), QString("10.9.8.7"));
    }

    void averagingAndWaterfallAreRemembered() {
        // Off by default; an offered choice is kept and comes back with the home screen's load.
        QCOMPARE(m->averageSweeps(), 0);
        QVERIFY(!m->showWaterfall());
        // The choose methods change the model and store the choice, while the set methods below
        // change the model alone. Setting everything back after choosing leaves the store as the
        // only place the load can get 8, true and 1 from.
        m->chooseAverageSweeps(8);
        m->chooseShowWaterfall(true);
        m->chooseWaterfallLine(1);
        m->setAverageSweeps(0);
        m->setShowWaterfall(false);
        m->setWaterfallLine(0);
        m->setLocalSOtoModelWithChartSettings();
        QCOMPARE(m->averageSweeps(), 8);
        QVERIFY(m->showWaterfall());
        QCOMPARE(m->waterfallLine(), 1);
        // What the panel does not offer is refused, and a stored value it does not offer is not used.
        m->chooseAverageSweeps(5);
        m->chooseWaterfallLine(2);
        QCOMPARE(m->averageSweeps(), 8);
        QCOMPARE(m->waterfallLine(), 1);
        LocalStore::instance().setValue("averageSweeps", 3);
        LocalStore::instance().setValue("waterfallLine", 7);
        // Set to 0 so that the outcomes can be told apart: using the stored value would give 3,
        // and leaving the model alone gives 0. The line stays at 1, as the stored 7 is refused
        // too.
        m->setAverageSweeps(0);
        m->setLocalSOtoModelWithChartSettings();
        QCOMPARE(m->averageSweeps(), 0);
        QCOMPARE(m->waterfallLine(), 1);
        // Choosing, instead of just setting, puts the starting values back in the store as well as
        // in the model.
        m->chooseAverageSweeps(0);
        m->chooseShowWaterfall(false);
        m->chooseWaterfallLine(0);
    }
};

QTEST_GUILESS_MAIN(TstSpectrumModel)
#include "tst_spectrummodel.moc"
