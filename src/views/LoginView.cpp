#include "views/LoginView.h"

#include "views/BackKeyFilter.h"

#include <QQuickWindow>
#include <QScreen>
#include <cmath>

LoginView::LoginView(QQuickItem* parent) : QQuickItem(parent) {}

QString LoginView::deviceTypeFor(QSizeF screenPixels, double dotsPerInch, double stageWidthPixels) {
    if (dotsPerInch <= 0)
        return SpectrumModel::PHONE;
    const double diagonal = std::hypot(screenPixels.width(), screenPixels.height()) / dotsPerInch;
    return diagonal > 5 && stageWidthPixels >= 900 ? SpectrumModel::TABLET : SpectrumModel::PHONE;
}

void LoginView::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window) {
        decideDeviceType();
        cancelBackKey();
    }
}

void LoginView::decideDeviceType() {
    QQuickWindow* w = window();
    QScreen* screen = w ? w->screen() : nullptr;
    if (!screen)
        return;
    const double ratio = screen->devicePixelRatio();
    const QSizeF pixels = QSizeF(screen->size()) * ratio;
    const double stageWidth = w->width() * ratio;
    appModel()->setDeviceType(deviceTypeFor(pixels, screen->physicalDotsPerInch(), stageWidth));
}

void LoginView::cancelBackKey() {
    BackKeyFilter::install(window(), this);
}
