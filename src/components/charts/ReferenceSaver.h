#pragma once

#include "FrequencyChartBase.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <qqmlregistration.h>

// Saves a line's shown trace as a reference: with the line's modem address, the time, the profile the
// driver asks the server for and the display mode. What the References panel's "Save" runs.
class ReferenceSaver : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FrequencyChartBase* driver READ driver WRITE setDriver NOTIFY driverChanged FINAL)

public:
    explicit ReferenceSaver(QObject* parent = nullptr);

    FrequencyChartBase* driver() const { return m_driver; }
    void setDriver(FrequencyChartBase* driver);

    // Whether the line is on and has a trace to save.
    Q_INVOKABLE bool canSave(int lineIdx) const;
    // The name offered: the line's modem address and the local time.
    Q_INVOKABLE QString defaultName(int lineIdx) const;
    // "" when saved; "full" when the store holds 50 and `dropOldest` is not set (ask, then save again
    // with it); else the message saying why not.
    Q_INVOKABLE QString save(int lineIdx, const QString& name, bool dropOldest);

signals:
    void driverChanged();

private:
    QPointer<FrequencyChartBase> m_driver;
};
