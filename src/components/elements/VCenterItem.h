#pragma once

#include "IconLabelCallout.h"

// The amplitude at the chart's vertical middle; its bus event carries the value cut toward zero.
class VCenterItem : public IconLabelCallout {
    Q_OBJECT
    QML_NAMED_ELEMENT(VCenterItemBase)

public:
    explicit VCenterItem(QQuickItem* parent = nullptr);

protected:
    void raiseBusEvent(double value) override;
};
