/*
 * Gives each owner one event filter that follows its window and consumes the Back key before the
 * window handles it.
 */
#include "views/BackKeyFilter.h"

#include <QKeyEvent>
#include <QWindow>

BackKeyFilter* BackKeyFilter::install(QWindow* window, QObject* owner) {
    if (!window || !owner)
        return nullptr;
    auto* filter = owner->findChild<BackKeyFilter*>(QString(), Qt::FindDirectChildrenOnly);
    if (!filter)
        filter = new BackKeyFilter(owner);
    if (filter->m_window == window)
        return filter;
    // The guarded pointer reads null once the old window is destroyed, so only a living window is
    // detached.
    if (filter->m_window)
        filter->m_window->removeEventFilter(filter);
    window->installEventFilter(filter);
    filter->m_window = window;
    return filter;
}

bool BackKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // Press and release are both consumed, as a handler could act on either.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Back) {
            key->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
