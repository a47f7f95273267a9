#pragma once

#include "IconLabelCallout.h"

// The vertical unit (amplitude per division).
class VUnitItem : public IconLabelCallout {
    Q_OBJECT
    QML_NAMED_ELEMENT(VUnitItemBase)

public:
    explicit VUnitItem(QQuickItem* parent = nullptr);

protected:
    void raiseBusEvent(double value) override;
};
