/*
 * Drives two ModemItemInput lines and their address pop-up with real taps and keys, and checks the
 * effect on the event bus, the lines' options in SpectrumModel, the recent address list and its
 * stored copy. Before each test, init points the store at a new settings file, resets the bus,
 * adds recording listeners and gives both lines new options. Tests that need a scene then call
 * show, so they can prepare the model first. setLine brings a line to a known state and forgets
 * the events recorded so far. The data rows pair a starting state and an action with the expected
 * events in order.
 */
#include "bus/EventBus.h"
#include "components/elements/InputPopBox.h"
#include "components/elements/ModemItemInput.h"
#include "events/ModemItemEvent.h"
#include "events/ShowMobilePromptEvent.h"
#include "events/getData/MonitoringResultEvent.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"
#include "utils/Constants.h"
#include "utils/ImageAssets.h"

#include <QAccessible>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using storage::LocalStore;

namespace {
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;
// Debug and info messages are not recorded, so ordinary logging cannot fail a test. Every message
// still goes on to the earlier handler, which keeps the normal output.
void collect(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << msg;
    g_previous(type, ctx, msg);
}

QStringList addresses(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString("10.0.0.%1").arg(i);
    return out;
}

// Wraps each address in a map under the key modemIP, the form in which recentIps reads the model's
// list back.
QVariantList asRecent(const QStringList& ips) {
    QVariantList out;
    for (const QString& ip : ips)
        out << QVariantMap{{"modemIP", ip}};
    return out;
}

// An entry without a modemIP gives an empty string and is not skipped, so a malformed entry shows
// up in a comparison.
QStringList recentIps() {
    QStringList out;
    for (const QVariant& e : SpectrumModel::getInstance()->pastModemIP())
        out << e.toMap().value("modemIP").toString();
    return out;
}

// Reads from the store and not from the model, so tests can tell whether a change was also saved.
// When the store returns no records the result is an empty list, the same as for a stored list
// with no entries.
QStringList storedIps() {
    QStringList out;
    if (const auto recs = LocalStore::instance().records("pastModemIP", {"modemIP"}))
        for (const auto& r : *recs)
            out << r.value("modemIP").toString();
    return out;
}
} // namespace

class TstModemInput : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_root;
    // Given to the bus as the owner of the recording listeners. init replaces it after resetting
    // the bus.
    std::unique_ptr<QObject> m_listenerOwner;
    // What the bus carried: "onShowModem 10.0.0.1", "stopMonitor ...", "prompt <message>".
    QStringList m_heard;
    // Keeping the shared pointers lets a test inspect the events after the action that raised them
    // has finished.
    std::vector<std::shared_ptr<ModemItemEvent>> m_events;
    // The line's hold flag as each modem event went out.
    QList<bool> m_heldAtEvent;

    SpectrumModel* model() const { return SpectrumModel::getInstance(); }

    // Called by the tests and not by init, so that a test can fill the model before the components
    // exist. Returns false when the QML does not load or the window is not exposed in time. The
    // load error is logged as a warning, so it is also reported by cleanup.
    bool show() {
        QQmlComponent component(&m_engine);
        // The positions and width are part of the tests: popupSitsOverTheInput expects the pop-up
        // of line b at 30, 300 and as wide as the line.
        component.setData(
            "import QtQuick\nimport Ambrelix\nItem { width: 480; height: 700\n"
            "ModemItemInput { objectName: \"a\"; x: 30; y: 200; width: 400; lineIdx: 0; title: \"Line 1\" }\n"
            "ModemItemInput { objectName: \"b\"; x: 30; y: 300; width: 400; lineIdx: 1; title: \"Line 2\" "
            "}\n}",
            QUrl("qrc:/tst_modeminput/Scene.qml"));
        m_root.reset(component.create());
        if (!m_root) {
            qWarning() << component.errorString();
            return false;
        }
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(480, 700);
        // Sets the visual parent only. m_root keeps ownership and is deleted before the window.
        qobject_cast<QQuickItem*>(m_root.get())->setParentItem(m_window->contentItem());
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get());
    }

    ModemItemInput* input(const char* name = "a") { return m_root->findChild<ModemItemInput*>(name); }
    // Reads an item that the component exposes as a property. A missing property, or one that
    // holds no item, gives null.
    static QQuickItem* part(QObject* o, const char* name) { return o->property(name).value<QQuickItem*>(); }

    void tap(QQuickItem* item) {
        // A failure here ends tap but not the test function that called it, which carries on with
        // the test already marked as failed.
        QVERIFY(item && item->isVisible());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    void typeText(const QString& text) {
        // Characters outside Latin-1 become 0 in this conversion, so only Latin-1 text can be
        // typed this way.
        for (QChar ch : text)
            QTest::keyClick(m_window.get(), ch.toLatin1());
    }

    // Taps the address area and waits for the pop-up with the focus in its field.
    InputPopBox* openPopup(ModemItemInput* in) {
        tap(part(in, "inputGroup"));
        // The pop-up need not exist yet when the tap returns, so it is waited for. Either wait
        // running out gives null, which callers check before using the box.
        if (!QTest::qWaitFor([&] { return in->popBox() != nullptr; }, 2000))
            return nullptr;
        InputPopBox* box = in->popBox();
        QQuickItem* field = part(box, "ipInput");
        // Key presses go to the item with the active focus, so typing before the field has it
        // would lose characters.
        if (!QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 2000))
            return nullptr;
        return box;
    }

    // A line as the test wants it before acting.
    void setLine(ModemItemInput* in, bool on, const QString& ip, bool held) {
        // Sets the address twice because there are two: the one in the line's options and the text
        // shown by the input. They can differ, and several tests depend on telling them apart.
        ModemOptionsVO* opts = in->modelOptionsVO();
        opts->setIp(ip);
        opts->setIsTurnOn(on);
        opts->setIsHold(held);
        in->setIp(ip);
        // Cleared last, so that events raised by the preparation are not taken for the effect of
        // the test's own action.
        m_heard.clear();
        m_events.clear();
        m_heldAtEvent.clear();
    }

private slots:
    void initTestCase() {
        g_previous = qInstallMessageHandler(collect);
        // Makes QStandardPaths return separate test locations, away from the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        m_engine.addImportPath(QStringLiteral("qrc:/"));
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void init() {
        const QString ini = m_dir.filePath("settings.ini");
        // The directory is shared by all the tests, so the file is removed before the store is
        // pointed at it; otherwise addresses saved by one test would show up in storedIps of the
        // next.
        QFile::remove(ini);
        LocalStore::instance().setFileName(ini);
        // The bus is one shared object, so it is reset before the recorders are added. A recorder
        // left from an earlier test would write each event down a second time.
        bus::EventBus::instance().reset();
        m_heard.clear();
        m_events.clear();
        m_heldAtEvent.clear();
        m_listenerOwner = std::make_unique<QObject>();
        auto& bus = bus::EventBus::instance();
        for (const QString& type : {ModemItemEvent::ON_SHOW_MODEM, ModemItemEvent::STOP_MONITOR}) {
            bus.addEventListener(type, m_listenerOwner.get(), [this](const bus::EventPtr& e) {
                auto event = std::dynamic_pointer_cast<ModemItemEvent>(e);
                QVERIFY(event);
                m_heard << e->type() + " " + event->ip;
                m_events.push_back(event);
                // Read while the event is being delivered. Afterwards the flag could no longer
                // tell whether the hold was released before or after the event went out.
                m_heldAtEvent << model()->modemOption(event->lineIdx)->isHold();
            });
        }
        bus.addEventListener(ShowMobilePromptEvent::EVENT_TYPE, m_listenerOwner.get(),
                             [this](const bus::EventPtr& e) {
                                 // The unchecked cast relies on events of this type being
                                 // ShowMobilePromptEvent objects.
                                 m_heard << "prompt " + static_cast<ShowMobilePromptEvent*>(e.get())->message;
                             });
        // The model outlives each test, so new options keep the on and hold flags of one test from
        // reaching the next.
        model()->setModemAOption(new ModemOptionsVO(ModemOptionsVO::MODEM_A, model()));
        model()->setModemBOption(new ModemOptionsVO(ModemOptionsVO::MODEM_B, model()));
        model()->setPastModemIP({});
    }
    void cleanup() {
        // The scene goes before the warnings are read, so that those raised while it is destroyed
        // count too.
        m_root.reset();
        m_window.reset();
        // Taking the list and emptying it in one step keeps a failing check, which returns at
        // once, from leaving warnings behind for the next test.
        const QStringList warnings = std::exchange(g_warnings, {});
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    void addressTest_data() {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("valid");
        QTest::newRow("address") << "10.0.0.1" << true;
        QTest::newRow("zeros and the largest part") << "0.0.0.0" << true;
        QTest::newRow("255 in every part") << "255.255.255.255" << true;
        QTest::newRow("blanks around it") << "  10.1.2.3\t" << true;
        QTest::newRow("256") << "10.1.2.256" << false;
        QTest::newRow("300 in the first part") << "300.1.2.3" << false;
        QTest::newRow("leading zero") << "10.01.2.3" << false;
        // Some address parsers read a leading zero as octal, which would make 010 mean 8. Refusing
        // the spelling avoids two readings of one address.
        QTest::newRow("octal-looking part") << "010.1.2.3" << false;
        QTest::newRow("zero written twice") << "10.00.2.3" << false;
        QTest::newRow("four digits") << "10.1.2.0255" << false;
        QTest::newRow("letters") << "a.b.c.d" << false;
        QTest::newRow("hexadecimal") << "0x0a.1.2.3" << false;
        QTest::newRow("sign") << "10.+1.2.3" << false;
        QTest::newRow("blank inside") << "10.1 .2.3" << false;
        QTest::newRow("trailing text") << "10.1.2.3; rm -rf /" << false;
        QTest::newRow("trailing text after a blank") << "10.1.2.3 x" << false;
        // The last part is the Arabic-Indic digit three. Unicode counts it as a decimal digit, so
        // a check built on QChar::isDigit would accept it.
        QTest::newRow("other digits") << QString::fromUtf8("10.1.2.\u0663") << false;
        QTest::newRow("three parts") << "10.0.0" << false;
        QTest::newRow("five parts") << "10.0.0.1.5" << false;
        QTest::newRow("empty part") << "10..0.1" << false;
        QTest::newRow("trailing dot") << "10.0.0.1." << false;
        QTest::newRow("leading dot") << ".10.0.0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
    }
    void addressTest() {
        QFETCH(QString, ip);
        QFETCH(bool, valid);
        QCOMPARE(ModemItemInput::validateIP(ip), valid);
    }

    // An address typed in the pop-up and confirmed with Enter or OK, from each state of the line.
    void submittingAnAddress_data() {
        QTest::addColumn<bool>("wasOn");
        QTest::addColumn<bool>("wasHeld");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("withOk");
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<bool>("onAfter");
        QTest::addColumn<QString>("lineIp");
        QTest::addColumn<QStringList>("recent");
        const QString prompt = "prompt Please enter a valid IP address.";
        QTest::newRow("off, valid") << false << false << "10.0.0.1" << false
                                    << QStringList{"onShowModem 10.0.0.1"} << true << "10.0.0.1"
                                    << QStringList{"10.0.0.1"};
        QTest::newRow("off, valid, OK")
            << false << false << "10.0.0.1" << true << QStringList{"onShowModem 10.0.0.1"} << true
            << "10.0.0.1" << QStringList{"10.0.0.1"};
        // The order matters: the old address is stopped before the new one is started.
        QTest::newRow("running, another address")
            << true << false << "10.0.0.2" << false
            << QStringList{"stopMonitor 10.0.0.9", "onShowModem 10.0.0.2"} << true << "10.0.0.2"
            << QStringList{"10.0.0.2"};
        // Confirming the address that is already running does nothing: no event, no restart and no
        // entry in the recent list.
        QTest::newRow("running, the same address")
            << true << false << "10.0.0.9" << true << QStringList{} << true << "10.0.0.9" << QStringList{};
        QTest::newRow("held and running, another address: released")
            << true << true << "10.0.0.2" << false
            << QStringList{"stopMonitor 10.0.0.9", "onShowModem 10.0.0.2"} << true << "10.0.0.2"
            << QStringList{"10.0.0.2"};
        // The same address does count when the line is off. It starts the line and enters the
        // recent list.
        QTest::newRow("off, same address as the line's: starts")
            << false << false << "10.0.0.9" << false << QStringList{"onShowModem 10.0.0.9"} << true
            << "10.0.0.9" << QStringList{"10.0.0.9"};
        QTest::newRow("off, invalid: prompt only")
            << false << false << "10.0.0" << false << QStringList{prompt} << false << "10.0.0.9"
            << QStringList{};
        // Invalid text stops a running line as well, after the prompt. The stop names the old
        // address, which also stays in the options.
        QTest::newRow("running, invalid: prompt and stop")
            << true << true << "10..0.1" << true << QStringList{prompt, "stopMonitor 10.0.0.9"} << false
            << "10.0.0.9" << QStringList{};
        QTest::newRow("off, out of range: prompt only, not listed")
            << false << false << "300.1.2.3" << false << QStringList{prompt} << false << "10.0.0.9"
            << QStringList{};
        QTest::newRow("running, trailing text: prompt and stop, not listed")
            << true << false << "10.1.2.3; rm -rf /" << false << QStringList{prompt, "stopMonitor 10.0.0.9"}
            << false << "10.0.0.9" << QStringList{};
        QTest::newRow("blanks trimmed")
            << false << false << "  10.0.0.3  " << false << QStringList{"onShowModem 10.0.0.3"} << true
            << "10.0.0.3" << QStringList{"10.0.0.3"};
    }
    void submittingAnAddress() {
        QFETCH(bool, wasOn);
        QFETCH(bool, wasHeld);
        QFETCH(QString, typed);
        QFETCH(bool, withOk);
        QFETCH(QStringList, heard);
        QFETCH(bool, onAfter);
        QFETCH(QString, lineIp);
        QFETCH(QStringList, recent);
        QVERIFY(show());
        ModemItemInput* in = input();
        setLine(in, wasOn, "10.0.0.9", wasHeld);

        InputPopBox* box = openPopup(in);
        QVERIFY(box);
        QVERIFY(in->editing());
        QCOMPARE(in->state(), QString("edit"));
        QCOMPARE(box->ip(), QString("10.0.0.9"));
        typeText(typed);
        QCOMPARE(box->ip(), typed);
        if (withOk)
            tap(part(box, "okBtn"));
        else
            QTest::keyClick(m_window.get(), Qt::Key_Return);

        QCOMPARE(m_heard, heard);
        // The input shows the trimmed text even when it was rejected, while the options keep the
        // last accepted address. After "10.0.0" the input shows 10.0.0 and the options still hold
        // 10.0.0.9.
        QCOMPARE(in->ip(), typed.trimmed());
        QCOMPARE(in->isTurnOn(), onAfter);
        QCOMPARE(in->modelOptionsVO()->ip(), lineIp);
        // The row without events makes no claim about the hold, so it is checked only where
        // something was announced.
        if (!heard.isEmpty())
            QVERIFY(!in->isHold());
        QCOMPARE(recentIps(), recent);
        QCOMPARE(storedIps(), recent);
        for (const auto& e : m_events) {
            QCOMPARE(e->item, in);
            QCOMPARE(e->lineIdx, 0);
            QCOMPARE(e->inputIp, typed.trimmed());
            QVERIFY(e->selected);
        }
        // The pop-up closes, rejected or not.
        QTRY_VERIFY(!in->popBox());
        QCOMPARE(in->state(), QString("default"));
        QCOMPARE(part(in, "checkBox")->property("checked").toBool(), onAfter);
    }

    void popupSitsOverTheInput() {
        QVERIFY(show());
        ModemItemInput* in = input("b");
        InputPopBox* box = openPopup(in);
        QVERIFY(box);
        QCOMPARE(box->lineIdx(), 1);
        QObject* popup = box->property("popup").value<QObject*>();
        QCOMPARE(popup->property("width").toDouble(), in->width());
        // The scene's root sits at the window's origin, so the pop-up's position can be compared
        // directly with the x and y given to line b.
        QCOMPARE(popup->property("x").toDouble(), 30.0);
        QCOMPARE(popup->property("y").toDouble(), 300.0);
        QVERIFY(popup->property("modal").toBool());
        QCOMPARE(box->state(), QString("edit"));
        // The field is named for screen readers and asks phones for digits and dots.
        QQuickItem* field = part(box, "ipInput");
        QVERIFY(field->property("inputMethodHints").toInt() & Qt::ImhFormattedNumbersOnly);
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(field);
        QVERIFY(a11y);
        QCOMPARE(a11y->text(QAccessible::Name), QString("Modem address"));
        QCOMPARE(QAccessible::queryAccessibleInterface(part(box, "okBtn"))->text(QAccessible::Name),
                 QString("OK"));
        QCOMPARE(QAccessible::queryAccessibleInterface(part(box, "cancelBtn"))->text(QAccessible::Name),
                 QString("Cancel"));
    }

    void cancelChangesNothing() {
        QVERIFY(show());
        ModemItemInput* in = input();
        setLine(in, true, "10.0.0.9", false);
        InputPopBox* box = openPopup(in);
        QVERIFY(box);
        typeText("10.0.0.5");
        tap(part(box, "cancelBtn"));
        QTRY_VERIFY(!in->popBox());
        QVERIFY(m_heard.isEmpty());
        QCOMPARE(in->ip(), QString("10.0.0.9"));

        QVERIFY(in->isTurnOn());
        QVERIFY(recentIps().isEmpty());
    }

    void suggestionsFillTheFieldAndKeepThePopupOpen() {
        // Filled before the scene is built, so the suggestions are there when the pop-up opens.
        model()->setPastModemIP(asRecent({"10.0.0.7", "10.0.0.8"}));
        QVERIFY(show());
        ModemItemInput* in = input();
        InputPopBox* box = openPopup(in);
        QVERIFY(box);
        QCOMPARE(box->suggestions(), (QStringList{"10.0.0.7", "10.0.0.8"}));
        QQuickItem* list = part(box, "ipListComp");
        QTRY_COMPARE(list->property("count").toInt(), 2);
        // The pop-up grows with its content: the buttons below the list stay inside its frame.
        QQuickItem* ok = part(box, "okBtn");
        // Climbs from the button through its visual parents to the pop-up's frame. Reaching the
        // top without finding it leaves null, which the next check reports.
        QQuickItem* skin = ok;
        while (skin && skin->objectName() != "popupSkin")
            skin = skin->parentItem();
        QVERIFY(skin);
        // Maps the button's bottom edge into the frame and allows half a pixel for rounding: in a
        // frame 300 high, 300.4 passes and 301 does not. The height check keeps a button that has
        // no size yet from passing, and the retry gives the layout time to settle.
        QTRY_VERIFY(ok->height() > 0 &&
                    ok->mapToItem(skin, QPointF(0, ok->height())).y() <= skin->height() + 0.5);
        QQuickItem* row = nullptr;
        // The list returns null for a row it has not created yet, so the call is repeated until
        // the second row exists.
        QTRY_VERIFY(
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 1)) &&
            row);
        QVERIFY(row->height() >= 48);
        tap(row);
        QCOMPARE(box->ip(), QString("10.0.0.8"));
        QCOMPARE(part(box, "ipInput")->property("text").toString(), QString("10.0.0.8"));
        // Picking a suggestion only fills the field. Nothing is announced until OK is tapped.
        QVERIFY(in->popBox());
        QVERIFY(m_heard.isEmpty());
        tap(part(box, "okBtn"));
        QCOMPARE(m_heard, QStringList{"onShowModem 10.0.0.8"});
        // A listed address keeps the list's order.
        QCOMPARE(recentIps(), (QStringList{"10.0.0.7", "10.0.0.8"}));
    }

    void okRunsOncePerPopup() {
        QVERIFY(show());
        ModemItemInput* in = input();
        InputPopBox* box = openPopup(in);
        QVERIFY(box);
        box->setIp("10.0.0.1");
        // The two calls follow each other directly, and the second must do nothing. The box has to
        // outlive the first call, so submit must not delete it on the spot.
        box->submit();
        box->submit();
        QCOMPARE(m_heard, QStringList{"onShowModem 10.0.0.1"});
    }

    void recentList_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first") << QStringList{} << "10.0.0.1" << QStringList{"10.0.0.1"};
        QTest::newRow("newest first")
            << addresses(1, 3) << "10.0.0.9" << (QStringList{"10.0.0.9"} + addresses(1, 3));
        QTest::newRow("eleventh pushes the oldest out")
            << addresses(1, 10) << "10.0.0.11" << (QStringList{"10.0.0.11"} + addresses(1, 9));
        QTest::newRow("listed keeps the order") << addresses(1, 5) << "10.0.0.3" << addresses(1, 5);
        QTest::newRow("exact text only")
            << QStringList{"10.0.0.1"} << "10.0.0.01" << QStringList{"10.0.0.01", "10.0.0.1"};
    }
    void recentList() {
        QFETCH(QStringList, before);
        QFETCH(QString, address);
        QFETCH(QStringList, after);
        model()->setPastModemIP(asRecent(before));
        // Created without QML or a window, as the list handling needs only the model and the
        // store.
        ModemItemInput in;
        in.addToIpList(address);
        QCOMPARE(recentIps(), after);
        // Stored at once, unless nothing changed.
        QCOMPARE(storedIps(), before == after ? QStringList{} : after);
    }

    // The user's own toggle of the switch, with a real tap.
    void switchToggledByTheUser_data() {
        QTest::addColumn<bool>("wasOn");
        QTest::addColumn<bool>("wasHeld");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<bool>("onAfter");
        QTest::newRow("on, valid") << false << false << "10.0.0.4" << QStringList{"onShowModem 10.0.0.4"}
                                   << true;
        QTest::newRow("on while held: released first")
            << false << true << "10.0.0.4" << QStringList{"onShowModem 10.0.0.4"} << true;
        QTest::newRow("on, invalid: back off")
            << false << false << "10.0.4" << QStringList{"prompt Please enter a valid IP address."} << false;
        QTest::newRow("on, empty: back off")
            << false << false << "" << QStringList{"prompt Please enter a valid IP address."} << false;
        QTest::newRow("off") << true << false << "10.0.0.4" << QStringList{"stopMonitor 10.0.0.4"} << false;
        QTest::newRow("off while held: released")
            << true << true << "10.0.0.4" << QStringList{"stopMonitor 10.0.0.4"} << false;
    }
    void switchToggledByTheUser() {
        QFETCH(bool, wasOn);
        QFETCH(bool, wasHeld);
        QFETCH(QString, shown);
        QFETCH(QStringList, heard);
        QFETCH(bool, onAfter);
        QVERIFY(show());
        ModemItemInput* in = input();
        // The options get the shown address only if the line was on. For a line that was off they
        // stay empty, so the test can see whether a rejected address was written to them.
        setLine(in, wasOn, wasOn ? shown : QString(), wasHeld);
        in->setIp(shown);
        tap(part(in, "checkBox"));
        QCOMPARE(m_heard, heard);
        QCOMPARE(in->isTurnOn(), onAfter);
        QCOMPARE(part(in, "checkBox")->property("checked").toBool(), onAfter);
        // Reading the first entry is possible because each row expects exactly one event.
        if (heard.first().startsWith("prompt")) {
            // A rejected switch-on leaves the line as it was, including its hold and its empty
            // address.
            QCOMPARE(in->isHold(), wasHeld);
            QCOMPARE(in->modelOptionsVO()->ip(), QString());
        } else {
            QVERIFY(!in->isHold());
            // The hold was released before the event went out.
            QCOMPARE(m_heldAtEvent, QList<bool>{false});
            QCOMPARE(in->modelOptionsVO()->ip(), shown);
        }
        // Switching on never touches the recent list.
        QVERIFY(recentIps().isEmpty());
    }

    void systemChangesRaiseNothing() {
        QVERIFY(show());
        ModemItemInput* in = input();
        in->setIp("10.0.0.4");
        // Changes the options from code, without a tap. The check box has to follow, but nothing
        // may be announced, since events stand for the user's own action.
        in->modelOptionsVO()->setIsTurnOn(true);
        QCOMPARE(part(in, "checkBox")->property("checked").toBool(), true);
        in->modelOptionsVO()->setIsTurnOn(false);
        QCOMPARE(part(in, "checkBox")->property("checked").toBool(), false);
        QVERIFY(m_heard.isEmpty());
    }

    void holdButtonTogglesAndRaisesNothing() {
        QVERIFY(show());
        ModemItemInput* in = input();
        setLine(in, true, "10.0.0.4", false);
        QQuickItem* hold = part(in, "holdBtn");
        // The pause icon is shown while the line is not held, and the pause-off icon while it is.
        QCOMPARE(in->holdIcon(), ImageAssets::pauseIcon());
        tap(hold);
        QVERIFY(in->modelOptionsVO()->isHold());
        QCOMPARE(in->holdIcon(), ImageAssets::pauseOffIcon());
        // Checks the icon the button really uses, in addition to the value the component offers
        // for it.
        QCOMPARE(QQmlProperty(hold, "icon.source").read().toUrl(), ImageAssets::pauseOffIcon());
        tap(hold);
        QVERIFY(!in->modelOptionsVO()->isHold());
        QCOMPARE(in->holdIcon(), ImageAssets::pauseIcon());
        QCOMPARE(QQmlProperty(hold, "icon.source").read().toUrl(), ImageAssets::pauseIcon());
        QVERIFY(m_heard.isEmpty());
    }

    void monitoringFailureSwitchesItsLineOff_data() {
        QTest::addColumn<int>("failedLine");
        QTest::addColumn<bool>("aOn");
        QTest::addColumn<bool>("bOn");
        // The failed line is expected off and the other one still on.
        QTest::newRow("line A") << 0 << false << true;
        QTest::newRow("line B") << 1 << true << false;
    }
    void monitoringFailureSwitchesItsLineOff() {
        QFETCH(int, failedLine);
        QFETCH(bool, aOn);
        QFETCH(bool, bOn);
        QVERIFY(show());
        setLine(input("a"), true, "10.0.0.1", false);
        setLine(input("b"), true, "10.0.0.2", false);
        // The address in the event belongs to neither line, so the line to switch off can only be
        // found by its index.
        bus::EventBus::instance().dispatchEvent(std::make_shared<MonitoringResultEvent>(
            MonitoringResultEvent::FAIL, "10.0.0.x", failedLine, "lost"));
        QCOMPARE(input("a")->isTurnOn(), aOn);
        QCOMPARE(input("b")->isTurnOn(), bOn);
        QCOMPARE(part(input("a"), "checkBox")->property("checked").toBool(), aOn);
        // A line switched off by a failure sends no stopMonitor of its own.
        QVERIFY(m_heard.isEmpty());
    }

    void followsTheModelsCurrentOptions() {
        QVERIFY(show());
        ModemItemInput* in = input();
        // Replaces the options while the scene is showing. The input must move to the new object,
        // both for what it draws and for what a tap changes.
        auto* fresh = new ModemOptionsVO(ModemOptionsVO::MODEM_A, model());
        fresh->setIsTurnOn(true);
        model()->setModemAOption(fresh);
        QCOMPARE(in->modelOptionsVO(), fresh);
        QVERIFY(in->isTurnOn());
        QCOMPARE(part(in, "checkBox")->property("checked").toBool(), true);
        in->setIp("10.0.0.6");
        tap(part(in, "checkBox"));
        QVERIFY(!fresh->isTurnOn());
        QCOMPARE(m_heard, QStringList{"stopMonitor 10.0.0.6"});
    }

    void accessibleNamesNumberTheLines() {
        QVERIFY(show());
        for (const auto& [name, n] : {std::pair{"a", 1}, std::pair{"b", 2}}) {
            ModemItemInput* in = input(name);
            const QString line = QString("Line %1 ").arg(n);
            QCOMPARE(QAccessible::queryAccessibleInterface(part(in, "inputGroup"))->text(QAccessible::Name),
                     line + "address");
            QCOMPARE(QAccessible::queryAccessibleInterface(part(in, "checkBox"))->text(QAccessible::Name),
                     line + "on");
            QCOMPARE(QAccessible::queryAccessibleInterface(part(in, "holdBtn"))->text(QAccessible::Name),
                     line + "hold");
            QVERIFY(part(in, "holdBtn")->height() >= 48);
            QVERIFY(part(in, "inputGroup")->height() >= 48);
        }
        // Typed text shows as typed, never as markup.
        input("a")->setIp("<b>a</b>.1.2.3");
        QCOMPARE(part(input("a"), "ipInput")->property("textFormat").toInt(), int(Qt::PlainText));
    }

    void handlersDieWithTheirInput() {
        QVERIFY(show());
        // The recorders added by init listen for other event types, so on the freshly reset bus
        // this listener comes from the scene. Both inputs must have withdrawn theirs by the second
        // check.
        QVERIFY(bus::EventBus::instance().hasEventListener(MonitoringResultEvent::FAIL));
        m_root.reset();
        m_window.reset();
        QVERIFY(!bus::EventBus::instance().hasEventListener(MonitoringResultEvent::FAIL));
        // A handler still registered would now run on a deleted input.
        bus::EventBus::instance().dispatchEvent(
            std::make_shared<MonitoringResultEvent>(MonitoringResultEvent::FAIL, "10.0.0.1", 0));
    }

    // What a stored recent list becomes on load.
    void storedRecentListIsCleanedOnLoad_data() {
        // The texts follow the QSettings array format: a size, and entries numbered from 1, such
        // as 1\modemIP.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("loaded");
        QTest::newRow("well formed")
            << QByteArray("[pastModemIP]\n1\\modemIP=10.0.0.1\n2\\modemIP=10.0.0.2\nsize=2\n")
            << QStringList{"10.0.0.1", "10.0.0.2"};
        QByteArray twelve = "[pastModemIP]\n";
        for (int i = 1; i <= 12; ++i)
            twelve += QByteArray::number(i) + "\\modemIP=10.0.0." + QByteArray::number(i) + "\n";
        twelve += "size=12\n";
        QTest::newRow("longer than ten: the first ten") << twelve << addresses(1, 10);
        // The second entry has another key and no modemIP. It is left out and the ones around it
        // close up, giving two addresses from a size of 3.
        QTest::newRow("entries without an address dropped")
            << QByteArray("[pastModemIP]\n1\\modemIP=10.0.0.1\n2\\other=x\n3\\modemIP=10.0.0.3\nsize=3\n")
            << QStringList{"10.0.0.1", "10.0.0.3"};
        // "kept" is the list the model holds before loading, so expecting it means that the stored
        // value changed nothing.
        QTest::newRow("not a list: ignored")
            << QByteArray("[General]\npastModemIP=10.0.0.1\n") << QStringList{"kept"};
        QTest::newRow("a record, not a list: ignored")
            << QByteArray("[pastModemIP]\nmodemIP=10.0.0.1\n") << QStringList{"kept"};
        QTest::newRow("nothing stored keeps the list")
            << QByteArray("[General]\nhost=h\n") << QStringList{"kept"};
    }
    void storedRecentListIsCleanedOnLoad() {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, loaded);
        // Written and closed before the store is pointed at it, so the store finds the complete
        // text. It is a different file from the one set in init.
        const QString path = m_dir.filePath("load.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ini);
        file.close();
        LocalStore::instance().setFileName(path);
        // Gives the model a recognisable list first, which tells a load that was ignored from one
        // that produced an empty list.
        model()->setPastModemIP(asRecent({"kept"}));
        model()->setLocalSOtoModel();
        QCOMPARE(recentIps(), loaded);
    }
};

QTEST_MAIN(TstModemInput)
#include "tst_modeminput.moc"
