#include "Ambrelix.h"

#include <QGuiApplication>
#include <QQuickWindow>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Ambrelix"));
    QGuiApplication::setApplicationName(QStringLiteral("Ambrelix"));
    Ambrelix ambrelix;
    if (!ambrelix.start())
        return 1;
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    // Phones and tablets give the application the whole screen.
    if (auto* window = qobject_cast<QQuickWindow*>(ambrelix.engine().rootObjects().value(0)))
        window->showFullScreen();
#endif
    return QGuiApplication::exec();
}
