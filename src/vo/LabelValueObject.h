#pragma once

#include <QObject>
#include <QString>
#include <qqmlregistration.h>

// One choice of a setting list: the text shown and the number stored.
class LabelValueObject {
    Q_GADGET
    QML_VALUE_TYPE(labelValueObject)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(double value MEMBER value FINAL)

public:
    LabelValueObject() = default;
    LabelValueObject(QString l, double v) : label(std::move(l)), value(v) {}

    QString label;
    double value = 0;

    bool operator==(const LabelValueObject&) const = default;
};
