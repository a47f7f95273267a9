#include "views/BackKeyFilter.h"

#include <QKeyEvent>
#include <QWindow>

void BackKeyFilter::install(QWindow* window, QObject* owner) {
    if (!window)
        return;
    window->installEventFilter(new BackKeyFilter(owner));
}

bool BackKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Back) {
            key->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
