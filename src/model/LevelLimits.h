#pragma once

#include "utils/measure/LimitsVerdict.h"

#include <QObject>
#include <QString>
#include <qqmlregistration.h>

// The channel-level limits the user set: a lowest and a highest level and a largest tilt, each
// optional, remembered in the settings store (the record "channelLimits") across runs.
class LevelLimits : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The model owns the limits.")
    Q_PROPERTY(bool active READ active NOTIFY limitsChanged FINAL)
    // As typed into the panel: one decimal, empty when not set.
    Q_PROPERTY(QString lowerText READ lowerText NOTIFY limitsChanged FINAL)
    Q_PROPERTY(QString upperText READ upperText NOTIFY limitsChanged FINAL)
    Q_PROPERTY(QString maxTiltText READ maxTiltText NOTIFY limitsChanged FINAL)

public:
    explicit LevelLimits(QObject* parent = nullptr);

    LimitsVerdict::Limits limits() const { return m_limits; }
    // Sets and remembers them.
    void setLimits(const LimitsVerdict::Limits& limits);
    bool active() const { return m_limits.any(); }
    QString lowerText() const;
    QString upperText() const;
    QString maxTiltText() const;

    // Reads the remembered limits; values of the wrong type count as not set.
    void load();

    // From the panel's three fields (empty: not set; "," or "−" as typed on some keyboards are
    // taken). Returns "" when taken, else what is wrong, and changes nothing then.
    Q_INVOKABLE QString apply(const QString& lower, const QString& upper, const QString& maxTilt);
    Q_INVOKABLE void clear();

signals:
    void limitsChanged();

private:
    LimitsVerdict::Limits m_limits;
};
