#include "views/OrientationLock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

OrientationLock* OrientationLock::install(QWindow* window, QObject* owner) {
    if (!window || !QCoreApplication::instance())
        return nullptr;
    auto* lock = new OrientationLock(owner);
    // The platform announces a turn of the device to the application object.
    QCoreApplication::instance()->installEventFilter(lock);
    window->installEventFilter(lock);
    return lock;
}

bool OrientationLock::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::OrientationChange) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
