#pragma once

#include <QObject>
#include <QPointer>

class QWindow;

// Keeps the display in the orientation it had when installed: the application's orientation-change
// events are swallowed before anything handles them, and the window keeps reporting its content in
// the first orientation. Owned by the view that installs it; it ends with that view.
class OrientationLock : public QObject {
    Q_OBJECT

public:
    static OrientationLock* install(QWindow* window, QObject* owner);

    Qt::ScreenOrientation lockedOrientation() const { return m_orientation; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OrientationLock(QWindow* window, QObject* owner);

    QPointer<QWindow> m_window;
    Qt::ScreenOrientation m_orientation;
};
