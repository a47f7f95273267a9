#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

// The images embedded in the application, one constant per image, shared by every screen and control.
// QML reads them from the singleton (`ImageAssets.pauseIcon`); C++ calls the static functions.
class ImageAssets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl unitWidthIcon READ unitWidthIcon CONSTANT FINAL)
    Q_PROPERTY(QUrl centerWaveIcon READ centerWaveIcon CONSTANT FINAL)
    Q_PROPERTY(QUrl refreshIcon READ refreshIcon CONSTANT FINAL)
    Q_PROPERTY(QUrl vUnitIcon READ vUnitIcon CONSTANT FINAL)
    Q_PROPERTY(QUrl vCenter READ vCenter CONSTANT FINAL)
    Q_PROPERTY(QUrl displayIcon READ displayIcon CONSTANT FINAL)
    Q_PROPERTY(QUrl spanIcon READ spanIcon CONSTANT FINAL)
    Q_PROPERTY(QUrl troubleIcon READ troubleIcon CONSTANT FINAL)
    Q_PROPERTY(QUrl channelIcon READ channelIcon CONSTANT FINAL)
    Q_PROPERTY(QUrl pauseIcon READ pauseIcon CONSTANT FINAL)
    Q_PROPERTY(QUrl pauseOffIcon READ pauseOffIcon CONSTANT FINAL)
    Q_PROPERTY(QUrl closeIcon READ closeIcon CONSTANT FINAL)
    Q_PROPERTY(QUrl logoClass READ logoClass CONSTANT FINAL)
    Q_PROPERTY(QUrl logoClass48 READ logoClass48 CONSTANT FINAL)
    Q_PROPERTY(QUrl settingClass READ settingClass CONSTANT FINAL)
    Q_PROPERTY(QUrl chartClass READ chartClass CONSTANT FINAL)

public:
    explicit ImageAssets(QObject* parent = nullptr);

    static QUrl unitWidthIcon();
    static QUrl centerWaveIcon();
    static QUrl refreshIcon();
    static QUrl vUnitIcon();
    static QUrl vCenter();
    static QUrl displayIcon();
    static QUrl spanIcon();
    static QUrl troubleIcon();
    static QUrl channelIcon();
    // The hold button of a line: pauseIcon while the line runs, pauseOffIcon while it is held.
    static QUrl pauseIcon();
    static QUrl pauseOffIcon();
    static QUrl closeIcon();
    static QUrl logoClass();
    static QUrl logoClass48();
    static QUrl settingClass();
    static QUrl chartClass();
};
