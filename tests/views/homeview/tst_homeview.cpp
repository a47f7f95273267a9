// The two home screens in the real application window: states, the settings panel and the phone's
// switch, alerts, prompts, the Back key and the orientation, and which screen answers the bus.
#include "RunningApp.h"
#include "bus/EventBus.h"
#include "components/actionContent/ActionContentComp.h"
#include "components/actionContent/ServerSettingCompV.h"
#include "components/charts/LineSeries.h"
#include "components/elements/IconLabelCallout.h"
#include "components/elements/ModemItemInput.h"
#include "components/elements/SettingValueLists.h"
#include "components/popup/MyPopUpContainer.h"
#include "events/ShowAlertEvent.h"
#include "events/ShowHideSettingsEvent.h"
#include "events/ShowMobilePromptEvent.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"
#include "utils/Constants.h"
#include "views/HomeViewHelper.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QPointer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using storage::LocalStore;

namespace {
// The url picks the home screen a test loads, and the window size is passed next to it because
// nothing here derives one from the other. accessibleNames also compares its url with kPhone, so a
// row must pass one of these two constants.
const QString kTablet = QStringLiteral("qrc:/Ambrelix/views/SpectrumAnalyzerHomeView.qml");
const QString kPhone = QStringLiteral("qrc:/Ambrelix/views/SpectrumAnalyzerHomeViewV.qml");

// Message texts at warning level and above since the last init. They live at file scope because a
// Qt message handler is a plain function that cannot carry a pointer to the test object.
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;
void collect(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << msg;
    // The message is passed on after it is recorded, so it still shows in the test's own output.
    g_previous(type, ctx, msg);
}

// Sees what reaches the application object before the home screen's filters were installed.
struct OrientationSpy : QObject {
    int seen = 0;
    // Qt asks the filter installed last first. A spy installed before the home screen is created
    // is therefore asked after the screen's own filter, and it counts only the events that filter
    // lets through.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::OrientationChange)
            ++seen;
        return false;
    }
};
} // namespace

// Loads one home screen per test into the real window and drives it by taps, by events on the bus
// and by direct calls, then reads the result from the items, the shared SpectrumModel and the list
// of open pop-ups. init puts the model back to a known scale before each test, openHome brings the
// screen up, and cleanup closes the application and fails the test on a pop-up left open or a
// warning logged. The bus handlers answer inside dispatchEvent, so state is compared right after
// an event, while layout, animation and deletion need the event loop and are waited for.
class TstHomeView : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    testsupport::RunningApp m_ui;
    // The one model of the process, which outlives the window of each test. What a test sets here
    // is still set for the next one unless init or a newly opened home screen replaces it.
    SpectrumModel* m = nullptr;

    QQuickWindow* window() const { return m_ui.window(); }
    QQuickItem* stack() const { return m_ui.stack(); }
    QQuickItem* stackTop() const { return m_ui.stackTop(); }
    // Null while the stack shows something other than a home screen, so callers test it before
    // use. A home screen covered by the sign-in form is not found this way either.
    HomeViewHelper* home() const { return m_ui.home(); }
    QQuickItem* part(const char* name) const { return stackTop()->findChild<QQuickItem*>(name); }
    QQuickItem* inWindow(const char* name) const { return window()->findChild<QQuickItem*>(name); }

    // Puts a home screen on the stack in place of everything, as the application does after a sign-in.
    void replaceStackWith(const QString& url) {
        // The expression runs in the QML context of the stack, where the id "stack" resolves.
        // Replacing from null drops the whole stack and not just its top, which leaves the new
        // screen at depth 1. The url goes between quotes in the script as it is, so it must hold
        // no quote.
        QQmlExpression replace(qmlContext(stack()), stack(),
                               QStringLiteral("stack.replace(null, \"%1\", { navigator: stack })").arg(url));
        replace.evaluate();
        // A script error does not come back through evaluate's result; it has to be asked for, or
        // a wrong url or id would only show up later as a wait that times out.
        QVERIFY2(!replace.hasError(), qPrintable(replace.error().toString()));
    }
    // Opens the application, as a window of the given size, on a home screen: the sign-in form hands
    // the stack over as it does after a sign-in.
    void openHome(const QString& url, QSize size) {
        m_ui.start(size);
        replaceStackWith(url);
        // The null test comes first because home() may find nothing until the screen is on top.
        // The second wait matters to tests that tap or measure: while the stack is busy the pages
        // are still in transition.
        QTRY_VERIFY(home() && home()->initialized());
        QTRY_VERIFY(!stack()->property("busy").toBool());
    }
    // The list runs from oldest to newest, so the last entry is the pop-up on top. Null when none
    // is open.
    MyPopUpContainer* topPopUp() const {
        const auto open = MyPopUpContainer::openPopUps();
        return open.isEmpty() ? nullptr : open.last();
    }
    // Null for no pop-up and also while the pop-up has no item of that name yet, which is why
    // callers wait for both the item and its visibility.
    QQuickItem* windowOf(MyPopUpContainer* p) const {
        return p ? p->findChild<QQuickItem*>("alertWindow") : nullptr;
    }
    // Goes over the bus as an alert from elsewhere in the application would, so the screen's own
    // listener is part of what is tested. The pop-up is already in the open list when this
    // returns.
    void alert(const QString& message, const QString& title = QString()) {
        bus::EventBus::instance().dispatchEvent(std::make_shared<ShowAlertEvent>(message, title));
    }
    void prompt(const QString& message, const QString& title = QString()) {
        bus::EventBus::instance().dispatchEvent(std::make_shared<ShowMobilePromptEvent>(message, title));
    }
    // Every accessible name under `item` (its own included), with the description of each.
    static void collectAccessible(QQuickItem* item, QHash<QString, QString>& out) {
        // An item without an accessible interface adds no name, but its children are still walked.
        // The walk does not look at visibility itself.
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item)) {
            const QString name = a->text(QAccessible::Name);
            // With a title label "H. Unit" and its control described as "6", the result is "6" in
            // either order: an empty entry is overwritten by the control, and a filled one is not
            // overwritten by the label.
            const QString description = a->text(QAccessible::Description);
            // A title label shares its control's name; the control is the one with a description.
            if (!name.isEmpty() && (!out.contains(name) || out.value(name).isEmpty()))
                out.insert(name, description);
        }
        // Follows the visual tree and not QObject ownership, so an item taken out of its visual
        // parent is no longer reached even if its old owner still holds it.
        for (QQuickItem* child : item->childItems())
            collectAccessible(child, out);
    }
    void showSettings(bool show) {
        bus::EventBus::instance().dispatchEvent(std::make_shared<ShowHideSettingsEvent>(show));
    }

private slots:
    void initTestCase() {
        // Comes before the model is first created, so standard paths asked for from here on are
        // the test locations and not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        m = SpectrumModel::getInstance();
        // Installed once and kept for the whole run. The handler that was there before is
        // remembered, because collect hands each message on to it.
        g_previous = qInstallMessageHandler(collect);
    }

    void init() {
        testsupport::RunningApp::resetState(m_dir);
        m->setHUnit(6);
        m->setCenterFrequency(603);
        m->setVUnit(0.5);
        m->setVCenter(2);
        // Cleared last, so a warning raised while the state is being reset is not charged to the
        // test about to run.
        g_warnings.clear();
    }

    void cleanup() {
        // Stopping comes before the checks, so pop-ups must be gone with the application and
        // warnings raised while it closes count too. Qt Test runs cleanup after a failed test as
        // well, so the next one does not start with this window open.
        m_ui.stop();
        QVERIFY(MyPopUpContainer::openPopUps().isEmpty());
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
    }

    void initShowsSettingsAndLoadsTheStoredScale_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QSize>("size");
        QTest::newRow("tablet") << kTablet << QSize(1280, 800);
        QTest::newRow("phone") << kPhone << QSize(412, 860);
    }
    void initShowsSettingsAndLoadsTheStoredScale() {
        QFETCH(QString, url);
        QFETCH(QSize, size);
        auto& store = LocalStore::instance();
        // Stored before the screen opens, because it reads them as it comes up. Each differs from
        // what init put in the model (12 against 6, 501 against 603, 1.2 against 0.5, -5 against
        // 2), so a screen that ignored the store would fail.
        store.setValue(Constants::HUNIT, 12.0);
        store.setValue(Constants::HCENTER, 501.0);
        store.setValue(Constants::VUNIT, 1.2);
        store.setValue(Constants::VCENTER, -5.0);
        store.setValue("host", "analyser.example");
        openHome(url, size);
        QCOMPARE(home()->state(), QString("showSettings"));
        QCOMPARE(m->hUnit(), 12.0);
        QCOMPARE(m->centerFrequency(), 501.0);
        QCOMPARE(m->vUnit(), 1.2);
        QCOMPARE(m->vCenter(), -5.0);
        QCOMPARE(m->host(), QString("analyser.example"));
    }

    void firstStartKeepsTheDefaults() {
        openHome(kTablet, QSize(1280, 800));
        // These are the values init gave the model, so this shows that opening the screen with no
        // stored scale leaves them untouched.
        QCOMPARE(m->hUnit(), 6.0);
        QCOMPARE(m->centerFrequency(), 603.0);
        QCOMPARE(m->vUnit(), 0.5);
        QCOMPARE(m->vCenter(), 2.0);
        QCOMPARE(m->host(), QString(""));
    }

    // Hidden, the panel leaves the row and the chart takes the room; shown, it is first again.
    void tabletSettingsPanelIsTakenOutAndPutBack() {
        openHome(kTablet, QSize(1280, 800));
        QQuickItem* panel = part("settingsPanel");
        QQuickItem* row = part("mainContent");
        QQuickItem* chart = part("chartGroup");
        QVERIFY(panel && row && chart);
        QCOMPARE(panel->parentItem(), row);
        QTRY_VERIFY(panel->isVisible() && panel->x() < chart->x());
        // Taken only after the wait above, when the row has been laid out with the panel in it.
        // Measured earlier, it would be no basis for the two width checks below.
        const double narrow = chart->width();

        showSettings(false);
        QCOMPARE(home()->state(), QString("hideSettings"));
        // Hiding alone would not do: the panel must have another visual parent, or none. The state
        // and the parent change inside the event, whereas the chart's width follows with the next
        // layout and is waited for.
        QVERIFY(panel->parentItem() != row);
        QVERIFY(!panel->isVisible());
        QTRY_VERIFY(chart->width() > narrow + 300);

        showSettings(true);
        QCOMPARE(home()->state(), QString("showSettings"));
        QCOMPARE(panel->parentItem(), row);
        // A row places its items in child order, and an item given a new parent is appended at the
        // end. The panel therefore has to be moved to the front when it returns, or it would stand
        // to the right of the chart.
        QCOMPARE(row->childItems().first(), panel);
        QTRY_COMPARE(chart->width(), narrow);
        QVERIFY(panel->isVisible() && panel->x() < chart->x());
    }

    // The switch in the action bar flips the pages and names where it leads.
    void phoneSwitchFlipsThePages() {
        openHome(kPhone, QSize(412, 860));
        QQuickItem* settings = part("settings");
        QQuickItem* chart = part("chartGroup");
        QQuickItem* switchGroup = nullptr;
        // The assignment inside the check is repeated until the item exists. The switch belongs to
        // the action bar and not to the page on the stack, hence the search through the window.
        QTRY_VERIFY((switchGroup = inWindow("switchGroup")));
        auto* label = switchGroup->findChild<QQuickItem*>("switchLabel");
        QCOMPARE(inWindow("actionBar")->state(), QString("titleContentWithActionAndNavigation"));
        // Checks the page and the switch together, since they must never disagree: with the
        // settings shown the switch reads "Chart", with the chart shown it reads "Setting". The
        // accessible name has to follow the visible text.
        auto expect = [&](const QString& state, bool settingsShown, const QString& switchText) {
            QCOMPARE(home()->state(), state);
            QCOMPARE(settings->isVisible(), settingsShown);
            QCOMPARE(chart->isVisible(), !settingsShown);
            QCOMPARE(label->property("text").toString(), switchText);
            QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(switchGroup);
            QCOMPARE(a11y->role(), QAccessible::Button);
            QCOMPARE(a11y->text(QAccessible::Name), switchText);
        };
        expect("showSettings", true, "Chart");
        m_ui.tap(switchGroup);
        expect("hideSettings", false, "Setting");
        m_ui.tap(switchGroup);
        expect("showSettings", true, "Chart");
        // The same two states are reached by events this time, without a touch on the switch, so
        // its text must follow the screen's state and not its own taps.
        showSettings(false);
        expect("hideSettings", false, "Setting");
        showSettings(true);
        expect("showSettings", true, "Chart");
    }

    // Only the phone has a navigation group; the action bar of the tablet has none.
    void tabletActionBarHasNoNavigation() {
        openHome(kTablet, QSize(1280, 800));
        QCOMPARE(inWindow("actionBar")->state(), QString("titleContentWithAction"));
        QVERIFY(!inWindow("switchGroup"));
    }

    void alertOpensAPopUpClosedByItsOk() {
        openHome(kTablet, QSize(1280, 800));
        alert("x");
        MyPopUpContainer* p = topPopUp();
        QVERIFY(p);
        QCOMPARE(home()->popup(), p);
        QCOMPARE(p->owner(), static_cast<QQuickItem*>(home()));
        QCOMPARE(p->titleText(), QString("Error"));
        QCOMPARE(p->containText(), QString("x"));
        // The pop-up object exists at once, but its window is waited for: position and size are
        // compared and the button tapped only when it is on screen.
        QTRY_VERIFY(windowOf(p) && windowOf(p)->isVisible());
        QCOMPARE(p->x(), (home()->width() - p->width()) / 2);
        QCOMPARE(p->y(), (home()->height() - p->height()) / 2);
        m_ui.tap(windowOf(p)->findChild<QQuickItem*>("okButton"));
        // The tap takes the pop-up off the open list at once, while the screen's own reference is
        // given time to clear.
        QVERIFY(MyPopUpContainer::openPopUps().isEmpty());
        QTRY_VERIFY(!home()->popup());
    }

    void twoAlertsInARow() {
        openHome(kPhone, QSize(412, 860));
        // This message is a text key, and the pop-up must show the sentence that belongs to it.
        // The title is given in plain words and shown unchanged.
        alert("Application.SpectrumAnalyzer.LockUnavailable", "Error for Line2");
        alert("second");
        const auto open = MyPopUpContainer::openPopUps();
        QCOMPARE(open.size(), 2);
        // Closing a pop-up also destroys it, and the plain pointers in the list copied above would
        // then dangle. These turn null instead, which is how the test sees that each one is gone.
        QPointer<MyPopUpContainer> lower = open[0];
        QPointer<MyPopUpContainer> upper = open[1];
        QCOMPARE(home()->popup(), upper.data());
        QCOMPARE(lower->titleText(), QString("Error for Line2"));
        QCOMPARE(
            lower->containText(),
            QString("The analyser lost its lock on this modem. Switch the line on again to restart it."));
        QTRY_VERIFY(windowOf(upper) && windowOf(upper)->isVisible());
        m_ui.tap(windowOf(upper)->findChild<QQuickItem*>("okButton"));
        QTRY_VERIFY(!upper);
        // Closing the upper alert must neither close the one below nor leave it inactive, or its
        // OK button could not be used.
        QVERIFY(lower && lower->isOpen() && lower->active());
        QVERIFY(windowOf(lower)->isVisible());
        m_ui.tap(windowOf(lower)->findChild<QQuickItem*>("okButton"));
        QTRY_VERIFY(!lower);
    }

    // Under the sign-in screen the home screen still shows alerts, centred on what is on screen.
    void alertWhileCoveredIsCentredOnTheScreen() {
        openHome(kTablet, QSize(1280, 800));
        window()->findChild<ActionContentComp*>("actionContent")->serverConnectionClicked(stackTop());
        QTRY_VERIFY(stackTop()->findChild<ServerSettingCompV*>("serverSettings"));
        QTRY_VERIFY(!stack()->property("busy").toBool());
        alert("while covered", "Error for Line1");
        MyPopUpContainer* p = topPopUp();
        QVERIFY(p);
        QTRY_VERIFY(windowOf(p) && windowOf(p)->isVisible());
        // The pop-up's own x and y count from its parent, which need not be the page on screen
        // here. Mapping the window's corner into the top page gives the place where the user sees
        // it.
        const QPointF drawn = windowOf(p)->mapToItem(stackTop(), QPointF(0, 0));
        QCOMPARE(drawn.x(), (stackTop()->width() - p->width()) / 2);
        QCOMPARE(drawn.y(), (stackTop()->height() - p->height()) / 2);
        // Closed by hand because cleanup fails on a pop-up left open.
        p->onClose();
    }

    void alertWithoutMessageShowsNothing() {
        openHome(kTablet, QSize(1280, 800));
        alert("", "Title");
        // No wait is needed to prove that nothing opens, since an alert that is accepted is in the
        // list by the time the dispatch returns.
        QVERIFY(MyPopUpContainer::openPopUps().isEmpty());
        QTRY_VERIFY(!home()->popup());
    }

    // A prompt shows the message only, for 3000 ms; then the strip is hidden and its text empty.
    void promptLivesThreeSeconds() {
        openHome(kTablet, QSize(1280, 800));
        QQuickItem* strip = part("promptDisp");
        QQuickItem* label = part("promptLabel");
        QVERIFY(!strip->isVisible());
        QElapsedTimer clock;
        // Started just before the prompt, so the measured time is never shorter than the time the
        // strip was shown. The lower limit of 2900 leaves 100 ms for an inexact timer.
        clock.start();
        prompt("Please enter a valid IP address.", "Error");
        QVERIFY(strip->isVisible());
        QCOMPARE(label->property("text").toString(), QString("Please enter a valid IP address."));
        // The index is positive while the timer runs and -1 once it has fired.
        QVERIFY(home()->promptTimerIdx() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!strip->isVisible(), 5000);
        QVERIFY2(clock.elapsed() >= 2900, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(home()->prompt(), QString(""));
        QCOMPARE(label->property("text").toString(), QString(""));
        QCOMPARE(home()->promptTimerIdx(), -1);
    }

    // A prompt that comes while another is shown replaces its text and gets its own full time.
    void laterPromptGetsItsOwnTime() {
        openHome(kPhone, QSize(412, 860));
        QQuickItem* strip = part("promptDisp");
        prompt("first");
        QTest::qWait(2000);
        QElapsedTimer clock;
        clock.start();
        prompt("second");
        QCOMPARE(home()->prompt(), QString("second"));
        // Counted from the first prompt: the second comes at 2000 ms and this wait ends at 3500. A
        // first timer still running would have fired at 3000 and hidden the strip. The second
        // prompt's own time ends at about 5000, which the 3000 ms wait below covers.
        QTest::qWait(1500);
        QVERIFY2(strip->isVisible(), "the earlier prompt's time took the later one down");
        QCOMPARE(home()->prompt(), QString("second"));
        QTRY_VERIFY_WITH_TIMEOUT(!strip->isVisible(), 3000);
        QVERIFY2(clock.elapsed() >= 2900, qPrintable(QString::number(clock.elapsed())));
    }

    // A tap hides the strip at once; its text goes with the timer.
    void tapHidesThePromptAtOnce() {
        openHome(kTablet, QSize(1280, 800));
        QQuickItem* strip = part("promptDisp");
        prompt("tap me");
        m_ui.tap(strip);
        QVERIFY(!strip->isVisible());
        QVERIFY(!home()->showPrompt());
        // The tap changes visibility only. The timer goes on running and empties the text when its
        // time is up, which the last check waits for.
        QCOMPARE(home()->prompt(), QString("tap me"));
        QTRY_COMPARE_WITH_TIMEOUT(home()->prompt(), QString(""), 5000);
    }

    // An address typed with markup in it passes the address test and must show as typed.
    void promptTextIsPlain() {
        openHome(kTablet, QSize(1280, 800));
        prompt("<b>a</b>.1.2.3");
        QQuickItem* label = part("promptLabel");
        // With automatic format detection the tags would be taken as markup and the user would see
        // a bold "a" in place of what was typed.
        QCOMPARE(label->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(label->property("text").toString(), QString("<b>a</b>.1.2.3"));
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(part("promptDisp"));
        QCOMPARE(a11y->text(QAccessible::Name), QString("<b>a</b>.1.2.3"));
    }

    void backKeyAndTurningDoNothing_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QSize>("size");
        QTest::newRow("tablet") << kTablet << QSize(1280, 800);
        QTest::newRow("phone") << kPhone << QSize(412, 860);
    }
    void backKeyAndTurningDoNothing() {
        QFETCH(QString, url);
        QFETCH(QSize, size);
        OrientationSpy spy;
        // Must come before openHome, so that the home screen's filter is installed later and asked
        // first.
        qApp->installEventFilter(&spy);
        openHome(url, size);
        QQuickItem* shown = stackTop();
        QTest::keyClick(window(), Qt::Key_Back);
        QCOMPARE(stackTop(), shown);
        // Still one page deep: the Back key has neither left the screen nor put another one over
        // it.
        QCOMPARE(stack()->property("depth").toInt(), 1);

        QScreenOrientationChangeEvent turn(window()->screen(), Qt::InvertedPortraitOrientation);
        QCoreApplication::sendEvent(qApp, &turn);
        // Zero means the screen's filter consumed the event before the spy's turn.
        QCOMPARE(spy.seen, 0);
        // The content keeps the screen's own orientation, so the pop-up overlay is not turned.
        QCOMPARE(window()->contentOrientation(), Qt::PrimaryOrientation);
        qApp->removeEventFilter(&spy);
    }

    // On a first start the five controls show 6, 603, 0.5, 2 and 1000, whatever refresh time the
    // model held; both lines get fresh options, owned by the model: off, empty, not held.
    void controlsShowTheModelAndLinesStartFresh_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QSize>("size");
        QTest::newRow("tablet") << kTablet << QSize(1280, 800);
        QTest::newRow("phone") << kPhone << QSize(412, 860);
    }
    void controlsShowTheModelAndLinesStartFresh() {
        QFETCH(QString, url);
        QFETCH(QSize, size);
        m->setRefreshTime(300);
        // The old line is given an address and a hold on purpose. A screen that took it over
        // instead of making a new one would show both below.
        QPointer<ModemOptionsVO> oldA = m->modemAOption();
        oldA->setIp("10.9.9.9");
        oldA->setIsHold(true);
        QStringList raised;
        for (const QString& type :
             {QString("hUnitChangedWeb"), QString("frequencyChanged"), QString("vUnitChanged"),
              QString("vCenterChanged"), QString("refreshTimeChanged")})
            bus::EventBus::instance().addEventListener(
                type, [&raised](const bus::EventPtr& e) { raised << e->type(); });
        openHome(url, size);
        QTRY_VERIFY(home()->controlsReady());
        const QList<IconLabelCallout*> controls{home()->hUnitInput(), home()->centerInput(),
                                                home()->vUnitInput(), home()->vCenterInput(),
                                                home()->refreshItem()};
        // The three lists run in parallel by index: entry 0 is the H. unit control, its text "6"
        // and its field name "hUnit". A control added to one needs an entry at the same place in
        // the others.
        const QStringList shown{"6", "603", "0.5", "2", "1000"};
        const QStringList fields{"hUnit", "centerFrequency", "vUnit", "vCenter", "refreshTime"};
        for (int i = 0; i < controls.size(); ++i) {
            QVERIFY(controls[i]);
            QCOMPARE(controls[i]->valueText(), shown[i]);
            QCOMPARE(controls[i]->dataProvider(), SettingValueLists::forField(fields[i]));
        }
        QCOMPARE(m->refreshTime(), 1000.0);
        // Showing a value is no choice: nothing went over the bus.
        QCOMPARE(raised, QStringList());
        for (ModemOptionsVO* line : {m->modemAOption(), m->modemBOption()}) {
            QVERIFY(line);
            // The model is the parent, so the options live as long as it does and are not deleted
            // with the screen that asked for them.
            QCOMPARE(line->parent(), static_cast<QObject*>(m));
            QCOMPARE(line->ip(), QString(""));
            QVERIFY(!line->isTurnOn());
            QVERIFY(!line->isHold());
        }
        QVERIFY(m->modemAOption() != oldA.data());
        // The index is the same one setLineDP takes, 0 for line A and 1 for line B, so a swap
        // would put a trace on the wrong line.
        QCOMPARE(m->modemAOption()->lineIdx(), 0);
        QCOMPARE(m->modemBOption()->lineIdx(), 1);
        // The line inputs show the fresh lines.
        QCOMPARE(home()->modemA()->modelOptionsVO(), m->modemAOption());
        QCOMPARE(home()->modemB()->modelOptionsVO(), m->modemBOption());
        QCOMPARE(home()->modemA()->ip(), QString(""));
    }

    // The value lists are given in the order centre, H. unit, V. unit, V. centre, refresh.
    void valueListsComeInTheirOrder() {
        // openHome is not used because it waits for initialisation, and by then the lists may have
        // been given. The screen is looked up by type right after the replace, while the signals
        // can still be connected in time.
        m_ui.start(QSize(1280, 800));
        replaceStackWith(kTablet);
        HomeViewHelper* h = nullptr;
        for (QQuickItem* item : stack()->findChildren<QQuickItem*>())
            if ((h = qobject_cast<HomeViewHelper*>(item)))
                break;
        QVERIFY(h);
        QVERIFY2(!h->controlsReady(), "the lists must wait until the controls exist");
        QStringList order;
        const QList<QPair<IconLabelCallout*, QString>> controls{{h->hUnitInput(), "hUnit"},
                                                                {h->centerInput(), "centerFrequency"},
                                                                {h->vUnitInput(), "vUnit"},
                                                                {h->vCenterInput(), "vCenter"},
                                                                {h->refreshItem(), "refreshTime"}};
        for (const auto& [control, field] : controls) {
            QVERIFY(control);
            // A structured binding cannot be captured by a lambda before C++20, so the name is
            // copied into a plain variable first.
            const QString name = field;
            connect(control, &IconLabelCallout::dataProviderChanged, this, [&order, name] { order << name; });
        }
        QTRY_VERIFY(h->controlsReady());
        QCOMPARE(order, (QStringList{"centerFrequency", "hUnit", "vUnit", "vCenter", "refreshTime"}));
    }

    // A stored scale value is taken only when its list offers it; anything else keeps the default.
    void storedScaleOnlyWhenOffered_data() {
        // Each row stores a single key and leaves the others unset. A row that is not offered
        // expects the default from init, for example 7 stored as H. unit gives 6.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("expected");
        QTest::newRow("hUnit offered") << Constants::HUNIT << QVariant(12.0) << 12.0;
        QTest::newRow("hUnit 0") << Constants::HUNIT << QVariant(0.0) << 6.0;
        QTest::newRow("hUnit not in the list") << Constants::HUNIT << QVariant(7.0) << 6.0;
        // NaN equals nothing, not even itself, so looking it up in the list cannot find it.
        QTest::newRow("hUnit NaN") << Constants::HUNIT << QVariant(std::nan("")) << 6.0;
        QTest::newRow("hUnit text") << Constants::HUNIT << QVariant("wide") << 6.0;
        QTest::newRow("hCenter offered") << Constants::HCENTER << QVariant(993.0) << 993.0;
        QTest::newRow("hCenter off the grid") << Constants::HCENTER << QVariant(600.0) << 603.0;
        QTest::newRow("vUnit offered") << Constants::VUNIT << QVariant(0.1) << 0.1;
        QTest::newRow("vUnit 0.4 not offered") << Constants::VUNIT << QVariant(0.4) << 0.5;
        QTest::newRow("vUnit 0") << Constants::VUNIT << QVariant(0.0) << 0.5;
        QTest::newRow("vCenter offered") << Constants::VCENTER << QVariant(-10.0) << -10.0;
        QTest::newRow("vCenter not offered") << Constants::VCENTER << QVariant(6.0) << 2.0;
    }
    void storedScaleOnlyWhenOffered() {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(double, expected);
        LocalStore::instance().setValue(key, stored);
        openHome(kTablet, QSize(1280, 800));
        QTRY_VERIFY(home()->controlsReady());
        // V. centre is the last branch and takes any key not named before it, so a row with a new
        // key needs its own branch here and in the choice of control below.
        const double actual = key == Constants::HUNIT     ? m->hUnit()
                              : key == Constants::HCENTER ? m->centerFrequency()
                              : key == Constants::VUNIT   ? m->vUnit()
                                                          : m->vCenter();
        QCOMPARE(actual, expected);
        IconLabelCallout* control = key == Constants::HUNIT     ? home()->hUnitInput()
                                    : key == Constants::HCENTER ? home()->centerInput()
                                    : key == Constants::VUNIT   ? home()->vUnitInput()
                                                                : home()->vCenterInput();
        // The model and the control must agree: a refused value must not remain visible in the
        // control while the model holds the default.
        QCOMPARE(control->value(), expected);
    }

    // Hidden and shown again, the tablet's settings keep what they showed.
    void hiddenSettingsKeepTheirValues() {
        openHome(kTablet, QSize(1280, 800));
        QTRY_VERIFY(home()->controlsReady());
        IconLabelCallout* hUnit = home()->hUnitInput();
        hUnit->openCallout();
        // The entry is looked up by label and value together, so both must match the one in the
        // list.
        hUnit->chooseIndex(SettingValueLists::hUnit().indexOf(LabelValueObject("12", 12)));
        QCOMPARE(hUnit->valueText(), QString("12"));
        showSettings(false);
        QVERIFY(!hUnit->isVisible());
        showSettings(true);
        // The very same object comes back. The panel is put aside and not rebuilt, which is what
        // keeps the value shown.
        QCOMPARE(home()->hUnitInput(), hUnit);
        QVERIFY(hUnit->isVisible());
        QCOMPARE(hUnit->valueText(), QString("12"));
        QCOMPARE(m->hUnit(), 12.0);
    }

    // Every control a user touches answers to its name.
    void accessibleNames_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QSize>("size");
        QTest::newRow("tablet") << kTablet << QSize(1280, 800);
        QTest::newRow("phone") << kPhone << QSize(412, 860);
    }
    void accessibleNames() {
        QFETCH(QString, url);
        QFETCH(QSize, size);
        openHome(url, size);
        QTRY_VERIFY(home()->controlsReady());
        QHash<QString, QString> names;
        collectAccessible(window()->contentItem(), names);
        const QStringList settings{"Line 1 address", "Line 1 on",   "Line 1 hold", "Line 2 address",
                                   "Line 2 on",      "Line 2 hold", "H. Unit",     "H. Center",
                                   "V. Unit",        "V. Center",   "Refresh Time"};
        const QStringList chart{"Live", "Max hold", "Min hold", "Marker A", "Marker B", "Spectrum chart"};
        for (const QString& name : settings)
            QVERIFY2(names.contains(name), qPrintable(name));
        QCOMPARE(names.value("H. Unit"), QString("6"));
        QCOMPARE(names.value("Refresh Time"), QString("1000"));
        if (url == kPhone) {
            // The phone shows one page at a time; the other page's controls are not in the tree.
            QVERIFY(names.contains("Chart"));
            for (const char* name : {"Marker A", "Spectrum chart"})
                QVERIFY2(!names.contains(name), name);
            // Flips to the chart page by calling the screen's handler directly, with no tap.
            home()->settingBtnHandler();
            QTRY_COMPARE(home()->state(), QString("hideSettings"));
            // Emptied before the second walk, because collecting only adds names and the settings
            // page's names would otherwise still be there.
            names.clear();
            collectAccessible(window()->contentItem(), names);
            for (const QString& name : settings)
                QVERIFY2(!names.contains(name), qPrintable(name));
        }
        // Runs for both screens: on the tablet it reads the first walk, where settings and chart
        // stand side by side, on the phone the walk made after the flip.
        for (const QString& name : chart)
            QVERIFY2(names.contains(name), qPrintable(name));
        QCOMPARE(names.value("Spectrum chart"), QString("Line 1: off. Line 2: off."));
    }

    // The plot's description follows the lines: address, point count and frequency range.
    void plotDescriptionFollowsTheLines() {
        openHome(kTablet, QSize(1280, 800));
        QTRY_VERIFY(home()->controlsReady());
        m->modemAOption()->setIp("10.1.2.3");
        // Address and switch are set before the points, because the description is made again when
        // a line's result arrives and reads them at that time.
        m->modemAOption()->setIsTurnOn(true);
        auto points = std::make_shared<PointList>();
        // Gives 573, 603 and 633, the ends of which appear in the description as "573 to 633 MHz".
        for (int i = 0; i < 3; ++i)
            points->emplace_back(573 + 30 * i, 1.0, QString("0"));
        m->setLineDP(0, points);
        QHash<QString, QString> names;
        collectAccessible(window()->contentItem(), names);
        QCOMPARE(names.value("Spectrum chart"),
                 QString("Line 1 10.1.2.3: 3 points, 573 to 633 MHz. Line 2: off."));
        // Each line's result re-describes it; the other line's sentence follows its own state.
        m->modemBOption()->setIp("10.1.2.4");
        m->modemBOption()->setIsTurnOn(true);
        auto second = std::make_shared<PointList>();
        second->emplace_back(580, 1.0, QString("0"));
        second->emplace_back(590, 1.0, QString("0"));
        m->setLineDP(1, second);
        m->setLineDP(0, std::make_shared<PointList>(points->begin(), points->begin() + 2));
        names.clear();
        collectAccessible(window()->contentItem(), names);
        QCOMPARE(
            names.value("Spectrum chart"),
            QString("Line 1 10.1.2.3: 2 points, 573 to 603 MHz. Line 2 10.1.2.4: 2 points, 580 to 590 MHz."));
        m->modemBOption()->setIsTurnOn(false);
        m->setLineDP(0, points);
        names.clear();
        collectAccessible(window()->contentItem(), names);
        QCOMPARE(names.value("Spectrum chart"),
                 QString("Line 1 10.1.2.3: 3 points, 573 to 633 MHz. Line 2: off."));
        // The model is shared with the tests that follow, so the traces are taken out and the line
        // switched off again.
        m->setLineDP(1, nullptr);
        m->modemAOption()->setIsTurnOn(false);
        m->setLineDP(0, nullptr);
    }

    // On the phone the chart offers no pull-down button: the plot area is never left hidden.
    void phoneChartHasNoPullDown() {
        openHome(kPhone, QSize(412, 860));
        // The button is judged with the chart page on screen. On the settings page it would be
        // invisible anyway and the check would prove nothing.
        showSettings(false);
        QObject* chart = part("FrequecyChartV")->property("chart").value<QObject*>();
        QVERIFY(chart);
        QCOMPARE(chart->property("usePullBtn").toBool(), false);
        auto* pull = chart->property("pullDownBtn").value<QQuickItem*>();
        QVERIFY(pull && !pull->isVisible());
        // The tablet is the counter-check: the same chart property must give a visible button
        // there. The chart is looked up again because the earlier pointer belongs to the phone's
        // screen.
        openHome(kTablet, QSize(1280, 800));
        chart = part("FrequecyChart")->property("chart").value<QObject*>();
        QVERIFY(chart->property("pullDownBtn").value<QQuickItem*>()->isVisible());
    }

    // Marker lines and buttons are coloured apart from both traces and carry their letter.
    void markersStandApartFromTheTraces() {
        openHome(kTablet, QSize(1280, 800));
        QObject* chart = part("FrequecyChart")->property("chart").value<QObject*>();
        // The traces' colours are read from LineSeries itself, so the test follows a change of
        // palette. fromRgb ignores the alpha part and gives an opaque colour.
        const QList<QColor> traces{QColor::fromRgb(QRgb(LineSeries(0).lineColor())),
                                   QColor::fromRgb(QRgb(LineSeries(1).lineColor()))};
        auto distance = [](QColor a, QColor b) {
            // Straight-line distance in red, green and blue, from 0 for equal colours to about 442
            // for black against white. Pure red and pure green are about 361 apart.
            return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
        };
        QList<QColor> markers;
        for (const char* part : {"lineA", "lineB"}) {
            auto* line = chart->property(part).value<QQuickItem*>();
            QVERIFY(line);
            const QColor c = line->property("color").value<QColor>();
            for (const QColor& t : traces)
                QVERIFY2(distance(c, t) > 120, qPrintable(c.name() + " vs " + t.name()));
            markers << c;
            QQuickItem* letter = nullptr;
            // The letter has no name to search for, so it is recognised as the child that has a
            // text property.
            for (QQuickItem* child : line->childItems())
                if (child->property("text").isValid())
                    letter = child;
            QVERIFY(letter);
            // Index 4 of "lineA" is "A" and of "lineB" is "B", so a name added to the loop must
            // carry its letter at that place.
            QCOMPARE(letter->property("text").toString(), QString(part[4]));
            QVERIFY(letter->y() < 30);
        }
        QVERIFY(distance(markers[0], markers[1]) > 80);
    }

    // After a new sign-in the new home screen answers; the earlier one is gone with its handlers.
    void theNewestHomeScreenAnswers() {
        openHome(kTablet, QSize(1280, 800));
        // Becomes null when the first screen is deleted, which is what the wait further down looks
        // for.
        QPointer<HomeViewHelper> first = home();
        // Back to the sign-in screen from the menu and in again.
        window()->findChild<ActionContentComp*>("actionContent")->serverConnectionClicked(stackTop());
        QTRY_VERIFY(stackTop()->findChild<ServerSettingCompV*>("serverSettings"));
        QTRY_VERIFY(!stack()->property("busy").toBool());
        replaceStackWith(kTablet);
        // Being a home screen is not enough here: it must also differ from the first one, or the
        // wait could end on the screen being replaced.
        QTRY_VERIFY(home() && home() != first && home()->initialized());
        QTRY_VERIFY(!first);
        QTRY_VERIFY(!stack()->property("busy").toBool());
        alert("once");
        // A handler left over from the first screen would have opened a second pop-up for the same
        // event. The owner then shows which screen answered.
        QCOMPARE(MyPopUpContainer::openPopUps().size(), 1);
        QCOMPARE(topPopUp()->owner(), static_cast<QQuickItem*>(home()));
        topPopUp()->onClose();
        prompt("here");
        QVERIFY(part("promptDisp")->isVisible());
        showSettings(false);
        QCOMPARE(home()->state(), QString("hideSettings"));
    }
};

// Makes main() with the application object that the window, the event loop and the filters on qApp
// need. The include after it brings in the meta-object code, which has to be compiled here because
// the class is declared in a source file and not in a header.
QTEST_MAIN(TstHomeView)
#include "tst_homeview.moc"
