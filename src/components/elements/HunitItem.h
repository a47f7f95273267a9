#pragma once

#include "IconLabelCallout.h"

// The horizontal unit (MHz per division). Follows the choices of other H. Unit controls.
class HunitItem : public IconLabelCallout {
    Q_OBJECT
    QML_NAMED_ELEMENT(HunitItemBase)

public:
    explicit HunitItem(QQuickItem* parent = nullptr);

protected:
    void raiseBusEvent(double value) override;
    void firstShown() override;
};
