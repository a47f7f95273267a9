#pragma once

#include <QObject>
#include <QPointer>

class QWindow;

// Swallows the device's Back key on a window, so it never navigates between the application's screens.
// Installed by a view and owned by it: a view has one filter however often it appears, and the filter
// ends with the view.
class BackKeyFilter : public QObject {
    Q_OBJECT

public:
    // Returns the owner's filter, created on its first call and moved to `window` if the view's window
    // changed; null without a window.
    static BackKeyFilter* install(QWindow* window, QObject* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    QPointer<QWindow> m_window;
};
