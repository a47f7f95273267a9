#pragma once

#include "components/elements/IconLabelCallout.h"
#include "components/elements/InputPopBox.h"
#include "components/elements/ModemItemInput.h"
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
    // The controls the layout hosts; the screen fills and shows them (through the common base only).
    Q_PROPERTY(ModemItemInput* modemA READ modemA WRITE setModemA NOTIFY controlsChanged FINAL)
    Q_PROPERTY(ModemItemInput* modemB READ modemB WRITE setModemB NOTIFY controlsChanged FINAL)
    Q_PROPERTY(IconLabelCallout* hUnitInput READ hUnitInput WRITE setHUnitInput NOTIFY controlsChanged FINAL)
    Q_PROPERTY(IconLabelCallout* centerInput READ centerInput WRITE setCenterInput NOTIFY controlsChanged FINAL)
    Q_PROPERTY(IconLabelCallout* vUnitInput READ vUnitInput WRITE setVUnitInput NOTIFY controlsChanged FINAL)
    Q_PROPERTY(
        IconLabelCallout* vCenterInput READ vCenterInput WRITE setVCenterInput NOTIFY controlsChanged FINAL)
    Q_PROPERTY(IconLabelCallout* refreshItem READ refreshItem WRITE setRefreshItem NOTIFY controlsChanged FINAL)
    // The value lists are given, the line options fresh and the model's values shown.
    Q_PROPERTY(bool controlsReady READ controlsReady NOTIFY controlsReadyChanged FINAL)
    // The phone's switch names the page it leads to: "Chart" while the settings show, else "Setting".
    Q_PROPERTY(QString switchLabel READ switchLabel NOTIFY switchChanged FINAL)
    Q_PROPERTY(QUrl switchIcon READ switchIcon NOTIFY switchChanged FINAL)
    // The chart's channel grid: off unless switched on in the settings, remembered across starts.
    Q_PROPERTY(bool showChannels READ showChannels WRITE setShowChannels NOTIFY showChannelsChanged FINAL)

public:
    static inline const QString SHOW_SETTINGS = QStringLiteral("showSettings");
    static inline const QString HIDE_SETTINGS = QStringLiteral("hideSettings");
    static constexpr int PROMPT_LIFE_MS = 3000;
    static constexpr double REFRESH_TIME = 1000;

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
    bool controlsReady() const { return m_controlsReady; }
    QString switchLabel() const;
    QUrl switchIcon() const;
    bool showChannels() const { return m_showChannels; }
    void setShowChannels(bool on);

    ModemItemInput* modemA() const { return m_modemA; }
    void setModemA(ModemItemInput* v);
    ModemItemInput* modemB() const { return m_modemB; }
    void setModemB(ModemItemInput* v);
    IconLabelCallout* hUnitInput() const { return m_hUnitInput; }
    void setHUnitInput(IconLabelCallout* v);
    IconLabelCallout* centerInput() const { return m_centerInput; }
    void setCenterInput(IconLabelCallout* v);
    IconLabelCallout* vUnitInput() const { return m_vUnitInput; }
    void setVUnitInput(IconLabelCallout* v);
    IconLabelCallout* vCenterInput() const { return m_vCenterInput; }
    void setVCenterInput(IconLabelCallout* v);
    IconLabelCallout* refreshItem() const { return m_refreshItem; }
    void setRefreshItem(IconLabelCallout* v);

    // Loads the remembered settings, the chart scale among them, into the model. A stored scale value
    // is taken only when its list offers it; anything else keeps the model's value.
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
    void controlsChanged();
    void controlsReadyChanged();
    void switchChanged();
    void showChannelsChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    // Runs once, when the screen is complete and on the display.
    void init();

private:
    // The deferred part of init, once the layout's controls exist.
    void fillControls();
    void followScaleGestures();
    void subscribe();
    void guardDeviceInput();
    void onPromptTimeout();
    void setShowPrompt(bool v);
    void setPrompt(const QString& v);
    bool answersBus() const { return current() == this; }

    bool m_completed = false;
    bool m_initialized = false;
    bool m_controlsReady = false;
    QPointer<ModemItemInput> m_modemA, m_modemB;
    QPointer<IconLabelCallout> m_hUnitInput, m_centerInput, m_vUnitInput, m_vCenterInput, m_refreshItem;
    bool m_showPrompt = false;
    bool m_showChannels = false;
    QString m_prompt = QString("");
    QTimer m_promptTimer;
    QPointer<MyPopUpContainer> m_popup;

    static QPointer<HomeViewHelper> s_current;
};
