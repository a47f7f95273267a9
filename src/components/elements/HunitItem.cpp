#include "HunitItem.h"

#include "bus/EventBus.h"
#include "events/HUnitChangedEvent.h"
#include "utils/ImageAssets.h"

HunitItem::HunitItem(QQuickItem* parent) : IconLabelCallout(parent) {
    setDataField(QStringLiteral("hUnit"));
    // The id a home screen knows this control by; a second control of the kind sets its own.
    setControlId(QStringLiteral("hUnitInput"));
    setIcon(ImageAssets::unitWidthIcon());
}

void HunitItem::raiseBusEvent(double value) {
    bus::EventBus::instance().dispatchEvent(std::make_shared<HUnitChangedEvent>(value, controlId()));
}

void HunitItem::firstShown() {
    // Owned by this control, so the handler goes when the control goes.
    bus::EventBus::instance().addEventListener(
        HUnitChangedEvent::EVENT_TYPE, this, [this](const bus::EventPtr& e) {
            const auto* event = dynamic_cast<const HUnitChangedEvent*>(e.get());
            if (event && event->id != controlId())
                setValue(event->value);
        });
}
