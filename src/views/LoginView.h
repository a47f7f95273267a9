#pragma once

#include "model/SpectrumModel.h"

#include <QQuickItem>
#include <QSizeF>

// The sign-in screen. Each time it appears it decides whether the device is a phone or a tablet (on
// its first frame, when the window has its real size), and it keeps the Back key from navigating
// away.
class LoginView : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(LoginViewBase)
    Q_PROPERTY(SpectrumModel* appModel READ appModel CONSTANT FINAL)

public:
    explicit LoginView(QQuickItem* parent = nullptr);

    SpectrumModel* appModel() const { return SpectrumModel::getInstance(); }

    // What the platform reports of a screen. Qt gives size and density both in device-independent
    // pixels, the unit the layouts are drawn in; the pixel ratio is reported but changes nothing.
    struct ScreenReport {
        QSizeF size;
        double physicalDotsPerInch = 0;
        double devicePixelRatio = 1;
    };

    // A tablet has a diagonal above 5 inches and a stage at least 900 pixels wide.
    static QString deviceTypeFor(QSizeF screenPixels, double dotsPerInch, double stageWidthPixels);
    // The same rule on what a screen reports, with the window's width as the stage.
    static QString deviceTypeFor(const ScreenReport& screen, double windowWidth);

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void decideWhenShown();
    void decideDeviceType();
    void cancelBackKey();
};
