// The sign-in form on a device without a keychain: it says at once that the password cannot be
// remembered, on the first run too (nothing stored yet), not only after a first sign-in.
#include "Ambrelix.h"
#include "components/actionContent/ServerSettingCompV.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// No session bus, so no Secret Service: set before anything in the process talks to D-Bus.
const bool noKeychain = [] {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ambrelix-test-bus");
    return true;
}();
} // namespace

class TstKeychainNotice : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void noticeShowsWhenTheFormIsShown() {
        QVERIFY(noKeychain);
        QStandardPaths::setTestModeEnabled(true);
        storage::LocalStore::instance().setFileName(m_dir.filePath("settings.ini"));
        Ambrelix app;
        QVERIFY(app.start());
        auto* window = qobject_cast<QQuickWindow*>(app.engine().rootObjects().value(0));
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        ServerSettingCompV* form = nullptr;
        QTRY_VERIFY((form = window->findChild<ServerSettingCompV*>("serverSettings")) && form->window());
        auto* notice = form->findChild<QQuickItem*>("credentialNotice");
        QVERIFY(notice);
        const QString expected = QStringLiteral(
            "The password cannot be remembered on this device: the keychain is not available.");
        QTRY_COMPARE_WITH_TIMEOUT(notice->property("text").toString(), expected, 15000);
        QVERIFY(notice->isVisible());
        QCOMPARE(SpectrumModel::getInstance()->credentialStoreNotice(), expected);
    }
};

QTEST_MAIN(TstKeychainNotice)
#include "tst_keychainnotice.moc"
