#include "views/BackKeyFilter.h"
#include "views/OrientationLock.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {
// Sees what gets past the filters installed after it (Qt asks the newest filter first).
struct Spy : QObject {
    int back = 0;
    int turns = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Back)
            ++back;
        if (e->type() == QEvent::OrientationChange)
            ++turns;
        return false;
    }
};

void pressBack(QWindow* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

void turn(QObject* target, QWindow* w) {
    QScreenOrientationChangeEvent e(w->screen(), Qt::InvertedPortraitOrientation);
    QCoreApplication::sendEvent(target, &e);
}
} // namespace

class TstDeviceFilters : public QObject {
    Q_OBJECT

private slots:
    // A view appears many times while it lives (pushed, popped, pushed again): it keeps one filter
    // and one lock, still working, and both end with the view.
    void oneFilterPerViewWhateverItsAppearances() {
        QWindow window;
        Spy spy;
        window.installEventFilter(&spy);
        QPointer<BackKeyFilter> filter;
        QPointer<OrientationLock> lock;
        {
            QObject view;
            for (int i = 0; i < 50; ++i) {
                BackKeyFilter* f = BackKeyFilter::install(&window, &view);
                OrientationLock* l = OrientationLock::install(&window, &view);
                QVERIFY(f && l);
                if (i == 0) {
                    filter = f;
                    lock = l;
                }
                QCOMPARE(f, filter.data());
                QCOMPARE(l, lock.data());
            }
            QCOMPARE(view.findChildren<BackKeyFilter*>().size(), 1);
            QCOMPARE(view.findChildren<OrientationLock*>().size(), 1);
            pressBack(&window);
            turn(&window, &window);
            QCOMPARE(spy.back, 0);
            QCOMPARE(spy.turns, 0);
        }
        QVERIFY(filter.isNull());
        QVERIFY(lock.isNull());
        pressBack(&window);
        turn(&window, &window);
        QCOMPARE(spy.back, 1);
        QCOMPARE(spy.turns, 1);
    }

    // Two views on one window each have their own; ending one leaves the other guarding the window.
    void eachViewHasItsOwn() {
        QWindow window;
        Spy spy;
        window.installEventFilter(&spy);
        QObject login;
        auto* home = new QObject;
        BackKeyFilter* a = BackKeyFilter::install(&window, &login);
        BackKeyFilter* b = BackKeyFilter::install(&window, home);
        QVERIFY(a && b && a != b);
        delete home;
        pressBack(&window);
        QCOMPARE(spy.back, 0);
    }

    // A view shown in another window moves its filter there; the old window gets its keys back. (The
    // lock also holds the application's turns, which are not per window.)
    void followsTheViewToAnotherWindow() {
        QWindow first, second;
        Spy firstSpy, secondSpy;
        first.installEventFilter(&firstSpy);
        second.installEventFilter(&secondSpy);
        QObject view;
        BackKeyFilter* f = BackKeyFilter::install(&first, &view);
        OrientationLock* l = OrientationLock::install(&first, &view);
        QCOMPARE(BackKeyFilter::install(&second, &view), f);
        QCOMPARE(OrientationLock::install(&second, &view), l);
        pressBack(&first);
        pressBack(&second);
        turn(&second, &second);
        QCOMPARE(firstSpy.back, 1);
        QCOMPARE(secondSpy.back, 0);
        QCOMPARE(secondSpy.turns, 0);
        QCOMPARE(view.findChildren<OrientationLock*>().size(), 1);
    }

    void nothingWithoutAWindow() {
        QObject view;
        QCOMPARE(BackKeyFilter::install(nullptr, &view), nullptr);
        QCOMPARE(OrientationLock::install(nullptr, &view), nullptr);
        QVERIFY(view.children().isEmpty());
    }
};

QTEST_MAIN(TstDeviceFilters)
#include "tst_devicefilters.moc"
