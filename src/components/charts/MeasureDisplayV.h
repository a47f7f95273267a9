#pragma once

#include "MeasureDisplay.h"

// The narrow read-out: 280 by 30. Its look has the states "tablet" (initial) and "phone".
class MeasureDisplayV : public MeasureDisplay {
    Q_OBJECT
    QML_NAMED_ELEMENT(MeasureDisplayVBase)

public:
    explicit MeasureDisplayV(QQuickItem* parent = nullptr);
};
