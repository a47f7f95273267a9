#pragma once

#include "FrequencyChartBase.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <qqmlregistration.h>

// Saves a line's shown trace as a reference: with the line's modem address, the time, the profile the
// driver asks the server for and the display mode. What "Save as reference" runs, from the References
// panel, beside a line input or from the menu; the outcome is told the way exports tell theirs (a
// prompt when saved, an alert naming the cause when not).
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
    // The line to offer: `wanted` when it has a trace to save, else the other one when that has.
    Q_INVOKABLE int offeredLine(int wanted) const;
    // The name offered: the line's modem address and the local time.
    Q_INVOKABLE QString defaultName(int lineIdx) const;
    // "" when saved; "full" when the store holds 50 and `dropOldest` is not set (ask, then save again
    // with it, nothing told yet); else the message saying why not.
    Q_INVOKABLE QString save(int lineIdx, const QString& name, bool dropOldest);

signals:
    void driverChanged();

private:
    QPointer<FrequencyChartBase> m_driver;
};
