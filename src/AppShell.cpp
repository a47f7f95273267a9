/*
 * Turns outcomes into signals for the view stack and keeps no state of its own; the device type,
 * sign-in state and current home view are looked up at each call.
 */
#include "AppShell.h"

#include "model/SpectrumModel.h"
#include "views/HomeViewHelper.h"
#include "views/LoginView.h"

AppShell::AppShell(QObject* parent) : QObject(parent) {}

QUrl AppShell::homeScreenFor(const QString& deviceType) {
    // Whatever is not TABLET gets the phone screen, unknown types included.
    return deviceType == SpectrumModel::TABLET ? HOME_TABLET : HOME_PHONE;
}

void AppShell::start() {
    emit pushScreen(SIGN_IN_SCREEN);
}

void AppShell::serverConnectionRequested(QQuickItem* activeView) {
    // A null view fails the cast too, so sign-in is also pushed when no view is active.
    if (!qobject_cast<LoginView*>(activeView))
        emit pushScreen(SIGN_IN_SCREEN);
}

void AppShell::signedIn() {
    emit replaceStackWith(homeScreenFor(SpectrumModel::getInstance()->deviceType()));
}

void AppShell::signInClosed() {
    if (!SpectrumModel::getInstance()->isLogin())
        return;
    if (QQuickItem* home = HomeViewHelper::current()) {
        emit returnTo(home);
        return;
    }
    signedIn();
}
