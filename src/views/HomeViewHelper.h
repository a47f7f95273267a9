#pragma once

#include "components/popup/MyPopUpContainer.h"
#include "model/SpectrumModel.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTimer>

class ShowAlertEvent;
class ShowMobilePromptEvent;

// The behaviour of both home screens (tablet and phone layout): the settings panel's two states, the
// load of the remembered settings, the alerts and prompts raised anywhere in the application, and
// the device's Back key and orientation. A home screen is built after every new sign-in; the newest
// one is the one on screen and the only one that answers the bus.
class HomeViewHelper : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(HomeViewHelperBase)
    Q_PROPERTY(SpectrumModel* appModel READ appModel CONSTANT FINAL)
    Q_PROPERTY(bool showPrompt READ showPrompt NOTIFY showPromptChanged FINAL)
    Q_PROPERTY(QString prompt READ prompt NOTIFY promptChanged FINAL)
    Q_PROPERTY(int promptTimerIdx READ promptTimerIdx NOTIFY promptTimerIdxChanged FINAL)
    Q_PROPERTY(MyPopUpContainer* popup READ popup NOTIFY popupChanged FINAL)
    Q_PROPERTY(bool initialized READ initialized NOTIFY initializedChanged FINAL)

public:
    static inline const QString SHOW_SETTINGS = QStringLiteral("showSettings");
    static inline const QString HIDE_SETTINGS = QStringLiteral("hideSettings");
    static constexpr int PROMPT_LIFE_MS = 3000;

    explicit HomeViewHelper(QQuickItem* parent = nullptr);
    ~HomeViewHelper() override;

    // The home screen built last, or null.
    static HomeViewHelper* current();

    SpectrumModel* appModel() const { return SpectrumModel::getInstance(); }
    bool showPrompt() const { return m_showPrompt; }
    QString prompt() const { return m_prompt; }
    // The timer id of the pending hide of the prompt; -1 when none is pending.
    int promptTimerIdx() const { return m_promptTimer.isActive() ? m_promptTimer.timerId() : -1; }
    MyPopUpContainer* popup() const { return m_popup; }
    bool initialized() const { return m_initialized; }

    // Loads the remembered settings, the chart scale among them, into the model.
    Q_INVOKABLE void setLocalSOtoModel();
    // The phone's switch: flips between the settings page and the chart page.
    Q_INVOKABLE void settingBtnHandler();
    // A tap on the prompt strip hides it at once; its text goes with the hide timer.
    Q_INVOKABLE void hidePrompt();

    void onShowAlert(const ShowAlertEvent& event);
    void onShowPrompt(const ShowMobilePromptEvent& event);

signals:
    void showPromptChanged();
    void promptChanged();
    void promptTimerIdxChanged();
    void popupChanged();
    void initializedChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    // Runs once, when the screen is complete and on the display.
    void init();

private:
    void subscribe();
    void guardDeviceInput();
    void onPromptTimeout();
    void setShowPrompt(bool v);
    void setPrompt(const QString& v);
    bool answersBus() const { return current() == this; }

    bool m_completed = false;
    bool m_initialized = false;
    bool m_showPrompt = false;
    QString m_prompt = QString("");
    QTimer m_promptTimer;
    QPointer<MyPopUpContainer> m_popup;

    static QPointer<HomeViewHelper> s_current;
};
