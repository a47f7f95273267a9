#include "VCenterItem.h"

#include "bus/EventBus.h"
#include "events/VCenterChangedEvent.h"
#include "utils/ImageAssets.h"

#include <cmath>

VCenterItem::VCenterItem(QQuickItem* parent) : IconLabelCallout(parent) {
    setDataField(QStringLiteral("vCenter"));
    // The id a home screen knows this control by; a second control of the kind sets its own.
    setControlId(QStringLiteral("vCenterInput"));
    setIcon(ImageAssets::vCenter());
}

void VCenterItem::raiseBusEvent(double value) {
    // Offered values are small integers; anything else would not fit the event's integer.
    if (!std::isfinite(value) || std::abs(value) > 2e9)
        return;
    bus::EventBus::instance().dispatchEvent(
        std::make_shared<VCenterChangedEvent>(static_cast<qint32>(std::trunc(value)), controlId()));
}
