#pragma once

#include "IconLabelCallout.h"

// The refresh period in milliseconds; its bus event carries no id.
class RefreshItem : public IconLabelCallout {
    Q_OBJECT
    QML_NAMED_ELEMENT(RefreshItemBase)

public:
    explicit RefreshItem(QQuickItem* parent = nullptr);

protected:
    void raiseBusEvent(double value) override;
};
