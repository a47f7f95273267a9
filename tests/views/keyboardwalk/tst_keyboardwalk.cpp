// A technician with a keyboard only, in both layouts, against the simulator: every control is found by
// its accessible name and driven by keys alone.
#include "RunningApp.h"
#include "SimServer.h"
#include "components/common/SpectrumLineChartHelper.h"
#include "components/popup/MyPopUpContainer.h"
#include "model/SpectrumModel.h"
#include "views/HomeViewHelper.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TstKeyboardWalk : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    testsupport::RunningApp m_ui;
    SpectrumModel* m = nullptr;

    QQuickWindow* window() const { return m_ui.window(); }

    // What a screen reader says has the keyboard focus: its role and name.
    QString focusedName() const {
        QQuickItem* item = window()->activeFocusItem();
        QAccessibleInterface* a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    }
    QAccessible::Role focusedRole() const {
        QQuickItem* item = window()->activeFocusItem();
        QAccessibleInterface* a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return a ? a->role() : QAccessible::NoRole;
    }
    // The node of that role and name in the window's accessibility tree, if any.
    static QAccessibleInterface* find(QAccessibleInterface* node, QAccessible::Role role, const QString& name,
                                      int depth = 0) {
        if (!node || depth > 60)
            return nullptr;
        if (node->role() == role && node->text(QAccessible::Name) == name)
            return node;
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* found = find(node->child(i), role, name, depth + 1))
                return found;
        return nullptr;
    }
    QAccessibleInterface* find(QAccessible::Role role, const QString& name) const {
        return find(QAccessible::queryAccessibleInterface(window()), role, name);
    }
    void key(Qt::Key k) { QTest::keyClick(window(), k); }
    // Tab until the control of that role and name has the focus (a bounded number of presses).
    bool tabTo(QAccessible::Role role, const QString& name) {
        for (int i = 0; i < 60; ++i) {
            if (focusedName() == name && focusedRole() == role)
                return true;
            key(Qt::Key_Tab);
        }
        qWarning() << "never reached" << name << "; the focus is on" << focusedName() << focusedRole();
        return false;
    }
    void enterAddress(const QString& line, const QString& address) {
        QVERIFY(tabTo(QAccessible::Button, line));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QString("Modem address"));
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        m_ui.typeText(address);
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), line);
        QCOMPARE(find(QAccessible::Button, line)->text(QAccessible::Description), address);
    }
    // The phone shows settings and chart on two pages, behind the switch in the action bar.
    void showPage(bool phone, const QString& switchName) {
        if (!phone)
            return;
        QVERIFY(tabTo(QAccessible::Button, switchName));
        key(Qt::Key_Return);
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        m = SpectrumModel::getInstance();
    }
    void init() {
        testsupport::RunningApp::resetState(m_dir);
        m->setHUnit(6);
        m->setCenterFrequency(603);
        m->setDisplayMode("live");
    }
    void cleanup() { m_ui.stop(); }

    void keyboardOnly_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("phone");
        QTest::newRow("tablet 1280 x 800") << QSize(1280, 800) << false;
        QTest::newRow("phone 412 x 860") << QSize(412, 860) << true;
    }
    void keyboardOnly() {
        QFETCH(QSize, size);
        QFETCH(bool, phone);
        simtest::SimServer sim;
        QVERIFY2(sim.start({"--lock-loss-after", "2"}), qPrintable(sim.errorString()));
        // Host, port and user as the desktop's command line gives them.
        SpectrumModel::StartupPrefill prefill;
        prefill.host = QStringLiteral("127.0.0.1");
        prefill.port = QString::number(sim.port());
        prefill.userName = simtest::SimServer::User;
        m->setStartupPrefill(prefill);
        m_ui.start(size);

        // Sign in: the keyboard starts in the password field, Enter signs in.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QString("Password"), 15000);
        m_ui.typeText(sim.password());
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(HomeViewHelper::current() && HomeViewHelper::current()->controlsReady(),
                                 15000);
        QCOMPARE(m->deviceType(), phone ? SpectrumModel::PHONE : SpectrumModel::TABLET);
        QTRY_VERIFY(!window()->findChild<QQuickItem*>("viewStack")->property("busy").toBool());

        // Line 1's address, entered in its pop-up; the line starts.
        enterAddress("Line 1 address", "10.1.2.3");
        QTRY_VERIFY_WITH_TIMEOUT(m->lineDP(0)->size() > 1, 10000);

        // 609 from H. Center, one row below the shown 603.
        QVERIFY(tabTo(QAccessible::Button, "H. Center"));
        key(Qt::Key_Space);
        // The list opens on the shown value's row, and that row is what has the focus.
        QTRY_COMPARE(focusedRole(), QAccessible::ListItem);
        QCOMPARE(focusedName(), QString("603"));
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QString("609"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QString("H. Center"));
        QCOMPARE(focusedRole(), QAccessible::Button);
        QCOMPARE(find(QAccessible::Button, "H. Center")->text(QAccessible::Description), QString("609"));
        QCOMPARE(m->centerFrequency(), 609.0);

        // The chart: Right moves the read-out cursor a point, A drops marker A there.
        showPage(phone, "Chart");
        if (phone)
            QTRY_VERIFY(!find(QAccessible::Button, "H. Unit"));
        QVERIFY(tabTo(QAccessible::Chart, "Spectrum chart"));
        auto* chart = HomeViewHelper::current()->findChild<SpectrumLineChartHelper*>();
        QVERIFY(chart);
        QVERIFY(!chart->showLineA());
        key(Qt::Key_Right);
        key(Qt::Key_A);
        QVERIFY(chart->showLineA());
        QVERIFY(!chart->showLineB());
        QVERIFY(chart->lineA()->x() > 0);

        // An alert (line 2's modem loses its lock) takes the focus; Escape closes it.
        showPage(phone, "Setting");
        enterAddress("Line 2 address", "10.255.0.1");
        QTRY_VERIFY_WITH_TIMEOUT(find(QAccessible::AlertMessage, "Error for Line2"), 15000);
        QTRY_COMPARE(focusedName(), QString("OK"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(MyPopUpContainer::openPopUps().isEmpty());
        QTRY_VERIFY(!find(QAccessible::AlertMessage, "Error for Line2"));

        // Hidden settings leave the accessibility tree.
        if (!phone) {
            QVERIFY(find(QAccessible::Button, "H. Unit"));
            QVERIFY(tabTo(QAccessible::Button, "Hide settings"));
            key(Qt::Key_Return);
            QTRY_VERIFY(!find(QAccessible::Button, "H. Unit"));
            QVERIFY(find(QAccessible::Button, "Show settings"));
        }
    }
};

QTEST_MAIN(TstKeyboardWalk)
#include "tst_keyboardwalk.moc"
