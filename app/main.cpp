#include "Ambrelix.h"

#include <QGuiApplication>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Ambrelix"));
    QGuiApplication::setApplicationName(QStringLiteral("Ambrelix"));
    Ambrelix ambrelix;
    if (!ambrelix.start())
        return 1;
    return QGuiApplication::exec();
}
