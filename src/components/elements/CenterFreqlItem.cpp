#include "CenterFreqlItem.h"

#include "bus/EventBus.h"
#include "events/FreqChangedEvent.h"
#include "utils/ImageAssets.h"

#include <QTimer>

CenterFreqlItem::CenterFreqlItem(QQuickItem* parent) : IconLabelCallout(parent) {
    setDataField(QStringLiteral("centerFrequency"));
    // The id a home screen knows this control by; a second control of the kind sets its own.
    setControlId(QStringLiteral("centerInput"));
    setIcon(ImageAssets::centerWaveIcon());
    setCalloutHeight(TALL_CALLOUT_HEIGHT);
}

QStringList CenterFreqlItem::jumpLabels() const {
    QStringList out;
    for (int f = 100; f <= 900; f += 100)
        out.append(QString::number(f));
    return out;
}

void CenterFreqlItem::jumpTo(const QString& label) {
    bool ok = false;
    const double frequency = label.toDouble(&ok);
    if (!ok)
        return;
    const int row = lookupIndex(frequency);
    if (row >= 0)
        emit scrollToRow(row);
}

void CenterFreqlItem::raiseBusEvent(double value) {
    bus::EventBus::instance().dispatchEvent(std::make_shared<FreqChangedEvent>(value, controlId()));
}

void CenterFreqlItem::firstShown() {
    bus::EventBus::instance().addEventListener(
        FreqChangedEvent::EVENT_TYPE, this, [this](const bus::EventPtr& e) {
            const auto* event = dynamic_cast<const FreqChangedEvent*>(e.get());
            if (event && event->id != controlId())
                setValue(event->freqency);
        });
    // The column joins the drop-down after the current layout pass, once per control.
    QTimer::singleShot(0, this, [this] {
        if (m_hasJumpColumn)
            return;
        m_hasJumpColumn = true;
        emit hasJumpColumnChanged();
    });
}
