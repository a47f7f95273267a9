#pragma once

#include "events/DisplayModeChangedEvent.h"
#include "model/SpectrumModel.h"
#include "utils/DisplayMode.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <memory>

// The display-mode selector of both lines: live, maximum hold or minimum hold. It shows the model's
// mode; a pick writes the model and then announces the new mode on the selector itself.
class HoldMinMaxComp : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(HoldMinMaxCompBase)
    Q_PROPERTY(SpectrumModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
    Q_PROPERTY(QString displayMode READ displayMode NOTIFY displayModeChanged FINAL)
    Q_PROPERTY(QString LIVE READ live CONSTANT FINAL)
    Q_PROPERTY(QString MAX READ max CONSTANT FINAL)
    Q_PROPERTY(QString MIN READ min CONSTANT FINAL)

public:
    static inline const QString& LIVE = displaymode::LIVE;
    static inline const QString& MAX = displaymode::MAX;
    static inline const QString& MIN = displaymode::MIN;
    static constexpr int HEIGHT = 70;

    explicit HoldMinMaxComp(QQuickItem* parent = nullptr);

    SpectrumModel* appModel() const { return m_appModel; }
    void setAppModel(SpectrumModel* m);
    QString displayMode() const;
    QString live() const { return LIVE; }
    QString max() const { return MAX; }
    QString min() const { return MIN; }

    // The user's pick; anything but the three modes is ignored.
    Q_INVOKABLE void choose(const QString& mode);

signals:
    void appModelChanged();
    void displayModeChanged();
    // The announcement on the selector, dispatched on the selector itself rather than the bus:
    // nothing needs to hear it.
    void displayModeChangedEvent(std::shared_ptr<const DisplayModeChangedEvent> event);

private:
    QPointer<SpectrumModel> m_appModel;
    QMetaObject::Connection m_modeConnection;
};
