#include "views/LoginView.h"

#include "views/BackKeyFilter.h"

#include <QQuickWindow>
#include <QScreen>
#include <cmath>
#include <memory>

LoginView::LoginView(QQuickItem* parent) : QQuickItem(parent) {
    // When the view stack gives this screen the focus, it goes on to the field that asked for it.
    setFlag(ItemIsFocusScope);
}

QString LoginView::deviceTypeFor(QSizeF screenPixels, double dotsPerInch, double stageWidthPixels) {
    // Without a usable density no diagonal can be computed, so the phone layout is chosen.
    if (dotsPerInch <= 0)
        return SpectrumModel::PHONE;
    // For example, 1280 x 800 at 160 dots per inch gives about 1509 / 160 = 9.4 inches: a tablet
    // with a stage 1280 wide, a phone with one 800 wide.
    const double diagonal = std::hypot(screenPixels.width(), screenPixels.height()) / dotsPerInch;
    return diagonal > 5 && stageWidthPixels >= 900 ? SpectrumModel::TABLET : SpectrumModel::PHONE;
}

QString LoginView::deviceTypeFor(const ScreenReport& screen, double windowWidth) {
    return deviceTypeFor(screen.size, screen.physicalDotsPerInch, windowWidth);
}

void LoginView::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window) {
        decideWhenShown();
        cancelBackKey();
    }
}

void LoginView::decideWhenShown() {
    QQuickWindow* w = window();
    // The window may still be resized (full screen, window manager) before anything is drawn: the
    // stage is measured when the screen's first frame is about to be drawn.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(w, &QQuickWindow::afterAnimating, this, [this, once] {
        // The signal comes with every frame; the shared handle lets the slot end its own
        // connection after the first.
        disconnect(*once);
        decideDeviceType();
    });
}

void LoginView::decideDeviceType() {
    QQuickWindow* w = window();
    QScreen* screen = w ? w->screen() : nullptr;
    if (!screen)
        return;
    const ScreenReport report{QSizeF(screen->size()), screen->physicalDotsPerInch(),
                              screen->devicePixelRatio()};
    appModel()->setDeviceType(deviceTypeFor(report, w->width()));
}

void LoginView::cancelBackKey() {
    BackKeyFilter::install(window(), this);
}
