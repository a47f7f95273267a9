/*
 * Maps the application's embedded images to qrc URLs. The accessors hold no state and delegate to
 * image(), so the scheme, the folder and the .svg ending are set in one place.
 */
#include "ImageAssets.h"

namespace {
QUrl image(const char* name) {
    // The name replaces %1, so "pauseIcon" yields a URL ending in images/pauseIcon.svg. A misspelt
    // name still yields a URL, since nothing here checks that the resource exists.
    return QUrl(QStringLiteral("qrc:/Ambrelix/assets/images/%1.svg").arg(QLatin1String(name)));
}
} // namespace

ImageAssets::ImageAssets(QObject* parent) : QObject(parent) {}

QUrl ImageAssets::unitWidthIcon() {
    return image("unitWidthIcon");
}
QUrl ImageAssets::centerWaveIcon() {
    return image("centerWaveIcon");
}
QUrl ImageAssets::refreshIcon() {
    return image("refreshIcon");
}
QUrl ImageAssets::vUnitIcon() {
    return image("vUnitIcon");
}
QUrl ImageAssets::vCenter() {
    return image("vCenter");
}
QUrl ImageAssets::displayIcon() {
    return image("displayIcon");
}
QUrl ImageAssets::spanIcon() {
    return image("spanIcon");
}
QUrl ImageAssets::troubleIcon() {
    return image("troubleIcon");
}
QUrl ImageAssets::channelIcon() {
    return image("channelIcon");
}
QUrl ImageAssets::pauseIcon() {
    return image("pauseIcon");
}
QUrl ImageAssets::pauseOffIcon() {
    return image("pauseOffIcon");
}
QUrl ImageAssets::closeIcon() {
    return image("closeIcon");
}
QUrl ImageAssets::logoClass() {
    return image("logoClass");
}
QUrl ImageAssets::logoClass48() {
    return image("logoClass48");
}
QUrl ImageAssets::settingClass() {
    return image("settingClass");
}
QUrl ImageAssets::chartClass() {
    return image("chartClass");
}
