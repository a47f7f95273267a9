/*
 * Drives the setting drop-down controls through a real window with mouse and key events, then
 * checks what the user sees, what reaches the model and what goes out on the event bus. A test
 * builds a small QML scene, gives a control its value list, opens the drop-down and taps a row or
 * presses keys. Bus events land in a recorder that also notes the model's value at that moment, so
 * the order of write and announcement can be checked. A message handler gathers warnings, and a
 * warning during a test makes it fail in its cleanup.
 */
#include "bus/EventBus.h"
#include "components/elements/CenterFreqlItem.h"
#include "components/elements/HunitItem.h"
#include "components/elements/IconLabelCallout.h"
#include "components/elements/RefreshItem.h"
#include "components/elements/SettingValueLists.h"
#include "components/elements/VCenterItem.h"
#include "components/elements/VUnitItem.h"
#include "events/FreqChangedEvent.h"
#include "events/HUnitChangedEvent.h"
#include "events/RefreshTimeChangedEvent.h"
#include "events/VCenterChangedEvent.h"
#include "events/VUnitChangedEvent.h"
#include "model/SpectrumModel.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

namespace {
// Filled by collect() and emptied by cleanup(), so each test answers for its own warnings.
QStringList g_warnings;
// Set by initTestCase(), and needed by collect(), which calls it without a null check.
// cleanupTestCase() installs it again.
QtMessageHandler g_previous = nullptr;
// Keeps warnings and anything more severe, then passes the message on to the earlier handler so
// that normal test output is not lost. Debug and info messages are passed on but do not count
// against a test.
void collect(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << msg;
    g_previous(type, ctx, msg);
}

// The bus types the recorder listens to. A control that raises a type not listed here would leave
// m_heard unchanged, so a new kind of control needs its event type here and a branch in init().
const QStringList kBusTypes = {HUnitChangedEvent::EVENT_TYPE, FreqChangedEvent::EVENT_TYPE,
                               VUnitChangedEvent::EVENT_TYPE, VCenterChangedEvent::EVENT_TYPE,
                               RefreshTimeChangedEvent::EVENT_TYPE};

// One bus event as the test reads it: its type, its number, its id, and the model field's value at
// the moment the event went out.
struct Heard {
    QString type;
    double value;
    QString id;
    // Read inside the listener, not after the tap. This is what lets a test tell "model first,
    // then bus" from the opposite order, since both end in the same state.
    double modelAtEvent;
};

// Which model field each control edits, to read it back.
double modelField(const QString& field) {
    return SpectrumModel::getInstance()->property(field.toUtf8().constData()).toDouble();
}

// Searches the visual tree too: items made by a Repeater are not QObject children of their view.
QQuickItem* childItem(QQuickItem* item, const QString& name) {
    // Depth first, with the item itself tested before its children; the first match wins. A null
    // item gives null, so callers need not check beforehand.
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* c : item->childItems())
        if (QQuickItem* found = childItem(c, name))
            return found;
    return nullptr;
}

// Tries the QObject tree first, which is the direct way. If that fails, each item in the QObject
// tree becomes the start of a search through its visual children, which reaches items made by a
// Repeater. The root itself is not tested, and null means that neither tree has the name.
QQuickItem* child(QObject* root, const char* name) {
    if (auto* found = root->findChild<QQuickItem*>(QString::fromLatin1(name)))
        return found;
    for (auto* loader : root->findChildren<QQuickItem*>())
        if (QQuickItem* found = childItem(loader, QString::fromLatin1(name)))
            return found;
    return nullptr;
}
} // namespace

// One window and one scene per test. init() sets up the bus recorder and the model, the test calls
// show() and works through the helpers, and cleanup() tears the scene down. Both run around each
// data row too, so rows do not depend on each other. Members are destroyed in reverse order of
// declaration, so the scene goes before the window and the engine goes last, after the objects it
// created.
class TstCallouts : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_root;
    // In order of arrival. Listeners write here through a captured this, so the recorder must not
    // outlive the test object.
    std::vector<Heard> m_heard;
    // Owner of the recording listeners. Destroying it takes them off the bus, which
    // handlersDieWithTheirControl() uses to see whether anyone else is still listening.
    std::unique_ptr<QObject> m_listenerOwner;

    // Builds the given controls (QML text inside an Item) in a shown window.
    QQuickItem* show(const QByteArray& controls) {
        QQmlComponent component(&m_engine);
        // The controls are placed in a ColumnLayout, which is why callers can use Layout.fillWidth
        // and why a second control lands below the first. The URL is the name under which QML
        // errors in this text are reported.
        component.setData("import QtQuick\nimport QtQuick.Layouts\nimport Ambrelix\n"
                          "ColumnLayout { width: 420; spacing: 0\n" +
                              controls + "\n}",
                          QUrl("qrc:/tst_callouts/Scene.qml"));
        m_root.reset(component.create());
        if (!m_root) {
            // The warning is collected as well, so cleanup() reports the QML error in addition to
            // the failed QVERIFY(show(...)) in the test.
            qWarning() << component.errorString();
            return nullptr;
        }
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 900);
        auto* item = qobject_cast<QQuickItem*>(m_root.get());
        // Sets the visual parent only. Ownership stays with m_root, so the scene can be destroyed
        // before the window.
        item->setParentItem(m_window->contentItem());
        m_window->show();
        // Mouse and key events need a window that is really on screen. Null is returned otherwise,
        // and the calling test stops at its QVERIFY.
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        return item;
    }

    // Finds by type and object name among the descendants of the scene root. A wrong name or a
    // type that does not match gives null.
    template <class T> T* control(const char* name) {
        return m_root->findChild<T*>(QString::fromLatin1(name));
    }

    // The visible parts are reached through the control's "look" object: the list, the value
    // button and the popup are properties of it. The helpers use the result without a null check,
    // so the control must have its look by then.
    static QObject* look(IconLabelCallout* c) { return c->property("look").value<QObject*>(); }
    static QQuickItem* list(IconLabelCallout* c) { return look(c)->property("theList").value<QQuickItem*>(); }
    static QQuickItem* valueButton(IconLabelCallout* c) {
        return look(c)->property("valueDisplay").value<QQuickItem*>();
    }

    // The row whose top edge is at the top of the list's view.
    static int topRow(QQuickItem* listView) {
        // Starts at -2 so that a failed invokeMethod can be told from -1, which indexAt returns
        // where there is no row.
        int row = -2;
        // One pixel below the top edge, so that the point lies inside a row and not on the border
        // of two. With rows 48 high and the view scrolled to 4368, the point is 4369, which is in
        // row 91.
        const qreal y = listView->property("contentY").toReal() + 1;
        QMetaObject::invokeMethod(listView, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 5),
                                  Q_ARG(qreal, y));
        return row;
    }

    // Clicks the middle of the item, converted to scene coordinates because mouseClick() takes a
    // position in the window. The helpers with checks return void because a failing QVERIFY leaves
    // the function with a plain return.
    void tap(QQuickItem* item) {
        QVERIFY(item);
        QVERIFY(item->isVisible());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // Opens the drop-down with a real tap on the value button and waits until the list is on screen.
    void openByTap(IconLabelCallout* c) {
        tap(valueButton(c));
        // A visible list may still lack its size, and a click on a row needs the layout to be
        // done, hence the wait for a height. The row count is then compared with the data
        // provider, so the provider has to be set before this call.
        QTRY_VERIFY(list(c)->isVisible() && list(c)->height() > 0);
        QTRY_VERIFY(list(c)->property("count").toInt() == c->dataProvider().size());
    }

    // Taps the list row `row` after bringing it into view.
    void tapRow(IconLabelCallout* c, int row) {
        QQuickItem* view = list(c);
        // Scrolls the view directly, without going through the control. It has to come before
        // itemAtIndex, which returns null for a row that has no delegate, as is usual for rows far
        // outside the view.
        QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, row),
                                  Q_ARG(int, 0 /* Beginning */));
        QQuickItem* delegate = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, delegate), Q_ARG(int, row));
        QVERIFY(delegate);
        // Makes sure the delegate found is the row that was asked for before the tap chooses it.
        QCOMPARE(delegate->property("text").toString(), c->dataProvider()[row].label);
        tap(delegate);
    }

private slots:
    void initTestCase() {
        // Installed before any scene is built, so that warnings from loading QML are caught as
        // well.
        g_previous = qInstallMessageHandler(collect);
        // Lets the engine look for QML modules in the program's resources, which "import Ambrelix"
        // in show() relies on.
        m_engine.addImportPath(QStringLiteral("qrc:/"));
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void init() {
        // The reset has to come before the listeners are added, otherwise it could take the new
        // recorder away again. It also clears what an earlier test left on the bus.
        bus::EventBus::instance().reset();
        m_heard.clear();
        m_listenerOwner = std::make_unique<QObject>();
        for (const QString& type : kBusTypes) {
            bus::EventBus::instance().addEventListener(
                type, m_listenerOwner.get(), [this](const bus::EventPtr& e) {
                    // NaN stands in until one of the casts matches. An event whose class does not
                    // fit its type string is still recorded, but its NaN then fails the comparison
                    // with an expected number.
                    Heard h{e->type(), NAN, QString(), NAN};
                    if (auto* ev = dynamic_cast<HUnitChangedEvent*>(e.get()))
                        h = {e->type(), ev->value, ev->id, modelField("hUnit")};
                    else if (auto* ev = dynamic_cast<FreqChangedEvent*>(e.get()))
                        h = {e->type(), ev->freqency, ev->id, modelField("centerFrequency")};
                    else if (auto* ev = dynamic_cast<VUnitChangedEvent*>(e.get()))
                        h = {e->type(), ev->value, ev->id, modelField("vUnit")};
                    else if (auto* ev = dynamic_cast<VCenterChangedEvent*>(e.get()))
                        h = {e->type(), ev->vCenter, ev->id, modelField("vCenter")};
                    else if (auto* ev = dynamic_cast<RefreshTimeChangedEvent*>(e.get()))
                        h = {e->type(), double(ev->time), ev->id, modelField("refreshTime")};
                    m_heard.push_back(h);
                });
        }
        // Known start values for the checks that nothing was written. The recorder is already
        // listening here, so a setter that raised a bus event would show in tests that expect
        // m_heard to be empty.
        SpectrumModel* m = SpectrumModel::getInstance();
        m->setHUnit(6);
        m->setCenterFrequency(603);
        m->setVUnit(0.5);
        m->setVCenter(2);
        m->setRefreshTime(1000);
    }
    void cleanup() {
        // The scene goes before the window, and both go before the warnings are read, so that
        // warnings raised while they are destroyed count too.
        m_root.reset();
        m_window.reset();
        // Takes the list and leaves an empty one behind in one step. Without that, one test's
        // warnings would fail the following tests as well.
        const QStringList warnings = std::exchange(g_warnings, {});
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    void valueListsAsOffered() {
        // Reduces a list to its numbers, so that the lists below can be compared without spelling
        // out their labels.
        const auto values = [](const QList<LabelValueObject>& list) {
            QList<double> out;
            for (const auto& e : list)
                out << e.value;
            return out;
        };
        QCOMPARE(values(SettingValueLists::hUnit()), (QList<double>{1, 2, 3, 6, 9, 12, 15, 18, 21, 24}));
        const auto centre = SettingValueLists::centerFrequency();
        // The values run from 57 in steps of 6: row 91 is 57 + 91 * 6 = 603 and row 156, the last,
        // is 57 + 156 * 6 = 993. Several tests below count on these rows.
        QCOMPARE(centre.size(), 157);
        QCOMPARE(centre.first().value, 57.0);
        QCOMPARE(centre[91].value, 603.0);
        QCOMPARE(centre.last().value, 993.0);
        for (int i = 1; i < centre.size(); ++i)
            QCOMPARE(centre[i].value - centre[i - 1].value, 6.0);
        // Not an even scale: 0.4 and 0.9 are left out. That puts 0.5 in row 3 and makes 0.4 a
        // handy value that is not offered.
        QCOMPARE(values(SettingValueLists::vUnit()),
                 (QList<double>{0.1, 0.2, 0.3, 0.5, 0.6, 0.7, 0.8, 1, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8,
                                1.9, 2}));
        QCOMPARE(values(SettingValueLists::vCenter()),
                 (QList<double>{-10, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 10, 15, 20, 25, 30}));
        QCOMPARE(values(SettingValueLists::refreshTime()), (QList<double>{300, 500, 1000, 1500, 2000}));
        // Every label is the one number-to-text rule applied to its value.
        for (const QString field : {"hUnit", "centerFrequency", "vUnit", "vCenter", "refreshTime"}) {
            const auto list = SettingValueLists::forField(field);
            QVERIFY(!list.isEmpty());
            for (const auto& e : list)
                QCOMPARE(e.label, SettingValueLists::textOf(e.value));
        }
        // An unknown field gives an empty list and not an error.
        QVERIFY(SettingValueLists::forField("host").isEmpty());
        QVERIFY(SettingValueLists::offers("vUnit", 0.5));
        QVERIFY(!SettingValueLists::offers("vUnit", 0.4));
        QVERIFY(!SettingValueLists::offers("hUnit", 0));
        // NaN equals nothing, itself included, so it must not be reported as offered.
        QVERIFY(!SettingValueLists::offers("centerFrequency", NAN));
    }

    void textOfIsShortestReadBack_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("tenth") << 0.1 << "0.1";
        // The sum differs from 0.3 in its last binary digits. Text cut to a few decimals would
        // read "0.3" and no longer give the same number back.
        QTest::newRow("sum that is not a tenth") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("negative integer") << -10.0 << "-10";
        QTest::newRow("thousand") << 1000.0 << "1000";
        QTest::newRow("one point nine") << 1.9 << "1.9";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("NaN shows nothing") << double(NAN) << "";
    }
    void textOfIsShortestReadBack() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(SettingValueLists::textOf(value), text);
        // NaN is left out of the way back, because its empty text would be read as 0.
        if (!text.isEmpty())
            QCOMPARE(text.toDouble(), value);
    }

    // The rule is the last row whose value is not above the one looked up, and -1 outside the
    // list. For hUnit 4 lies between 3 in row 2 and 6 in row 3, so the answer is 2; 23.9 lies
    // between 21 in row 8 and 24 in row 9, so it is 8.
    void lookupIndex_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("row");
        QTest::newRow("first value") << "hUnit" << 1.0 << 0;
        QTest::newRow("exact inside") << "centerFrequency" << 603.0 << 91;
        QTest::newRow("between takes the lower") << "hUnit" << 4.0 << 2;
        QTest::newRow("just below the next") << "hUnit" << 23.9 << 8;
        QTest::newRow("last value") << "hUnit" << 24.0 << 9;
        QTest::newRow("below the first") << "hUnit" << 0.5 << -1;
        QTest::newRow("above the last") << "hUnit" << 25.0 << -1;
        QTest::newRow("NaN") << "hUnit" << double(NAN) << -1;
        QTest::newRow("vertical unit not offered") << "vUnit" << 0.4 << 2;
        // Lower means smaller, also below zero: -7 lies between -10 in row 0 and -5 in row 1 and
        // gives row 0.
        QTest::newRow("negative centre") << "vCenter" << -7.0 << 0;
    }
    void lookupIndex() {
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(int, row);
        // Made without a scene or a window: the lookup needs nothing but the data provider.
        IconLabelCallout c;
        c.setDataProvider(SettingValueLists::forField(field));
        QCOMPARE(c.lookupIndex(value), row);
    }

    // The drop-down as a tap opens it: which row is selected and which row is at the top. Opening is no
    // choice: nothing is written and nothing raised.
    void openingSelectsAndScrolls_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("top");
        QTest::newRow("centre 603") << QByteArray("CenterFreqlItem") << "centerFrequency" << 603.0 << 91
                                    << 91;
        QTest::newRow("unit 4 selects 3") << QByteArray("HunitItem") << "hUnit" << 4.0 << 2 << 2;
        // The chosen row cannot reach the top when too little list is left below it. Ten rows of
        // 48 are 480 high, so a view of 360 scrolls to 120 at most, and that point lies in row 2.
        QTest::newRow("last unit: the list ends") << QByteArray("HunitItem") << "hUnit" << 24.0 << 9 << 2;
        // 157 rows of 48 are 7536 high. A view of 420 scrolls to 7116 at most, and 7116 / 48 is a
        // little over 148, so row 148 is at the top.
        QTest::newRow("last centre: the list ends")
            << QByteArray("CenterFreqlItem") << "centerFrequency" << 993.0 << 156 << 148;
        QTest::newRow("not offered: no row, no scroll")
            << QByteArray("VCenterItem") << "vCenter" << -20.0 << -1 << 0;
        // Five rows of 48 are 240 high and fit into a view of 360, so the list stays at row 0
        // although row 2 is selected.
        QTest::newRow("refresh 1000") << QByteArray("RefreshItem") << "refreshTime" << 1000.0 << 2 << 0;
    }
    void openingSelectsAndScrolls() {
        QFETCH(QByteArray, type);
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(int, selected);
        QFETCH(int, top);
        QVERIFY(show(type + " { objectName: \"c\"; Layout.fillWidth: true }"));
        auto* c = control<IconLabelCallout>("c");
        c->setDataProvider(SettingValueLists::forField(field));
        c->setValue(value);
        // Read after setValue(), and the spy is created after it too, so the checks below concern
        // the opening alone.
        const double before = modelField(field);
        QSignalSpy announced(c, &IconLabelCallout::valueChangeEvent);

        openByTap(c);
        QVERIFY(c->calloutOpen());
        QCOMPARE(c->selectedIndex(), selected);
        // Retried, because the scroll position may settle only after the list is on screen.
        QTRY_COMPARE(topRow(list(c)), top);
        // The selected row is the one drawn as selected.
        for (int row : {selected, top}) {
            QQuickItem* delegate = nullptr;
            QMetaObject::invokeMethod(list(c), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, delegate),
                                      Q_ARG(int, row));
            // There is no delegate for row -1, the case where nothing is selected. The top row is
            // looked at as well, so that a row drawn as selected by mistake is noticed.
            if (delegate)
                QCOMPARE(delegate->property("highlighted").toBool(), row == selected);
        }
        QCOMPARE(modelField(field), before);
        QCOMPARE(announced.count(), 0);
        QVERIFY(m_heard.empty());
        // A highlighted row is not yet a chosen one: the selected item is set by a choice, not by
        // opening.
        QVERIFY(!c->hasSelectedItem());
    }

    void dropDownSizes_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<double>("height");
        QTest::newRow("H. Unit") << QByteArray("HunitItem") << 360.0;
        QTest::newRow("H. Center") << QByteArray("CenterFreqlItem") << 420.0;
        QTest::newRow("V. Unit") << QByteArray("VUnitItem") << 420.0;
        QTest::newRow("V. Center") << QByteArray("VCenterItem") << 360.0;
        QTest::newRow("Refresh") << QByteArray("RefreshItem") << 360.0;
    }
    void dropDownSizes() {
        QFETCH(QByteArray, type);
        QFETCH(double, height);
        QVERIFY(show(type + " { objectName: \"c\"; Layout.fillWidth: true }"));
        auto* c = control<IconLabelCallout>("c");
        // The list is looked up by the field the control itself names, so a test row needs only
        // the control's type. No value is set, so no row is selected and row 0 is there to be
        // measured.
        c->setDataProvider(SettingValueLists::forField(c->dataField()));
        QCOMPARE(c->height(), 70.0);
        openByTap(c);
        auto* popup = look(c)->property("callout").value<QObject*>();
        QCOMPARE(popup->property("width").toDouble(), 180.0);
        QCOMPARE(popup->property("height").toDouble(), height);
        // Rows a thumb can hit.
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(list(c), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 0));
        QVERIFY(row);
        QVERIFY(row->height() >= 48);
    }

    // A tap on a row: every step of a choice, in order, and the control's own bus event.
    void choosingAValue_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("busType");
        QTest::addColumn<double>("busValue");
        QTest::addColumn<QString>("busId");
        QTest::newRow("V. Unit 0.5") << QByteArray("VUnitItem") << "vUnitInput" << 3 << 0.5 << "vUnitChanged"
                                     << 0.5 << "vUnitInput";
        QTest::newRow("V. Center -5") << QByteArray("VCenterItem") << "vCenterInput" << 1 << -5.0
                                      << "vCenterChanged" << -5.0 << "vCenterInput";
        QTest::newRow("H. Unit 12") << QByteArray("HunitItem") << "hUnitInput" << 5 << 12.0
                                    << "hUnitChangedWeb" << 12.0 << "hUnitInput";
        QTest::newRow("H. Center 987") << QByteArray("CenterFreqlItem") << "centerInput" << 155 << 987.0
                                       << "frequencyChanged" << 987.0 << "centerInput";
        QTest::newRow("Refresh 1500, no id") << QByteArray("RefreshItem") << "refreshItem" << 3 << 1500.0
                                             << "refreshTimeChanged" << 1500.0 << "";
    }
    void choosingAValue() {
        QFETCH(QByteArray, type);
        QFETCH(QString, id);
        QFETCH(int, row);
        QFETCH(double, value);
        QFETCH(QString, busType);
        QFETCH(double, busValue);
        QFETCH(QString, busId);
        QVERIFY(show(type + " { objectName: \"c\"; Layout.fillWidth: true; controlId: \"" + id.toLatin1() +
                     "\" }"));
        auto* c = control<IconLabelCallout>("c");
        c->setDataProvider(SettingValueLists::forField(c->dataField()));
        // The shown value must differ from the one about to be chosen, or the old text in the
        // first step could not be told from the new one. 1000 need not be in the control's list
        // for this.
        c->setValue(c->dataField() == "vCenter" ? 2 : 1000);

        // The order of the steps, as seen from outside.
        QStringList steps;
        connect(c, &IconLabelCallout::valueChangeEvent, this,
                [&](const std::shared_ptr<const ValueChangeEvent>& event) {
                    // A failing comparison leaves only this handler, before the step is noted, so
                    // the comparison of the steps further down fails as well.
                    QCOMPARE(event->item.data(), static_cast<QObject*>(c));
                    QCOMPARE(event->type(), QString("onValueChanged"));
                    steps << "valueChange text=" + c->valueText();
                });
        connect(c, &IconLabelCallout::iconButtonInputEvent, this,
                [&](const std::shared_ptr<const IconButtonInputEvent>& event) {
                    steps << event->type() + " " + event->value +
                                 " model=" + SettingValueLists::textOf(modelField(c->dataField()));
                });

        openByTap(c);
        tapRow(c, row);
        const QString text = SettingValueLists::textOf(value);
        // The announcement comes while the control still shows its old text; the input event comes
        // after the model has been written. For V. Unit the steps read "valueChange text=1000" and
        // then "vUnitChanged 0.5 model=0.5". There is no waiting here, so the whole choice has to
        // run within the tap.
        QCOMPARE(steps, (QStringList{"valueChange text=" +
                                         SettingValueLists::textOf(c->dataField() == "vCenter" ? 2 : 1000),
                                     c->dataField() + "Changed " + text + " model=" + text}));
        QCOMPARE(int(m_heard.size()), 1);
        QCOMPARE(m_heard[0].type, busType);
        QCOMPARE(m_heard[0].value, busValue);
        QCOMPARE(m_heard[0].id, busId);
        // The model is written before the bus hears of it.
        QCOMPARE(m_heard[0].modelAtEvent, value);
        QCOMPARE(modelField(c->dataField()), value);
        QCOMPARE(c->value(), value);
        QCOMPARE(c->valueText(), text);
        QVERIFY(c->hasSelectedItem());
        QCOMPARE(c->selectedItem().value, value);
        QVERIFY(!c->calloutOpen());
        auto* popup = look(c)->property("callout").value<QObject*>();
        // The control counts as closed at once, while the popup may take a little longer to leave
        // the screen, hence the retry.
        QTRY_VERIFY(!popup->property("visible").toBool());
        QCOMPARE(valueButton(c)->property("text").toString(), text);
    }

    // Keys only: Space opens the H. Center list on 603, Up and Down move the selection without
    // choosing, Enter chooses, Escape closes without a change; the focus returns to the value button.
    void dropDownByKeys_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("busEvents");
        // 603 is row 91, so one step down is row 92 with 609. Down, Down, Up ends on the same row.
        // Return and the keypad's Enter are separate key codes, and both have to choose.
        QTest::newRow("Down, Enter") << QList<int>{Qt::Key_Down, Qt::Key_Return} << 609.0 << 1;
        QTest::newRow("Down twice, Up, Enter")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter} << 609.0 << 1;
        QTest::newRow("Up, Escape") << QList<int>{Qt::Key_Up, Qt::Key_Escape} << 603.0 << 0;
        // Confirming the value already shown is a choice as well and raises a bus event, unlike
        // Escape.
        QTest::newRow("Enter on the shown value") << QList<int>{Qt::Key_Return} << 603.0 << 1;
    }
    void dropDownByKeys() {
        QFETCH(QList<int>, keys);
        QFETCH(double, value);
        QFETCH(int, busEvents);
        QVERIFY(show(
            "CenterFreqlItem { objectName: \"c\"; Layout.fillWidth: true; controlId: \"centerInput\" }"));
        auto* c = control<IconLabelCallout>("c");
        c->setDataProvider(SettingValueLists::forField(c->dataField()));
        c->setValue(603);
        // Gives the button the focus in the way tabbing to it would, so that no mouse event is
        // involved in this test.
        valueButton(c)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        // The keys below go to whichever item has the focus. Sent before the list has taken it
        // over, they would reach the button instead.
        QTRY_VERIFY(c->calloutOpen() && list(c)->hasActiveFocus());
        QCOMPARE(c->selectedIndex(), 91);
        // Stops before the last key, because that one closes the drop-down. Until then the model
        // has to keep its 603 and the bus has to stay silent.
        for (int i = 0; i < keys.size() - 1; ++i) {
            QTest::keyClick(m_window.get(), Qt::Key(keys[i]));
            QCOMPARE(modelField("centerFrequency"), 603.0);
            // The selected row stays in view.
            QQuickItem* row = nullptr;
            QMetaObject::invokeMethod(list(c), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row),
                                      Q_ARG(int, c->selectedIndex()));
            // itemAtIndex gives null for a row without a delegate, so this fails if the selection
            // moves on and the list does not follow.
            QVERIFY(row);
        }
        QCOMPARE(int(m_heard.size()), 0);
        QTest::keyClick(m_window.get(), Qt::Key(keys.last()));
        QTRY_VERIFY(!c->calloutOpen());
        QCOMPARE(int(m_heard.size()), busEvents);
        QCOMPARE(modelField("centerFrequency"), value);
        QCOMPARE(c->value(), value);
        QTRY_VERIFY(valueButton(c)->hasActiveFocus());
    }

    // The drop-down keeps its height and stays in the window: below the button, else above it, else
    // shifted so that its bottom is the window's.
    void dropDownPlacement_data() {
        QTest::addColumn<double>("buttonTop");
        QTest::addColumn<double>("calloutHeight");
        QTest::addColumn<double>("windowHeight");
        QTest::addColumn<double>("y");
        QTest::newRow("fits below") << 100.0 << 420.0 << 800.0 << 52.0;
        QTest::newRow("just fits below") << 328.0 << 420.0 << 800.0 << 52.0;
        QTest::newRow("opens upward") << 600.0 << 420.0 << 800.0 << -420.0;
        QTest::newRow("just fits above") << 420.0 << 420.0 << 800.0 << -420.0;
        // Below would end at 373 + 52 + 420 = 845 and above would start at -47. With its bottom at
        // 800 the drop-down starts at 380, which is 7 below the button's top.
        QTest::newRow("neither: shifted up") << 373.0 << 420.0 << 800.0 << 7.0;
        // Aligned to the window's bottom it would start at 400 - 420 = -20, outside the window. It
        // is held at 0 instead, which is -200 from a button at 200.
        QTest::newRow("taller than the window: from its top") << 200.0 << 420.0 << 400.0 << -200.0;
    }
    void dropDownPlacement() {
        QFETCH(double, buttonTop);
        QFETCH(double, calloutHeight);
        QFETCH(double, windowHeight);
        QFETCH(double, y);
        QCOMPARE(IconLabelCallout::calloutY(buttonTop, 52, calloutHeight, windowHeight), y);
    }

    // In a window of 800 the H. Center drop-down of the lowest control opens whole, its designed 420
    // high, with the chosen row whole at its top.
    void dropDownFitsTheWindow() {
        // The spacer pushes the control down so far that 420 cannot fit below it: 560 + 420 is
        // already 980 in a window of 800. There is room for it above.
        QVERIFY(show("Item { Layout.preferredHeight: 560 }\n"
                     "CenterFreqlItem { objectName: \"c\"; Layout.fillWidth: true }"));
        m_window->resize(420, 800);
        auto* c = control<CenterFreqlItem>("c");
        QTRY_VERIFY(c->hasJumpColumn());
        c->setDataProvider(SettingValueLists::forField(c->dataField()));
        // 651 is row 99, since 57 + 99 * 6 = 651. It is far enough from the end of the list to be
        // scrolled right to the top, at 99 * 48 = 4752.
        c->setValue(651);
        openByTap(c);
        auto* popup = look(c)->property("callout").value<QObject*>();
        QVERIFY(popup);
        // "opened" turns true only when the opening transition is over, so the sizes and positions
        // below are the final ones.
        QTRY_VERIFY(popup->property("opened").toBool());
        QCOMPARE(popup->property("height").toDouble(), 420.0);
        QQuickItem* content = popup->property("contentItem").value<QQuickItem*>();
        QVERIFY(content);
        const QRectF box = content->mapRectToScene(QRectF(0, 0, content->width(), content->height()));
        QVERIFY2(box.top() >= 0 && box.bottom() <= 800,
                 qPrintable(QString("%1 %2").arg(box.top()).arg(box.bottom())));
        QCOMPARE(topRow(list(c)), c->selectedIndex());
        QCOMPARE(list(c)->property("contentY").toReal(), c->selectedIndex() * 48.0);
        QQuickItem* jump900 = nullptr;
        // The button is looked up anew on each try, and a height above 0 shows that it has been
        // laid out. Measured earlier, its bottom edge would mean nothing.
        QTRY_VERIFY((jump900 = child(m_root.get(), "jump900")) && jump900->height() > 0);
        QVERIFY(jump900->mapRectToScene(QRectF(0, 0, jump900->width(), jump900->height())).bottom() <= 800);
    }

    void choosingTheShownValueStillCounts() {
        QVERIFY(show("VUnitItem { objectName: \"c\"; Layout.fillWidth: true; controlId: \"vUnitInput\" }"));
        auto* c = control<IconLabelCallout>("c");
        c->setDataProvider(SettingValueLists::vUnit());
        c->setValue(0.5);
        // Sets the model apart from the control, which goes on showing 0.5. init() leaves the
        // model at 0.5, so without this line a missing write would go unnoticed.
        SpectrumModel::getInstance()->setVUnit(2);
        QSignalSpy announced(c, &IconLabelCallout::valueChangeEvent);
        QSignalSpy input(c, &IconLabelCallout::iconButtonInputEvent);
        openByTap(c);
        QCOMPARE(c->selectedIndex(), 3);
        tapRow(c, 3);
        // An implementation that skips a choice equal to the shown value would give 0 here and
        // leave the model at 2.
        QCOMPARE(announced.count(), 1);
        QCOMPARE(input.count(), 1);
        QCOMPARE(int(m_heard.size()), 1);
        QCOMPARE(m_heard[0].value, 0.5);
        QCOMPARE(SpectrumModel::getInstance()->vUnit(), 0.5);
    }

    // Only the number on the bus is cut. The fraction -2.7 goes out as -2, where rounding down
    // would give -3, while the model keeps -2.7.
    void verticalCentreIsCutTowardZero_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("sent");
        QTest::newRow("negative fraction") << -2.7 << -2.0;
        QTest::newRow("positive fraction") << 2.7 << 2.0;
        QTest::newRow("integer") << -10.0 << -10.0;
    }
    void verticalCentreIsCutTowardZero() {
        QFETCH(double, value);
        QFETCH(double, sent);
        QVERIFY(
            show("VCenterItem { objectName: \"c\"; Layout.fillWidth: true; controlId: \"vCenterInput\" }"));
        auto* c = control<IconLabelCallout>("c");
        // A list of one row with a value that the normal list does not offer, so that a fraction
        // can be chosen by a real tap.
        c->setDataProvider(SettingValueLists::fromValues({value}));
        openByTap(c);
        tapRow(c, 0);
        QCOMPARE(int(m_heard.size()), 1);
        QCOMPARE(m_heard[0].value, sent);
        QCOMPARE(SpectrumModel::getInstance()->vCenter(), value);
    }

    void showingAValueWritesNothing() {
        QVERIFY(show("CenterFreqlItem { objectName: \"c\"; Layout.fillWidth: true }"));
        auto* c = control<IconLabelCallout>("c");
        c->setDataProvider(SettingValueLists::centerFrequency());
        // Before a value is set the control holds NaN and shows an empty text, so "no value yet"
        // is not mistaken for 0.
        QVERIFY(std::isnan(c->value()));
        QCOMPARE(c->valueText(), QString());
        QSignalSpy announced(c, &IconLabelCallout::valueChangeEvent);
        c->setValue(57);
        QCOMPARE(c->valueText(), QString("57"));
        // Still the number from init(), although the control now shows 57: showing and choosing
        // are separate paths.
        QCOMPARE(SpectrumModel::getInstance()->centerFrequency(), 603.0);
        QCOMPARE(announced.count(), 0);
        QVERIFY(m_heard.empty());
    }

    // The jump buttons scroll the centre list (to the row below the label) and choose nothing.
    void jumpButtons_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("top");
        // The target is the last row not above the label: row 7 is 57 + 7 * 6 = 99, while row 8
        // would be 105. In the same way 300 goes to 297 in row 40, 500 to 495 in row 73 and 900 to
        // 897 in row 140.
        QTest::newRow("100") << "100" << 7;
        QTest::newRow("300") << "300" << 40;
        QTest::newRow("500") << "500" << 73;
        QTest::newRow("900") << "900" << 140;
    }
    void jumpButtons() {
        QFETCH(QString, label);
        QFETCH(int, top);
        QVERIFY(show(
            "CenterFreqlItem { objectName: \"c\"; Layout.fillWidth: true; controlId: \"centerInput\" }"));
        auto* c = control<CenterFreqlItem>("c");
        c->setDataProvider(SettingValueLists::centerFrequency());
        c->setValue(603);
        // The column need not exist as soon as the scene is shown, so the test waits for it before
        // it opens the list.
        QTRY_VERIFY(c->hasJumpColumn());
        openByTap(c);
        QCOMPARE(c->jumpLabels(),
                 (QStringList{"100", "200", "300", "400", "500", "600", "700", "800", "900"}));
        QQuickItem* button = nullptr;
        QTRY_VERIFY((button = child(m_root.get(), ("jump" + label).toLatin1().constData())) &&
                    button->height() > 0);
        // Jump buttons sit beside the list, not over it.
        QTRY_VERIFY(button->mapToItem(list(c), QPointF(0, 0)).x() >= list(c)->width());
        // ... and inside the drop-down, which leaves room for them.
        QQuickItem* row = list(c)->parentItem();
        // The right edge of the button in the coordinates of the list's parent item. The half
        // pixel allows for fractional widths from the layout.
        QTRY_VERIFY(button->mapToItem(row, QPointF(button->width(), 0)).x() <= row->width() + 0.5);
        tap(button);
        QTRY_COMPARE(topRow(list(c)), top);
        // Scrolling must leave the selection on 603 in row 91, the drop-down open and the bus
        // silent.
        QCOMPARE(c->selectedIndex(), 91);
        QCOMPARE(c->value(), 603.0);
        QVERIFY(c->calloutOpen());
        QVERIFY(m_heard.empty());
    }

    void jumpColumnOnlyOnTheCentreControl() {
        QVERIFY(show("HunitItem { objectName: \"h\"; Layout.fillWidth: true }\n"
                     "CenterFreqlItem { objectName: \"c\"; Layout.fillWidth: true }"));
        // Waits for the column on the centre control first. That gives a wrongly added one on the
        // other control time to appear before its absence is checked.
        QTRY_VERIFY(control<CenterFreqlItem>("c")->hasJumpColumn());
        QVERIFY(!child(control<QObject>("h"), "jump100"));
    }

    void jumpColumnAddedOncePerControl() {
        QVERIFY(show("CenterFreqlItem { objectName: \"c\"; Layout.fillWidth: true }"));
        auto* c = control<CenterFreqlItem>("c");
        c->setDataProvider(SettingValueLists::centerFrequency());
        QTRY_VERIFY(c->hasJumpColumn());
        // Taken off the display and put back, as the tablet's settings panel is.
        QQuickItem* holder = c->parentItem();
        for (int i = 0; i < 2; ++i) {
            c->setParentItem(nullptr);
            // Lets work that was queued by leaving or entering the window run in each state.
            // Without it, both changes could pass before such work sees them.
            QCoreApplication::processEvents();
            c->setParentItem(holder);
            QCoreApplication::processEvents();
        }
        // Opened before counting, so that the contents of the drop-down are part of the window's
        // item tree.
        openByTap(c);
        QTRY_VERIFY(child(m_root.get(), "jump900"));
        int columns = 0;
        // A std::function, because the lambda has to call itself by name. The comparison adds 1
        // for a match and 0 otherwise.
        std::function<void(QQuickItem*)> count = [&](QQuickItem* item) {
            columns += item->objectName() == "jumpColumn";
            for (QQuickItem* k : item->childItems())
                count(k);
        };
        count(m_window->contentItem());
        QCOMPARE(columns, 1);
    }

    // Controls of one kind follow each other's choices by id; the other kinds hear nothing.
    void keepingControlsInStep_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("idA");
        QTest::addColumn<QString>("idB");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("follows");
        QTest::newRow("H. Unit, other id") << QByteArray("HunitItem") << "hUnitInput"
                                           << "hUnitInputV" << 5 << true;
        // An event that carries the control's own id is taken as its own and ignored, so two
        // controls with the same id do not follow each other.
        QTest::newRow("H. Unit, same id") << QByteArray("HunitItem") << "hUnitInput"
                                          << "hUnitInput" << 5 << false;
        QTest::newRow("H. Center, other id") << QByteArray("CenterFreqlItem") << "centerInput"
                                             << "centerInputV" << 0 << true;
        QTest::newRow("V. Unit is deaf") << QByteArray("VUnitItem") << "vUnitInput"
                                         << "vUnitInputV" << 0 << false;
        QTest::newRow("V. Center is deaf") << QByteArray("VCenterItem") << "vCenterInput"
                                           << "vCenterInputV" << 0 << false;
        QTest::newRow("Refresh is deaf") << QByteArray("RefreshItem") << ""
                                         << "x" << 0 << false;
    }
    void keepingControlsInStep() {
        QFETCH(QByteArray, type);
        QFETCH(QString, idA);
        QFETCH(QString, idB);
        QFETCH(int, row);
        QFETCH(bool, follows);
        QVERIFY(show(type + " { objectName: \"a\"; Layout.fillWidth: true; controlId: \"" + idA.toLatin1() +
                     "\" }\n" + type + " { objectName: \"b\"; Layout.fillWidth: true; controlId: \"" +
                     idB.toLatin1() + "\" }"));
        auto* a = control<IconLabelCallout>("a");
        auto* b = control<IconLabelCallout>("b");
        for (auto* c : {a, b}) {
            c->setDataProvider(SettingValueLists::forField(c->dataField()));
            // Both start on row 1, which is not among the rows chosen in the data, so a follower's
            // change can be seen. For H. Unit both show 2 before the first control chooses 12.
            c->setValue(c->dataProvider()[1].value);
        }
        QSignalSpy aAnnounced(a, &IconLabelCallout::valueChangeEvent);
        const double chosen = a->dataProvider()[row].value;
        const double bBefore = b->value();
        openByTap(a);
        tapRow(a, row);
        QCOMPARE(int(m_heard.size()), 1);
        QCOMPARE(a->value(), chosen);
        // The first control must not react to its own event coming back from the bus: a second
        // announcement would make this 2.
        QCOMPARE(aAnnounced.count(), 1);
        QCOMPARE(b->value(), follows ? chosen : bBefore);
        QCOMPARE(b->valueText(), SettingValueLists::textOf(follows ? chosen : bBefore));
        // Following shows only: no write of its own, no announcement, no second bus event.
        QVERIFY(!b->hasSelectedItem());
        QCOMPARE(int(m_heard.size()), 1);
    }

    // A screen written in QML fills a control from the same lists.
    void listsReachQml() {
        // The provider is bound to the control's own dataField, so the QML names no list itself.
        // The comparison below shows that the same list arrives as through the C++ call.
        QVERIFY(show("HunitItem { objectName: \"c\"; Layout.fillWidth: true\n"
                     "  dataProvider: SettingValueLists.forField(dataField); value: 6 }"));
        auto* c = control<IconLabelCallout>("c");
        QCOMPARE(c->dataProvider(), SettingValueLists::hUnit());
        QCOMPARE(c->labels().first(), QString("1"));
        QCOMPARE(c->valueText(), QString("6"));
    }

    void handlersDieWithTheirControl() {
        QVERIFY(show("HunitItem { objectName: \"a\"; Layout.fillWidth: true; controlId: \"one\" }\n"
                     "CenterFreqlItem { objectName: \"b\"; Layout.fillWidth: true; controlId: \"two\" }"));
        QVERIFY(bus::EventBus::instance().hasEventListener(HUnitChangedEvent::EVENT_TYPE));
        // Frees both controls while the bus and the recorder live on, which is the state this test
        // is about.
        m_root.reset();
        m_window.reset();
        // Only the test's own recorder is left; a handler of a freed control would crash here.
        bus::EventBus::instance().dispatchEvent(std::make_shared<HUnitChangedEvent>(9, "elsewhere"));
        // The id "elsewhere" matches neither control, so a handler that was still registered would
        // try to act on the event and not skip it as its own.
        bus::EventBus::instance().dispatchEvent(std::make_shared<FreqChangedEvent>(99, "elsewhere"));
        QCOMPARE(int(m_heard.size()), 2);
        // With the recorder gone as well, any listener still reported for these two types would
        // have been left behind by a control.
        m_listenerOwner.reset();
        QVERIFY(!bus::EventBus::instance().hasEventListener(HUnitChangedEvent::EVENT_TYPE));
        QVERIFY(!bus::EventBus::instance().hasEventListener(FreqChangedEvent::EVENT_TYPE));
    }

    void titlesIdsIconsAndAccessibleNames_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("id");
        QTest::newRow("H. Unit") << QByteArray("HunitItem") << "H. Unit"
                                 << "hUnitInput";
        QTest::newRow("H. Center") << QByteArray("CenterFreqlItem") << "H. Center"
                                   << "centerInput";
        QTest::newRow("V. Unit") << QByteArray("VUnitItem") << "V. Unit"
                                 << "vUnitInput";
        QTest::newRow("V. Center") << QByteArray("VCenterItem") << "V. Center"
                                   << "vCenterInput";
        QTest::newRow("Refresh Time") << QByteArray("RefreshItem") << "Refresh Time"
                                      << "refreshItem";
    }
    void titlesIdsIconsAndAccessibleNames() {
        QFETCH(QByteArray, type);
        QFETCH(QString, title);
        QFETCH(QString, id);
        // No controlId is given here, so the ids compared below are the controls' own defaults.
        QVERIFY(show(type + " { objectName: \"c\"; Layout.fillWidth: true }"));
        auto* c = control<IconLabelCallout>("c");
        c->setDataProvider(SettingValueLists::forField(c->dataField()));
        c->setValue(c->dataProvider()[2].value);
        QCOMPARE(c->titleTxt(), title);
        QCOMPARE(c->controlId(), id);
        QVERIFY(!c->icon().isEmpty());
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(valueButton(c));
        QVERIFY(button);
        QCOMPARE(button->text(QAccessible::Name), title);
        // A screen reader gets the title as the name and the shown value as the description. Row 2
        // of H. Unit, for example, has to read "3".
        QCOMPARE(button->text(QAccessible::Description), c->dataProvider()[2].label);
        c->setTitleTxt("Span");
        // The name has to follow a later change of the title, not just the one the control was
        // created with.
        QCOMPARE(button->text(QAccessible::Name), QString("Span"));
    }
};

// Supplies main() and runs the test slots in the order they are declared. The class is declared in
// this .cpp file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TstCallouts)
#include "tst_callouts.moc"
