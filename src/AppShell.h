#pragma once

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

signals:
    void pushScreen(const QUrl& screen);
    void replaceStackWith(const QUrl& screen);
    void returnTo(QQuickItem* screen);
};
