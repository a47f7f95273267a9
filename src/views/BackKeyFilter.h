#pragma once

#include <QObject>

class QWindow;

// Swallows the device's Back key on a window, so it never navigates between the application's screens.
// Installed by a view and owned by it; each appearance of a view adds one more filter.
class BackKeyFilter : public QObject {
    Q_OBJECT

public:
    static void install(QWindow* window, QObject* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
