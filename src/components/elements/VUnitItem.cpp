#include "VUnitItem.h"

#include "bus/EventBus.h"
#include "events/VUnitChangedEvent.h"
#include "utils/ImageAssets.h"

VUnitItem::VUnitItem(QQuickItem* parent) : IconLabelCallout(parent) {
    setDataField(QStringLiteral("vUnit"));
    // The id a home screen knows this control by; a second control of the kind sets its own.
    setControlId(QStringLiteral("vUnitInput"));
    setIcon(ImageAssets::vUnitIcon());
    setCalloutHeight(TALL_CALLOUT_HEIGHT);
}

void VUnitItem::raiseBusEvent(double value) {
    bus::EventBus::instance().dispatchEvent(std::make_shared<VUnitChangedEvent>(value, controlId()));
}
