/*
 * Checks the rule that sorts a device into phone or tablet, then starts the whole application and
 * inspects its sign-in screen. The rule is tested from tables: a slot ending in _data fills the
 * rows, and the slot of the same name fetches them and calls LoginView directly. The application
 * tests first point the local store at a file in a temporary directory, then start an Ambrelix
 * object and take its root window from the QML engine. From that window they reach the view stack,
 * the input fields and the accessible tree.
 */
#include "Ambrelix.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"
#include "utils/CustomDPIProvider.h"
#include "views/LoginView.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;
// Keeps warnings and anything more severe, and passes each message on to the earlier handler so
// that the log still shows it. g_previous is null until this handler is installed, so collect is
// not to be called directly.
void collect(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << msg;
    g_previous(type, ctx, msg);
}
} // namespace

class TstLoginView : public QObject {
    Q_OBJECT

private slots:
    void deviceProfile_data() {
        QTest::addColumn<QSizeF>("screen");
        // Row values must match the column type exactly, so these numbers are written as 120.0 and
        // not 120, which would be an int.
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("stage");
        QTest::addColumn<QString>("expected");
        // The diagonal is hypot(960, 600) / 120 = 1132 / 120 = 9.43 inches. The next row has the
        // same screen, so the stage alone, 960 or 600, turns the answer.
        QTest::newRow("9.43in landscape") << QSizeF(960, 600) << 120.0 << 960.0 << "tablet";
        QTest::newRow("9.43in upright") << QSizeF(960, 600) << 120.0 << 600.0 << "phone";
        // A wide stage does not make up for a small screen: hypot(540, 960) / 240 is 4.59 inches.
        QTest::newRow("4.59in wide stage") << QSizeF(540, 960) << 240.0 << 1920.0 << "phone";
        // hypot(300, 400) / 100 is exactly 5, which still counts as a phone, whereas a stage of
        // exactly 900 in the next row already counts as a tablet.
        QTest::newRow("exactly 5in") << QSizeF(300, 400) << 100.0 << 1000.0 << "phone";
        QTest::newRow("stage exactly 900") << QSizeF(1280, 800) << 160.0 << 900.0 << "tablet";
        QTest::newRow("stage 899") << QSizeF(1280, 800) << 160.0 << 899.0 << "phone";
        // A density of zero gives no usable diagonal; the expected answer is then the phone,
        // however wide the stage.
        QTest::newRow("no density reported") << QSizeF(1280, 800) << 0.0 << 1280.0 << "phone";
    }
    void deviceProfile() {
        QFETCH(QSizeF, screen);
        QFETCH(double, dpi);
        QFETCH(double, stage);
        QTEST(LoginView::deviceTypeFor(screen, dpi, stage), "expected");
    }

    // What real screens report through Qt: size and density in device-independent pixels, and the
    // pixel ratio, which must not enter the rule.
    void deviceProfileFromScreenReports_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("window");
        QTest::addColumn<QString>("expected");
        // Multiplied by the ratio of 2.75, the width of 393 would become 1081, pass the limit of
        // 900 and make this a tablet.
        QTest::newRow("6.1in phone") << QSizeF(393, 851) << 152.7 << 2.75 << 393.0 << "phone";
        QTest::newRow("6.1in phone, landscape") << QSizeF(851, 393) << 152.7 << 2.75 << 851.0 << "phone";
        // The opposite mistake shows here: 1280 divided by the ratio of 2 is 640, which would make
        // this a phone.
        QTest::newRow("10in tablet") << QSizeF(1280, 800) << 150.0 << 2.0 << 1280.0 << "tablet";
        QTest::newRow("24in monitor, 1024 window") << QSizeF(1920, 1080) << 92.0 << 1.0 << 1024.0 << "tablet";
        QTest::newRow("24in monitor, 412 window") << QSizeF(1920, 1080) << 92.0 << 1.0 << 412.0 << "phone";
    }
    void deviceProfileFromScreenReports() {
        QFETCH(QSizeF, size);
        QFETCH(double, dpi);
        QFETCH(double, ratio);
        QFETCH(double, window);
        QTEST(LoginView::deviceTypeFor(LoginView::ScreenReport{size, dpi, ratio}, window), "expected");
    }

    void densityIsAlways240() { QCOMPARE(CustomDPIProvider::runtimeDPI(), 240); }

    void applicationOpensOnTheSignInView() {
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir dir;
        // Set before the application is built, so that it starts without stored settings. dir is
        // declared before app and therefore outlives it.
        storage::LocalStore::instance().setFileName(dir.filePath("settings.ini"));
        g_previous = qInstallMessageHandler(collect);
        Ambrelix app;
        QVERIFY(app.start());
        auto* window = qobject_cast<QQuickWindow*>(app.engine().rootObjects().value(0));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* stack = window->findChild<QQuickItem*>("viewStack");
        QVERIFY(stack);
        QTRY_VERIFY(stack->property("currentItem").value<QQuickItem*>() != nullptr);
        auto* current = stack->property("currentItem").value<QQuickItem*>();
        QVERIFY(qobject_cast<LoginView*>(current));
        QVERIFY(current->isVisible());
        const QString type = SpectrumModel::getInstance()->deviceType();
        QVERIFY(type == SpectrumModel::PHONE || type == SpectrumModel::TABLET);
        // The Back key must not leave the sign-in screen: it never reaches the item with the focus
        // (a key that is not swallowed does), and the stack stays.
        struct KeyCount : QObject {
            // Presses per key code; value() gives 0 for a key that was never seen.
            QMap<int, int> presses;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::KeyPress)
                    ++presses[static_cast<QKeyEvent*>(e)->key()];
                // The filter only watches: returning false lets the event go on to the field.
                return false;
            }
        } keys;
        auto* host = current->findChild<QQuickItem*>("hostInput");
        QVERIFY(host);
        host->forceActiveFocus();
        host->installEventFilter(&keys);
        // Back is sent first and X second, so the count of 1 for X proves that the filter was in
        // place and the field had the focus when Back was pressed.
        QTest::keyClick(window, Qt::Key_Back);
        QTest::keyClick(window, Qt::Key_X);
        host->removeEventFilter(&keys);
        QCOMPARE(keys.presses.value(Qt::Key_X), 1);
        QCOMPARE(keys.presses.value(Qt::Key_Back), 0);
        QCOMPARE(stack->property("depth").toInt(), 1);
        // The handler is put back before the verdict, so messages from the application's
        // destruction, which follows at the end of the scope, are not collected.
        qInstallMessageHandler(g_previous);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
    }

    // Screen readers and UI automation reach the controls through the window's accessible tree: each
    // field by its label's text, each check box and button by its caption.
    void signInFormIsInTheAccessibleTree() {
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir dir;
        storage::LocalStore::instance().setFileName(dir.filePath("settings.ini"));
        Ambrelix app;
        QVERIFY(app.start());
        auto* window = qobject_cast<QQuickWindow*>(app.engine().rootObjects().value(0));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
        QVERIFY(root);
        QMap<QString, QAccessible::Role> found;
        // Nodes are taken from the front and children added at the back, so the tree is walked
        // level by level without recursion.
        QList<QAccessibleInterface*> pending{root};
        // Bounded: the sign-in screen has a few dozen nodes.
        for (int visited = 0; !pending.isEmpty() && visited < 2000; ++visited) {
            QAccessibleInterface* node = pending.takeFirst();
            // A later node with the same name replaces the earlier one, and all unnamed nodes
            // share the empty key. The names checked below must therefore be unique in the window.
            found.insert(node->text(QAccessible::Name), node->role());
            for (int i = 0; i < node->childCount(); ++i)
                if (QAccessibleInterface* child = node->child(i))
                    pending << child;
        }
        // A name that was not found yields the default role, NoRole, so a missing control fails
        // the comparison as a wrong role does.
        QCOMPARE(found.value("Server host"), QAccessible::EditableText);
        QCOMPARE(found.value("Port"), QAccessible::EditableText);
        QCOMPARE(found.value("User name"), QAccessible::EditableText);
        QCOMPARE(found.value("HTTPS"), QAccessible::CheckBox);
        QCOMPARE(found.value("Remember these settings on this device"), QAccessible::CheckBox);
        QCOMPARE(found.value("OK"), QAccessible::Button);
        QCOMPARE(found.value("Cancel"), QAccessible::Button);
    }
};

QTEST_MAIN(TstLoginView)
#include "tst_loginview.moc"
