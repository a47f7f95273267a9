#include "views/OrientationLock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWindow>

OrientationLock::OrientationLock(QWindow* window, QObject* owner)
    : QObject(owner), m_window(window), m_orientation(Qt::PrimaryOrientation) {
    if (window->contentOrientation() != Qt::PrimaryOrientation)
        m_orientation = window->contentOrientation();
    else if (window->screen())
        m_orientation = window->screen()->orientation();
    window->reportContentOrientationChange(m_orientation);
}

OrientationLock* OrientationLock::install(QWindow* window, QObject* owner) {
    if (!window || !QCoreApplication::instance())
        return nullptr;
    auto* lock = new OrientationLock(window, owner);
    // The platform announces a turn of the device to the application object.
    QCoreApplication::instance()->installEventFilter(lock);
    window->installEventFilter(lock);
    return lock;
}

bool OrientationLock::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::OrientationChange) {
        if (m_window && m_window->contentOrientation() != m_orientation)
            m_window->reportContentOrientationChange(m_orientation);
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
