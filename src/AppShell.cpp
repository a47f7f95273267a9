/*
 * Turns the outcomes of screens and menu into navigation signals and keeps no state of its own.
 * What it needs to know comes from the view passed in, from the model's sign-in state and device
 * type, and from HomeViewHelper's current view. The owner of the stack has to be connected before
 * start() runs, since a signal without a listener is lost.
 */
#include "AppShell.h"

#include "model/SpectrumModel.h"
#include "utils/AlertPresenter.h"
#include "utils/recording/RecordingPlayer.h"
#include "views/HomeViewHelper.h"
#include "views/LoginView.h"

AppShell::AppShell(QObject* parent) : QObject(parent) {}

QUrl AppShell::homeScreenFor(const QString& deviceType) {
    return deviceType == SpectrumModel::TABLET ? HOME_TABLET : HOME_PHONE;
}

void AppShell::start() {
    emit pushScreen(SIGN_IN_SCREEN);
}

void AppShell::serverConnectionRequested(QQuickItem* activeView) {
    // The cast also gives null for a null view, so an empty stack gets the sign-in screen too.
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

void AppShell::openRecording(const QUrl& file) {
    auto* player = new RecordingPlayer();
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (!player->open(path)) {
        // Copied before the delete, because the alert is shown after the player is gone.
        const QString message = player->message();
        delete player;
        if (AlertPresenter* alerts = AlertPresenter::current())
            alerts->showAlert(message, tr("Recording not opened"));
        return;
    }
    emit pushPlayback(PLAYBACK_SCREEN, player);
}

void AppShell::presetsRequested() {
    emit pushScreen(PRESETS_SCREEN);
}

void AppShell::screenClosed() {
    emit popScreen();
}
