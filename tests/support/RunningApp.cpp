/*
 * Starts the whole application inside a test, finds its Qt Quick items by object name or property,
 * and drives them with synthetic mouse clicks and key presses. Lookups start at the stack's
 * current item or at the window's content item and give null when something is absent, so the
 * steps check a result before using it. A step built on waiting checks runs the event loop until
 * the screen has caught up, and only then does the next click make sense. The order is resetState,
 * start, signIn, then the line steps, with stop at the end.
 */
#include "RunningApp.h"

#include "Ambrelix.h"
#include "SimServer.h"
#include "bus/EventBus.h"
#include "commands/BaseCommand.h"
#include "components/actionContent/ServerSettingCompV.h"
#include "components/elements/InputPopBox.h"
#include "components/elements/ModemItemInput.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"
#include "views/HomeViewHelper.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace testsupport {

RunningApp::RunningApp() = default;

RunningApp::~RunningApp() {
    stop();
}

// Static, as it works on the process-wide singletons that outlive one RunningApp; call it before
// start so that the application comes up on the cleared state.
void RunningApp::resetState(const QTemporaryDir& dir) {
    bus::EventBus::instance().reset();
    BaseCommand::resetRequestTables();
    QFile::remove(dir.filePath(QStringLiteral("settings.ini")));
    storage::LocalStore::instance().setFileName(dir.filePath(QStringLiteral("settings.ini")));
    SpectrumModel::getInstance()->setIsLogin(false);
}

void RunningApp::start(QSize size) {
    m_app = std::make_unique<Ambrelix>();
    QVERIFY(m_app->start());
    m_window = qobject_cast<QQuickWindow*>(m_app->engine().rootObjects().value(0));
    QVERIFY(m_window);
    // The default QSize is -1 by -1 and so not valid, which leaves the window at the size the
    // application gave it.
    if (size.isValid())
        m_window->resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // A form that exists may not be in a window yet, and clicks and key focus need one.
    QTRY_VERIFY(form() && form()->window());
}

void RunningApp::stop() {
    // Harmless when nothing was started: resetting an empty pointer does nothing, so the
    // destructor can call this after an explicit stop.
    m_app.reset();
    m_window = nullptr;
    // Objects given to deleteLater go only when an event loop handles them; sending those events
    // here keeps them from surviving into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QQuickItem* RunningApp::stack() const {
    return m_window ? m_window->findChild<QQuickItem*>(QStringLiteral("viewStack")) : nullptr;
}

QQuickItem* RunningApp::stackTop() const {
    QQuickItem* s = stack();
    return s ? s->property("currentItem").value<QQuickItem*>() : nullptr;
}

HomeViewHelper* RunningApp::home() const {
    // qobject_cast passes null through, so an empty stack and another screen on top both give
    // null.
    return qobject_cast<HomeViewHelper*>(stackTop());
}

ServerSettingCompV* RunningApp::form() const {
    QQuickItem* top = stackTop();
    return top ? top->findChild<ServerSettingCompV*>(QStringLiteral("serverSettings")) : nullptr;
}

QQuickItem* RunningApp::part(QObject* owner, const char* name) {
    return owner ? owner->property(name).value<QQuickItem*>() : nullptr;
}

// The starting item itself counts as a match, before any of its children.
QQuickItem* RunningApp::findItem(QQuickItem* from, const QString& name) {
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// Visits items in the same order as findItem, so the first entry is the one findItem would return.
QList<QQuickItem*> RunningApp::itemsNamed(QQuickItem* from, const QString& name) {
    QList<QQuickItem*> out;
    if (!from)
        return out;
    if (from->objectName() == name)
        out << from;
    for (QQuickItem* child : from->childItems())
        out << itemsNamed(child, name);
    return out;
}

QQuickItem* RunningApp::item(const QString& name) const {
    return m_window ? findItem(m_window->contentItem(), name) : nullptr;
}

QQuickItem* RunningApp::shownItem(const QString& name) const {
    if (!m_window)
        return nullptr;
    const QList<QQuickItem*> found = itemsNamed(m_window->contentItem(), name);
    for (QQuickItem* i : found)
        if (i->isVisible())
            return i;
    // value(0) gives null on an empty list, where at(0) would assert.
    return found.value(0);
}

QQuickItem* RunningApp::buttonWithText(QQuickItem* from, const QString& text) {
    // A hidden item hides its children too, so the whole branch can be skipped.
    if (!from || !from->isVisible())
        return nullptr;
    if (from->inherits("QQuickAbstractButton") && from->property("text").toString() == text)
        return from;
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = buttonWithText(child, text))
            return found;
    return nullptr;
}

// Recognised by its properties, as it is searched without an object name: the label must match,
// and backgroundColor and size must exist, which passes over other items with the same label.
QQuickItem* RunningApp::markerButton(QObject* chart, const QString& letter) {
    if (!chart)
        return nullptr;
    for (QQuickItem* i : chart->findChildren<QQuickItem*>())
        if (i->property("label").toString() == letter && i->property("backgroundColor").isValid() &&
            i->property("size").isValid())
            return i;
    return nullptr;
}

bool RunningApp::scrollIntoView(QQuickItem* item) {
    // The search begins at the parent, so an item that is itself a flickable is moved within the
    // one around it.
    QQuickItem* flick = item ? item->parentItem() : nullptr;
    while (flick && !flick->inherits("QQuickFlickable"))
        flick = flick->parentItem();
    if (!flick)
        return false;
    const double centre = item->mapToItem(flick, QPointF(0, item->height() / 2)).y();
    // The largest contentY that still fills the view; 0 when the content is shorter than the view.
    const double most = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
    // With a view 400 high, contentY 100 and the item's middle at 350 in the view, the target is
    // 100 + 350 - 200 = 250, which brings the middle to 200.
    const double to = flick->property("contentY").toDouble() + centre - flick->height() / 2;
    flick->setProperty("contentY", std::clamp(to, 0.0, most));
    // Measured again because the clamp can leave the item off centre, near either end of the
    // content.
    const double now = item->mapToItem(flick, QPointF(0, item->height() / 2)).y();
    return now > 0 && now < flick->height();
}

QObject* RunningApp::dropDown() const {
    return m_window ? m_window->findChild<QObject*>(QStringLiteral("dropDown")) : nullptr;
}

QQuickItem* RunningApp::menuEntry(const char* name) const {
    if (QObject* menu = dropDown())
        if (auto* entry = menu->findChild<QQuickItem*>(QString::fromLatin1(name)))
            return entry;
    return item(QString::fromLatin1(name));
}

bool RunningApp::menuLaidOut() const {
    // Below zero, so that a first entry at the very top of the scene passes the comparison.
    qreal bottom = -1;
    for (const char* name : {"connectionBtn", "openRecordingBtn", "presetsBtn", "exportCsvBtn",
                             "exportPngBtn", "reportBtn", "exitBtn"}) {
        QQuickItem* entry = menuEntry(name);
        if (!entry)
            return false;
        if (!entry->isVisible())
            continue;
        // Entries not yet placed lie on top of each other: with the first at 0 and 40 high, a
        // second one also at 0 starts above 40 and the answer is false.
        const qreal top = entry->mapToScene(QPointF(0, 0)).y();
        if (top < bottom)
            return false;
        bottom = top + entry->height();
    }
    return true;
}

void RunningApp::openMenu() const {
    QVERIFY(dropDown());
    tap(m_window->findChild<QQuickItem*>(QStringLiteral("menuButton")));
    // Opened first, then laid out: a click aimed at an entry before the column has placed it would
    // land on another one.
    QTRY_VERIFY(dropDown()->property("opened").toBool());
    QTRY_VERIFY(menuLaidOut());
}

void RunningApp::tap(QQuickItem* item) const {
    // Takes the result of a lookup directly, so a name that was not found fails here instead of
    // being dereferenced.
    QVERIFY(item);
    QTRY_VERIFY(item->isVisible());
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
}

// Does not wait for the item, unlike tap. A fraction of 0.25 on an item 200 wide clicks 50 from
// its left edge.
void RunningApp::tapAt(QQuickItem* item, double xFraction) const {
    QVERIFY(item && item->isVisible());
    const QPointF at = item->mapToScene(QPointF(item->width() * xFraction, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, at.toPoint());
}

void RunningApp::typeText(const QString& text) const {
    for (const QChar c : text)
        QTest::keyClick(m_window, c.toLatin1());
}

void RunningApp::clearFocusedField() const {
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Delete);
}

void RunningApp::typeInto(const char* field, const QString& text) const {
    QVERIFY(form());
    QQuickItem* f = form()->findChild<QQuickItem*>(QString::fromLatin1(field));
    QVERIFY(f);
    // Keys go to the window and from there to the item with focus, so focus must come before
    // clearing and typing.
    f->forceActiveFocus();
    clearFocusedField();
    typeText(text);
    // Shows at once when the field refused or changed a character.
    QCOMPARE(f->property("text").toString(), text);
}

void RunningApp::signIn(const simtest::SimServer& sim) const {
    typeInto("hostInput", QStringLiteral("127.0.0.1"));
    typeInto("portInput", QString::number(sim.port()));
    typeInto("userName", QString::fromLatin1(simtest::SimServer::User));
    typeInto("pwd", sim.password());
    tap(form()->findChild<QQuickItem*>(QStringLiteral("okBtn")));
    // home() is asked anew on each try, since the top of the stack changes while signing in.
    QTRY_VERIFY_WITH_TIMEOUT(home() && home()->controlsReady(), 15000);
    QTRY_VERIFY(!stack()->property("busy").toBool());
}

void RunningApp::showPage(bool settings) const {
    // On the tablet the first test returns before home() is used; on the phone the home screen
    // must already be shown. The button toggles, so a tap with the right page in front would leave
    // it.
    if (!m_phone || (home()->state() == QLatin1String("showSettings")) == settings)
        return;
    tap(m_window->findChild<QQuickItem*>(QStringLiteral("switchGroup")));
    QCOMPARE(home()->state(), settings ? QString("showSettings") : QString("hideSettings"));
}

void RunningApp::enterAddress(ModemItemInput* line, const QString& address) const {
    showPage(true);
    tap(part(line, "inputGroup"));
    QTRY_VERIFY(line->popBox());
    InputPopBox* box = line->popBox();
    // Without this wait the typed keys could reach whatever had the focus before the pop-up.
    QTRY_VERIFY(part(box, "ipInput")->hasActiveFocus());
    clearFocusedField();
    typeText(address);
    tap(part(box, "okBtn"));
    // Asks the line again rather than using box, which may be gone once the pop-up has closed.
    QTRY_VERIFY(!line->popBox());
}

void RunningApp::switchLine(ModemItemInput* line, bool on) const {
    showPage(true);
    // A tap flips the switch, so it is made only when the state differs.
    if (line->isTurnOn() != on)
        tap(part(line, "checkBox"));
    QTRY_COMPARE(line->isTurnOn(), on);
}

} // namespace testsupport
