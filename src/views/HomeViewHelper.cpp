#include "views/HomeViewHelper.h"

#include "bus/EventBus.h"
#include "components/elements/SettingValueLists.h"
#include "components/popup/MyPopUpContainer.h"
#include "events/ShowAlertEvent.h"
#include "events/ShowHideSettingsEvent.h"
#include "events/ShowMobilePromptEvent.h"
#include "utils/Constants.h"
#include "utils/ImageAssets.h"
#include "views/BackKeyFilter.h"
#include "views/OrientationLock.h"

#include <QQuickWindow>
#include <QTimer>

QPointer<HomeViewHelper> HomeViewHelper::s_current;

HomeViewHelper::HomeViewHelper(QQuickItem* parent) : QQuickItem(parent) {
    s_current = this;
    // The view stack focuses the screen it shows; the keyboard then starts inside it.
    setFlag(ItemIsFocusScope);
    m_promptTimer.setSingleShot(true);
    m_promptTimer.setInterval(PROMPT_LIFE_MS);
    // A prompt gets its full time: a coarse timer may end it up to 5 % early.
    m_promptTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_promptTimer, &QTimer::timeout, this, &HomeViewHelper::onPromptTimeout);
    connect(this, &QQuickItem::stateChanged, this, &HomeViewHelper::switchChanged);
}

HomeViewHelper::~HomeViewHelper() {
    // When screens overlap, the older one may be destroyed after the newer has registered;
    // clearing without this test would leave the bus events unanswered.
    if (s_current == this)
        s_current = nullptr;
}

HomeViewHelper* HomeViewHelper::current() {
    return s_current;
}

// Completion and the window can come in either order. Whichever comes second starts init: here if
// the window is already there, otherwise in itemChange.
void HomeViewHelper::componentComplete() {
    QQuickItem::componentComplete();
    m_completed = true;
    if (window())
        init();
}

void HomeViewHelper::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    // A scene change is also reported when the item leaves its window, with a null window; init
    // needs a real one for the input guards.
    if (change == ItemSceneChange && data.window && m_completed)
        init();
}

void HomeViewHelper::init() {
    if (m_initialized)
        return;
    // Set before the work starts, so a later change of scene cannot subscribe a second time or
    // reset the line options.
    m_initialized = true;
    setState(SHOW_SETTINGS);
    setLocalSOtoModel();
    subscribe();
    guardDeviceInput();
    emit initializedChanged();
    // The layout's controls exist once the current event is handled.
    QTimer::singleShot(0, this, &HomeViewHelper::fillControls);
}

void HomeViewHelper::setLocalSOtoModel() {
    SpectrumModel* m = appModel();
    m->setLocalSOtoModel();
    const struct {
        const QString& key;
        const char* field;
        void (RFModelCommon::*set)(double);
    } scale[] = {
        {Constants::HCENTER, "centerFrequency", &RFModelCommon::setCenterFrequency},
        {Constants::HUNIT, "hUnit", &RFModelCommon::setHUnit},
        {Constants::VCENTER, "vCenter", &RFModelCommon::setVCenter},
        {Constants::VUNIT, "vUnit", &RFModelCommon::setVUnit},
    };
    // A unit of 0 or a centre off the grid must never reach the chart or the server.
    for (const auto& s : scale) {
        const auto stored = m->rememberedNumber(s.key);
        if (stored && SettingValueLists::offers(QLatin1String(s.field), *stored))
            (m->*s.set)(*stored);
    }
    m->loadSweepViewSettings();
    // Anything but a stored true keeps the grid off.
    const bool channels = m->rememberedBoolean(Constants::SHOW_CHANNELS).value_or(false);
    if (channels != m_showChannels) {
        m_showChannels = channels;
        emit showChannelsChanged();
    }
}

void HomeViewHelper::setShowChannels(bool on) {
    if (m_showChannels == on)
        return;
    m_showChannels = on;
    appModel()->rememberSetting(Constants::SHOW_CHANNELS, on);
    emit showChannelsChanged();
}

void HomeViewHelper::fillControls() {
    SpectrumModel* m = appModel();
    if (m_centerInput)
        m_centerInput->setDataProvider(SettingValueLists::centerFrequency());
    if (m_hUnitInput)
        m_hUnitInput->setDataProvider(SettingValueLists::hUnit());
    if (m_vUnitInput)
        m_vUnitInput->setDataProvider(SettingValueLists::vUnit());
    if (m_vCenterInput)
        m_vCenterInput->setDataProvider(SettingValueLists::vCenter());
    if (m_refreshItem)
        m_refreshItem->setDataProvider(SettingValueLists::refreshTime());
    m->setRefreshTime(REFRESH_TIME);

    // Fresh line options, owned by the model: both lines off, empty and not held.
    for (const QString& name : {ModemOptionsVO::MODEM_A, ModemOptionsVO::MODEM_B}) {
        auto* line = new ModemOptionsVO(name, m);
        line->setIp(QString(""));
        line->setIsTurnOn(false);
        line->setIsHold(false);
        if (name == ModemOptionsVO::MODEM_A)
            m->setModemAOption(line);
        else
            m->setModemBOption(line);
    }

    // Shown only: neither the model nor the bus hears of it.
    if (m_hUnitInput)
        m_hUnitInput->setValue(m->hUnit());
    if (m_centerInput)
        m_centerInput->setValue(m->centerFrequency());
    if (m_vUnitInput)
        m_vUnitInput->setValue(m->vUnit());
    if (m_vCenterInput)
        m_vCenterInput->setValue(m->vCenter());
    if (m_refreshItem)
        m_refreshItem->setValue(m->refreshTime());
    followScaleGestures();
    m_controlsReady = true;
    emit controlsReadyChanged();
}

void HomeViewHelper::followScaleGestures() {
    // A gesture on the chart changes the scale in the model while the fingers move; the controls show
    // it (display only, as above). A choice from a list writes the same value back: nothing changes.
    SpectrumModel* m = appModel();
    const auto follow = [this, m](auto signal, QPointer<IconLabelCallout> HomeViewHelper::*control,
                                  double (RFModelCommon::*read)() const) {
        connect(m, signal, this, [this, m, control, read] {
            if (IconLabelCallout* c = this->*control)
                c->setValue((m->*read)());
        });
    };
    follow(&RFModelCommon::hUnitChanged, &HomeViewHelper::m_hUnitInput, &RFModelCommon::hUnit);
    follow(&RFModelCommon::centerFrequencyChanged, &HomeViewHelper::m_centerInput,
           &RFModelCommon::centerFrequency);
    follow(&RFModelCommon::vUnitChanged, &HomeViewHelper::m_vUnitInput, &RFModelCommon::vUnit);
    follow(&RFModelCommon::vCenterChanged, &HomeViewHelper::m_vCenterInput, &RFModelCommon::vCenter);
}

#define HOME_CONTROL_SETTER(Setter, member, Type)                                                            \
    void HomeViewHelper::Setter(Type* v) {                                                                   \
        if (member == v)                                                                                     \
            return;                                                                                          \
        member = v;                                                                                          \
        emit controlsChanged();                                                                              \
    }
HOME_CONTROL_SETTER(setModemA, m_modemA, ModemItemInput)
HOME_CONTROL_SETTER(setModemB, m_modemB, ModemItemInput)
HOME_CONTROL_SETTER(setHUnitInput, m_hUnitInput, IconLabelCallout)
HOME_CONTROL_SETTER(setCenterInput, m_centerInput, IconLabelCallout)
HOME_CONTROL_SETTER(setVUnitInput, m_vUnitInput, IconLabelCallout)
HOME_CONTROL_SETTER(setVCenterInput, m_vCenterInput, IconLabelCallout)
HOME_CONTROL_SETTER(setRefreshItem, m_refreshItem, IconLabelCallout)
#undef HOME_CONTROL_SETTER

void HomeViewHelper::subscribe() {
    auto& bus = bus::EventBus::instance();
    // Owned by this screen: a screen that is gone drops out of the bus by itself.
    bus.addEventListener(ShowHideSettingsEvent::EVENT_TYPE, this, [this](const bus::EventPtr& e) {
        // Checked on each event rather than at subscription, because a newer screen can take over
        // at any time.
        if (!answersBus())
            return;
        if (auto* event = dynamic_cast<ShowHideSettingsEvent*>(e.get()))
            setState(event->isShow ? SHOW_SETTINGS : HIDE_SETTINGS);
    });
    bus.addEventListener(ShowMobilePromptEvent::EVENT_TYPE, this, [this](const bus::EventPtr& e) {
        if (!answersBus())
            return;
        if (auto* event = dynamic_cast<ShowMobilePromptEvent*>(e.get()))
            onShowPrompt(*event);
    });
    bus.addEventListener(ShowAlertEvent::EVENT_TYPE, this, [this](const bus::EventPtr& e) {
        if (!answersBus())
            return;
        if (auto* event = dynamic_cast<ShowAlertEvent*>(e.get()))
            onShowAlert(*event);
    });
}

// Both guards need a window, which init guarantees. This screen owns them, so they end with it.
void HomeViewHelper::guardDeviceInput() {
    BackKeyFilter::install(window(), this);
    OrientationLock::install(window(), this);
}

// Any state but HIDE_SETTINGS counts as showing the settings, here as in switchIcon and
// settingBtnHandler, so label, icon and action agree even before init sets a state.
QString HomeViewHelper::switchLabel() const {
    return state() == HIDE_SETTINGS ? QStringLiteral("Setting") : QStringLiteral("Chart");
}

QUrl HomeViewHelper::switchIcon() const {
    return state() == HIDE_SETTINGS ? ImageAssets::settingClass() : ImageAssets::chartClass();
}

void HomeViewHelper::settingBtnHandler() {
    setState(state() == HIDE_SETTINGS ? SHOW_SETTINGS : HIDE_SETTINGS);
}

void HomeViewHelper::onShowAlert(const ShowAlertEvent& event) {
    m_popup = MyPopUpContainer::createFor(this);
    // Sent before the null check, so bindings also learn when no popup could be created.
    emit popupChanged();
    if (!m_popup)
        return;
    // Guarded pointers are cleared before destroyed is emitted, so popup() already reads null when
    // this signal arrives.
    connect(m_popup, &QObject::destroyed, this, &HomeViewHelper::popupChanged);
    // Covered by another screen (the sign-in screen, or one sliding in), the home screen may lie
    // anywhere: the alert is then centred on the area the screens share.
    QQuickItem* owner = isVisible() || !parentItem() ? this : parentItem();
    m_popup->showAlert(owner, event.message, event.title);
}

// Prompts do not queue. One at 0 ms and another at 2000 ms give a strip that stays until 5000 ms
// and shows the second text from 2000 ms on.
void HomeViewHelper::onShowPrompt(const ShowMobilePromptEvent& event) {
    setShowPrompt(true);
    setPrompt(event.message);
    // A later prompt replaces the text and gets its own full time.
    m_promptTimer.start();
    // Restarting gives the timer a new id, so the property changes even if a prompt was already
    // showing.
    emit promptTimerIdxChanged();
}

// The timer is left running, so promptTimerIdx keeps its id until onPromptTimeout clears the text.
void HomeViewHelper::hidePrompt() {
    setShowPrompt(false);
}

void HomeViewHelper::onPromptTimeout() {
    setShowPrompt(false);
    setPrompt(QString(""));
    m_promptTimer.stop();
    // A single-shot timer is inactive once it fires, so promptTimerIdx now reads -1.
    emit promptTimerIdxChanged();
}

void HomeViewHelper::setShowPrompt(bool v) {
    if (m_showPrompt == v)
        return;
    m_showPrompt = v;
    emit showPromptChanged();
}

void HomeViewHelper::setPrompt(const QString& v) {
    if (m_prompt == v)
        return;
    m_prompt = v;
    emit promptChanged();
}
