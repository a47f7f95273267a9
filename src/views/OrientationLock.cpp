/*
 * Consumes orientation changes at two places, the application object and the owner's window,
 * through one filter per owner.
 */
#include "views/OrientationLock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

OrientationLock* OrientationLock::install(QWindow* window, QObject* owner) {
    if (!window || !owner || !QCoreApplication::instance())
        return nullptr;
    auto* lock = owner->findChild<OrientationLock*>(QString(), Qt::FindDirectChildrenOnly);
    if (!lock) {
        lock = new OrientationLock(owner);
        // The platform announces a turn of the device to the application object.
        QCoreApplication::instance()->installEventFilter(lock);
    }
    // Only the window's filter ever moves; the one on the application is installed once, when the
    // lock is created, and serves whichever window is current.
    if (lock->m_window == window)
        return lock;
    if (lock->m_window)
        lock->m_window->removeEventFilter(lock);
    window->installEventFilter(lock);
    lock->m_window = window;
    return lock;
}

bool OrientationLock::eventFilter(QObject* watched, QEvent* event) {
    // Returning true stops delivery to the watched object; all other events pass on.
    if (event->type() == QEvent::OrientationChange) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
