#include "RefreshItem.h"

#include "bus/EventBus.h"
#include "events/RefreshTimeChangedEvent.h"
#include "utils/ImageAssets.h"

#include <cmath>

RefreshItem::RefreshItem(QQuickItem* parent) : IconLabelCallout(parent) {
    setDataField(QStringLiteral("refreshTime"));
    // The id a home screen knows this control by; a second control of the kind sets its own.
    setControlId(QStringLiteral("refreshItem"));
    setIcon(ImageAssets::refreshIcon());
}

void RefreshItem::raiseBusEvent(double value) {
    if (!std::isfinite(value) || std::abs(value) > 2e9)
        return;
    bus::EventBus::instance().dispatchEvent(
        std::make_shared<RefreshTimeChangedEvent>(static_cast<int>(value)));
}
