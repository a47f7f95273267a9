#pragma once

#include <QObject>
#include <QPointer>

class QWindow;

// Keeps the display from turning with the device: the orientation-change events the platform sends
// the application are swallowed before anything handles them. The window's content orientation is
// left alone (the pop-up overlay rotates with it). Owned by the view that installs it, one per view
// however often it appears; it ends with that view.
class OrientationLock : public QObject {
    Q_OBJECT

public:
    // Returns the owner's lock, created on its first call and moved to `window` if the view's window
    // changed; null without a window or an application.
    static OrientationLock* install(QWindow* window, QObject* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    QPointer<QWindow> m_window;
};
