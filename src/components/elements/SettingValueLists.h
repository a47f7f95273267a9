#pragma once

#include "vo/LabelValueObject.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// The values each chart setting offers, in list order, and the one rule that writes a setting's value
// as text (for list labels and shown values alike). Screens fill the setting controls from here; QML
// reads the same lists from the singleton.
class SettingValueLists : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SettingValueLists(QObject* parent = nullptr);

    // The shortest text that reads back as the same number ("0.1", "-10", "1000"); NaN is empty.
    Q_INVOKABLE static QString textOf(double value);

    // 1, 2, 3, 6, 9, ... 24 (10 values).
    Q_INVOKABLE static QList<LabelValueObject> hUnit();
    // 57 + 6k for k = 0 ... 156 (157 values).
    Q_INVOKABLE static QList<LabelValueObject> centerFrequency();
    // 0.1 ... 2 without 0.4 and 0.9 (18 values).
    Q_INVOKABLE static QList<LabelValueObject> vUnit();
    // -10, -5 ... 5, 10 ... 30 (17 values).
    Q_INVOKABLE static QList<LabelValueObject> vCenter();
    // Milliseconds: 300, 500, 1000, 1500, 2000.
    Q_INVOKABLE static QList<LabelValueObject> refreshTime();

    // The list of the model field a control edits ("hUnit", "centerFrequency", "vUnit", "vCenter",
    // "refreshTime"); empty for any other name.
    Q_INVOKABLE static QList<LabelValueObject> forField(const QString& dataField);
    // Whether the field's list offers exactly this value (a stored value outside it is not to be used).
    Q_INVOKABLE static bool offers(const QString& dataField, double value);

    static QList<LabelValueObject> fromValues(const QList<double>& values);
};
