#pragma once

#include "utils/recording/RecordingPlayer.h"

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

// Where the application goes next. The screens and the menu report outcomes; this decides which
// screen the view stack shows, and the window that owns the stack carries it out.
class AppShell : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    static inline const QUrl SIGN_IN_SCREEN = QUrl(QStringLiteral("qrc:/Ambrelix/views/LoginView.qml"));
    static inline const QUrl HOME_TABLET = QUrl(QStringLiteral("qrc:/Ambrelix/views/SpectrumAnalyzerHomeView.qml"));
    static inline const QUrl HOME_PHONE = QUrl(QStringLiteral("qrc:/Ambrelix/views/SpectrumAnalyzerHomeViewV.qml"));
    static inline const QUrl PLAYBACK_SCREEN = QUrl(QStringLiteral("qrc:/Ambrelix/views/PlaybackView.qml"));
    static inline const QUrl PRESETS_SCREEN = QUrl(QStringLiteral("qrc:/Ambrelix/views/PresetsView.qml"));

    explicit AppShell(QObject* parent = nullptr);

    // The home screen that suits the device type.
    static QUrl homeScreenFor(const QString& deviceType);

    // The first screen: sign-in.
    Q_INVOKABLE void start();
    // The menu's "Server connection": the sign-in screen, unless it is on top already.
    Q_INVOKABLE void serverConnectionRequested(QQuickItem* activeView);
    // A new sign-in: a fresh home screen replaces the whole stack.
    Q_INVOKABLE void signedIn();
    // The sign-in screen closed while signed in: back to the home screen whose lines the server still
    // monitors, or a fresh one when there is none.
    Q_INVOKABLE void signInClosed();
    // "Open recording": a recording that plays goes on top of the screen it was asked from, which
    // stays as it was (a sign-in form keeps what was typed; running lines keep running). One that is
    // refused, or holds no sweep, is not opened: an alert names the file and why.
    Q_INVOKABLE void openRecording(const QUrl& file);
    // The menu's "Presets", from a home screen.
    Q_INVOKABLE void presetsRequested();
    // The playback or the presets screen is done: back to the screen below it.
    Q_INVOKABLE void screenClosed();

signals:
    void pushScreen(const QUrl& screen);
    void replaceStackWith(const QUrl& screen);
    void returnTo(QQuickItem* screen);
    // A playback screen for `player`, which the screen takes over.
    void pushPlayback(const QUrl& screen, RecordingPlayer* player);
    void popScreen();
};
