#pragma once

#include "model/SpectrumModel.h"

#include <QQuickItem>
#include <QSizeF>

// The sign-in screen. Each time it is put on the stage it decides whether the device is a phone or a
// tablet, and it keeps the Back key from navigating away.
class LoginView : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(LoginViewBase)
    Q_PROPERTY(SpectrumModel* appModel READ appModel CONSTANT FINAL)

public:
    explicit LoginView(QQuickItem* parent = nullptr);

    SpectrumModel* appModel() const { return SpectrumModel::getInstance(); }

    // A tablet has a diagonal above 5 inches and a stage at least 900 device pixels wide.
    static QString deviceTypeFor(QSizeF screenPixels, double dotsPerInch, double stageWidthPixels);

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void decideDeviceType();
    void cancelBackKey();
};
