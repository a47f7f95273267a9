#include "SettingValueLists.h"

#include "utils/NumberFormatUtils.h"
#include "vo/ChannelVO.h"

#include <algorithm>
#include <cmath>

SettingValueLists::SettingValueLists(QObject* parent) : QObject(parent) {}

QString SettingValueLists::textOf(double value) {
    if (std::isnan(value))
        return QString();
    return NumberFormatUtils::shortest(value);
}

QList<LabelValueObject> SettingValueLists::fromValues(const QList<double>& values) {
    QList<LabelValueObject> out;
    out.reserve(values.size());
    for (double v : values)
        out.append(LabelValueObject(textOf(v), v));
    return out;
}

QList<LabelValueObject> SettingValueLists::hUnit() {
    return fromValues({1, 2, 3, 6, 9, 12, 15, 18, 21, 24});
}

QList<LabelValueObject> SettingValueLists::centerFrequency() {
    QList<double> values;
    for (int k = 0; k <= 156; ++k)
        values.append(ChannelVO::centre(k));
    return fromValues(values);
}

QList<LabelValueObject> SettingValueLists::vUnit() {
    return fromValues({0.1, 0.2, 0.3, 0.5, 0.6, 0.7, 0.8, 1, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2});
}

QList<LabelValueObject> SettingValueLists::vCenter() {
    return fromValues({-10, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 10, 15, 20, 25, 30});
}

QList<LabelValueObject> SettingValueLists::refreshTime() {
    return fromValues({300, 500, 1000, 1500, 2000});
}

QList<LabelValueObject> SettingValueLists::forField(const QString& dataField) {
    if (dataField == QLatin1String("hUnit"))
        return hUnit();
    if (dataField == QLatin1String("centerFrequency"))
        return centerFrequency();
    if (dataField == QLatin1String("vUnit"))
        return vUnit();
    if (dataField == QLatin1String("vCenter"))
        return vCenter();
    if (dataField == QLatin1String("refreshTime"))
        return refreshTime();
    return {};
}

bool SettingValueLists::offers(const QString& dataField, double value) {
    const auto list = forField(dataField);
    // The comparison is exact: 0.3 is found in the vUnit list, but the sum 0.1 + 0.2 differs in
    // its last bits and is not. NaN equals nothing, and an unknown field has an empty list, so
    // both give false.
    return std::any_of(list.begin(), list.end(),
                       [value](const LabelValueObject& e) { return e.value == value; });
}
