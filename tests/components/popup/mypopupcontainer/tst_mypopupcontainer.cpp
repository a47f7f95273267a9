// The alert pop-up in a real window: texts, centring, modality, the keyboard, stacking, plain text.
#include "components/popup/MyPopUpContainer.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

namespace {
// Filled by collect() and read by cleanup(). Nothing empties it between tests, so a warning raised
// in one test also fails the cleanup of the tests after it; look at the first failure.
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;
// Keeps all but debug and info messages, then hands each one on to the handler that was installed
// before, so the test log still shows it.
void collect(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << msg;
    g_previous(type, ctx, msg);
}
} // namespace

// Each test gets its own window: init() builds it from inline QML, make() creates a pop-up for the
// item in it, and cleanup() destroys the window and checks that no pop-up stayed open and nothing
// was logged as a warning. The tests read the drawn parts through windowOf(), okButtonOf() and
// dispOf(), which find them by object name, so renaming those objects in the QML breaks the tests.
class TstMyPopUpContainer : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    // Owns the window and all in it; m_window and m_owner only point into this tree and are set
    // again by init(). It is declared after m_engine so that it is destroyed first, while the
    // engine still exists.
    std::unique_ptr<QObject> m_root;
    QQuickWindow* m_window = nullptr;
    QQuickItem* m_owner = nullptr;

    QQuickItem* part(QObject* in, const char* name) const { return in->findChild<QQuickItem*>(name); }
    // The drawn window of a pop-up (it lives in the overlay, not under the pop-up's own item).
    QQuickItem* windowOf(MyPopUpContainer* p) const {
        // findChild() follows QObject parents, not visual ones, which is why it can find a window
        // drawn in the overlay. It gives null while there is none, so callers poll with
        // "windowOf(p) && windowOf(p)->isVisible()".
        return p ? p->findChild<QQuickItem*>("alertWindow") : nullptr;
    }
    // Null is passed along from windowOf(), so a closed or deleted pop-up gives null here and not
    // a crash.
    QQuickItem* okButtonOf(MyPopUpContainer* p) const {
        QQuickItem* w = windowOf(p);
        return w ? w->findChild<QQuickItem*>("okButton") : nullptr;
    }
    QQuickItem* dispOf(MyPopUpContainer* p) const {
        QQuickItem* w = windowOf(p);
        return w ? w->findChild<QQuickItem*>("disp") : nullptr;
    }
    // Clicks the middle of the item, mapped to window coordinates as mouseClick() expects: an item
    // of 80 x 40 at (360, 400) is clicked at (400, 420). A failed QVERIFY leaves only this helper;
    // the calling test is marked as failed but runs on.
    void tap(QQuickItem* item) {
        QVERIFY(item && item->isVisible());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    // The pop-up comes back created but not yet open. Tests do not delete it: it goes when it is
    // closed or when its owner goes.
    MyPopUpContainer* make() {
        MyPopUpContainer* p = MyPopUpContainer::createFor(m_owner);
        return p;
    }

private slots:
    void initTestCase() {
        // The returned handler must be kept, because collect() calls it for each message.
        g_previous = qInstallMessageHandler(collect);
        m_engine.addImportPath(QStringLiteral("qrc:/"));
    }

    void init() {
        QQmlComponent component(&m_engine);
        // The owner fills the window, so resizing the window resizes the owner. The MouseArea
        // counts in "taps" the clicks that get through to the owner, and the field gives the focus
        // test something to take the focus from.
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            Window {
                width: 800; height: 600; visible: true
                property alias owner: owner
                property int taps: 0
                Item {
                    id: owner
                    objectName: "owner"
                    anchors.fill: parent
                    MouseArea { anchors.fill: parent; onClicked: taps++ }
                    TextField { objectName: "field"; x: 20; y: 20; width: 200 }
                }
            })",
                          QUrl("qrc:/tst_mypopupcontainer/Owner.qml"));
        m_root.reset(component.create());
        // A failure here makes Qt Test skip the test function, so the tests can rely on the window
        // being there.
        QVERIFY2(m_root, qPrintable(component.errorString()));
        m_window = qobject_cast<QQuickWindow*>(m_root.get());
        m_owner = m_root->property("owner").value<QQuickItem*>();
        // Clicks, focus and drawing need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup() {
        // The order matters: the window goes first and takes the owner and its pop-ups with it,
        // then the queued deletions are carried out, and only then are the leftovers counted.
        m_root.reset();
        // Objects waiting after deleteLater() are destroyed now, without an event loop having to
        // run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(MyPopUpContainer::openPopUps().isEmpty());
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
    }

    void fieldsAndShowDefaults() {
        MyPopUpContainer* p = make();
        QVERIFY(p);
        // The two defaults differ in case: "Popup" is the title of a fresh pop-up, "popup" the one
        // that show() sets when it is given no title. The message likewise goes from empty to "no
        // Message".
        QCOMPARE(p->titleText(), QString("Popup"));
        QCOMPARE(p->containText(), QString(""));
        QCOMPARE(p->btnLabel(), QString("OK"));
        QVERIFY(!p->isOpen());
        p->show(m_owner);
        QCOMPARE(p->containText(), QString("no Message"));
        QCOMPARE(p->titleText(), QString("popup"));
        QCOMPARE(p->btnLabel(), QString("OK"));
        // The fields change at once, but the drawn window may need a few turns of the event loop,
        // so it is polled before its texts are read.
        QTRY_VERIFY(windowOf(p) && windowOf(p)->isVisible());
        QCOMPARE(windowOf(p)->property("title").toString(), QString("popup"));
        QCOMPARE(dispOf(p)->property("text").toString(), QString("no Message"));
        QCOMPARE(okButtonOf(p)->property("text").toString(), QString("OK"));
        p->onClose();
    }

    // Horizontal position (owner's width - own width) / 2, vertical likewise, also after a resize.
    void centredOnTheOwner_data() {
        QTest::addColumn<QSizeF>("ownerSize");
        QTest::newRow("landscape") << QSizeF(800, 600);
        QTest::newRow("phone upright") << QSizeF(412, 860);
        // Here the pop-up has to shrink: the test wants its width to stay within the owner's 300.
        QTest::newRow("narrower than the window wants") << QSizeF(300, 500);
    }
    void centredOnTheOwner() {
        QFETCH(QSizeF, ownerSize);
        m_window->resize(ownerSize.toSize());
        // The new size reaches the owner through window events, so it is waited for before the
        // pop-up is placed.
        QTRY_COMPARE(m_owner->size(), ownerSize);
        MyPopUpContainer* p = make();
        p->show(m_owner, "centred", "Title");
        QVERIFY(p->width() > 0 && p->width() <= ownerSize.width());
        // For example, a pop-up 300 wide in an owner 800 wide belongs at x = 250.
        QCOMPARE(p->x(), (ownerSize.width() - p->width()) / 2);
        QCOMPARE(p->y(), (ownerSize.height() - p->height()) / 2);
        QQuickItem* w = windowOf(p);
        QTRY_VERIFY(w && w->isVisible());
        // The pop-up's own item and the window drawn in the overlay are separate items; this
        // checks that the drawn one sits where the item says it is.
        const QPointF drawnAt = w->mapToItem(m_owner, QPointF(0, 0));
        QCOMPARE(drawnAt, p->position());

        // Resized while open and without another show(), so the position has to follow the owner
        // by itself.
        m_window->resize(QSize(1000, 700));
        QTRY_COMPARE(m_owner->width(), 1000.0);
        QCOMPARE(p->x(), (1000 - p->width()) / 2);
        QCOMPARE(p->y(), (700 - p->height()) / 2);
        p->onClose();
    }

    // Nothing behind an open pop-up takes input; the button closes it, and then it does again.
    void modalUntilOk() {
        // The QPointer turns null when the pop-up is deleted, so the test can see that it is gone
        // without touching freed memory.
        QPointer<MyPopUpContainer> p = make();
        p->show(m_owner, "modal", "Title");
        QTRY_VERIFY(windowOf(p) && windowOf(p)->isVisible());
        // The bottom left corner of the 800 x 600 window lies clear of the field and of the
        // centred pop-up, so only the owner's MouseArea could count this click.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(5, 590));
        QCOMPARE(m_root->property("taps").toInt(), 0);
        tap(okButtonOf(p));
        // Right after the click the pop-up may be closed or already deleted; both are accepted
        // here, and the next line waits for the deletion.
        QVERIFY(!p || !p->isOpen());
        QTRY_VERIFY(!p);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(5, 590));
        // The same click now counts, which shows that the zero above came from the pop-up and not
        // from a badly chosen point.
        QTRY_COMPARE(m_root->property("taps").toInt(), 1);
    }

    // The pop-up takes the focus from the field behind it and offers no text input of its own.
    void doesNotCallUpTheKeyboard() {
        auto* field = m_owner->findChild<QQuickItem*>("field");
        // The field must hold the focus first, or its losing the focus would prove nothing.
        field->forceActiveFocus();
        QVERIFY(field->hasActiveFocus());
        MyPopUpContainer* p = make();
        p->show(m_owner, "no keyboard", "Title");
        QTRY_VERIFY(!field->hasActiveFocus());
        QObject* focus = QGuiApplication::focusObject();
        // Having no focus object at all is fine too. If there is one, it is asked what an input
        // method would ask, and must answer that it takes no text.
        if (focus) {
            QInputMethodQueryEvent query(Qt::ImEnabled);
            QCoreApplication::sendEvent(focus, &query);
            QVERIFY(!query.value(Qt::ImEnabled).toBool());
        }
        // Typing goes nowhere behind it.
        QTest::keyClick(m_window, Qt::Key_A);
        QCOMPARE(field->property("text").toString(), QString());
        p->onClose();
    }

    // Each alert is its own pop-up; the upper one is active, and closing it shows the lower one.
    void popUpsStackAndCloseOneByOne() {
        QPointer<MyPopUpContainer> lower = make();
        QPointer<MyPopUpContainer> upper = make();
        lower->show(m_owner, "first", "One");
        upper->show(m_owner, "second", "Two");
        // The list is in the order of opening, with the latest pop-up last.
        QCOMPARE(MyPopUpContainer::openPopUps(), (QList<MyPopUpContainer*>{lower, upper}));
        QVERIFY(upper->active());
        QVERIFY(!lower->active());
        // The state is what the drawn window shows of active(): only the upper one looks active
        // while both are open.
        QTRY_COMPARE(windowOf(upper)->state(), QString("normalWithControlBar"));
        QCOMPARE(windowOf(lower)->state(), QString("inactiveWithControlBar"));
        // The stacking order may be set on the window itself or on the item that holds it, so
        // either will do. Equal values pass, as later siblings are drawn on top.
        QVERIFY(windowOf(upper)->z() >= windowOf(lower)->z() ||
                windowOf(upper)->parentItem()->z() >= windowOf(lower)->parentItem()->z());

        tap(okButtonOf(upper));
        QTRY_VERIFY(!upper);
        QVERIFY(lower && lower->isOpen());
        // Closing the upper one must make the lower one active again, with no call from outside.
        QVERIFY(lower->active());
        QTRY_COMPARE(windowOf(lower)->state(), QString("normalWithControlBar"));
        tap(okButtonOf(lower));
        QTRY_VERIFY(!lower);
    }

    void alertSteps_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownText");
        QTest::newRow("no title reads Error") << "x" << "" << true << "Error" << "x";
        QTest::newRow("title kept") << "x" << "Error for Line2" << true << "Error for Line2" << "x";
        // The last two columns are not read for this row, since the test returns once it has seen
        // that nothing was shown.
        QTest::newRow("empty message shows nothing") << "" << "Title" << false << "" << "";
        QTest::newRow("bundle key shows its text")
            << "Application.SpectrumAnalyzer.LockUnavailable" << "Error for Line2" << true << "Error for Line2"
            << "The analyser lost its lock on this modem. Switch the line on again to restart it.";
        // It looks like a key but has no text in the bundle, so it comes out as it went in; the
        // empty title turns into "Error" as in the first row.
        QTest::newRow("not a key shown unchanged")
            << "Application.SpectrumAnalyzer.NoSuchKey" << "" << true << "Error"
            << "Application.SpectrumAnalyzer.NoSuchKey";
    }
    void alertSteps() {
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(bool, shown);
        QPointer<MyPopUpContainer> p = make();
        QCOMPARE(p->showAlert(m_owner, message, title), shown);
        if (!shown) {
            QVERIFY(MyPopUpContainer::openPopUps().isEmpty());
            // A refused alert also has to delete its pop-up, as no button will ever be pressed to
            // do it.
            QTRY_VERIFY(!p);
            return;
        }
        QTEST(p->titleText(), "shownTitle");
        QTEST(p->containText(), "shownText");
        QCOMPARE(p->btnLabel(), QString("OK"));
        QTRY_VERIFY(windowOf(p) && windowOf(p)->isVisible());
        // The same texts are checked twice, first in the pop-up's fields and here in the drawn
        // window, so a broken binding between the two is found.
        QTEST(windowOf(p)->property("title").toString(), "shownTitle");
        QTEST(dispOf(p)->property("text").toString(), "shownText");
        // A screen reader announces the window by its title and text, and the button as "OK".
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(windowOf(p));
        QVERIFY(a11y);
        QTEST(a11y->text(QAccessible::Name), "shownTitle");
        QTEST(a11y->text(QAccessible::Description), "shownText");
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(okButtonOf(p));
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QString("OK"));
        p->onClose();
    }

    // Text from outside is shown as it stands: markup in it is never interpreted.
    void outsideTextIsPlain() {
        MyPopUpContainer* p = make();
        p->showAlert(m_owner, "<b>a</b>.1.2.3", "<i>Line</i> 1");
        QTRY_VERIFY(windowOf(p) && windowOf(p)->isVisible());
        QQuickItem* disp = dispOf(p);
        QCOMPARE(disp->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(disp->property("text").toString(), QString("<b>a</b>.1.2.3"));
        auto* title = windowOf(p)->property("titleDisplay").value<QQuickItem*>();
        // The title is a separate text item with its own format, so it needs its own check.
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(title->property("text").toString(), QString("<i>Line</i> 1"));
        // Drawn as plain text the tags take room: wider than the bare "a.1.2.3".
        QQmlComponent probe(&m_engine);
        // The width is compared because a text property keeps its tags even when they are
        // interpreted. As markup, the message would be drawn as "a.1.2.3" and be about as wide as
        // this probe; the margin of 10 covers small differences such as bold type.
        probe.setData("import QtQuick\nText { font.pixelSize: 16; text: \"a.1.2.3\" }", QUrl());
        std::unique_ptr<QObject> bare(probe.create());
        QVERIFY(disp->implicitWidth() > bare->property("implicitWidth").toReal() + 10);
        p->onClose();
    }

    // An owner that goes takes its pop-ups with it.
    void goesWithItsOwner() {
        QPointer<MyPopUpContainer> p = make();
        p->show(m_owner, "bye", "Title");
        QVERIFY(p->isOpen());
        // Only the owner is deleted, not the window. m_owner dangles from here until the next
        // init(), so nothing after this line may use it.
        delete m_owner;
        // Checked without waiting: the pop-up must go together with its owner, not some time
        // later.
        QVERIFY(!p);
        QVERIFY(MyPopUpContainer::openPopUps().isEmpty());
    }
};

QTEST_MAIN(TstMyPopUpContainer)
#include "tst_mypopupcontainer.moc"
