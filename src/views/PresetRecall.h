#pragma once

#include "model/PresetBook.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

class HomeViewHelper;
class IconLabelCallout;
class ModemItemInput;
class SpectrumModel;

// Saves the home screen's set-up as a preset and recalls one as the user would make it: each scale
// setting that differs is chosen on its control (which writes the model and announces it, so each
// line's profile is updated once per changed horizontal setting), the channel view and the averaging
// (sweeps averaged) are set, then each line that is on in the preset gets its address submitted as the address pop-up
// does (which switches it on, and does nothing when it already runs that address) and each line that
// is off in it is switched off.
class PresetRecall : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HomeViewHelper* home READ home WRITE setHome NOTIFY homeChanged FINAL)
    // What the last save or recall has to tell the user; empty when all went as asked.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged FINAL)

public:
    explicit PresetRecall(QObject* parent = nullptr);

    HomeViewHelper* home() const { return m_home; }
    void setHome(HomeViewHelper* home);
    QString message() const { return m_message; }

    // The set-up shown now, under a name.
    ChartPreset snapshot(const QString& name) const;
    Q_INVOKABLE bool saveCurrent(const QString& name);
    Q_INVOKABLE bool recall(const QString& name);
    // Recalls a preset given whole (what recall() does with a stored one).
    bool apply(const ChartPreset& preset);

signals:
    void homeChanged();
    void messageChanged();

private:
    // Chooses `wanted` on the control unless it is the value now; false when the control does not offer it.
    bool choose(IconLabelCallout* control, double current, double wanted);
    void applyLine(ModemItemInput* input, int line, const ChartPreset& preset);
    void setMessage(const QString& message);

    QPointer<HomeViewHelper> m_home;
    QString m_message;
};
