#include "views/HomeViewHelper.h"

#include "bus/EventBus.h"
#include "components/popup/MyPopUpContainer.h"
#include "events/ShowAlertEvent.h"
#include "events/ShowHideSettingsEvent.h"
#include "events/ShowMobilePromptEvent.h"
#include "views/BackKeyFilter.h"
#include "views/OrientationLock.h"

#include <QQuickWindow>

QPointer<HomeViewHelper> HomeViewHelper::s_current;

HomeViewHelper::HomeViewHelper(QQuickItem* parent) : QQuickItem(parent) {
    s_current = this;
    m_promptTimer.setSingleShot(true);
    m_promptTimer.setInterval(PROMPT_LIFE_MS);
    connect(&m_promptTimer, &QTimer::timeout, this, &HomeViewHelper::onPromptTimeout);
}

HomeViewHelper::~HomeViewHelper() {
    if (s_current == this)
        s_current = nullptr;
}

HomeViewHelper* HomeViewHelper::current() {
    return s_current;
}

void HomeViewHelper::componentComplete() {
    QQuickItem::componentComplete();
    m_completed = true;
    if (window())
        init();
}

void HomeViewHelper::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window && m_completed)
        init();
}

void HomeViewHelper::init() {
    if (m_initialized)
        return;
    m_initialized = true;
    setState(SHOW_SETTINGS);
    setLocalSOtoModel();
    subscribe();
    guardDeviceInput();
    emit initializedChanged();
}

void HomeViewHelper::setLocalSOtoModel() {
    appModel()->setLocalSOtoModelWithChartSettings();
}

void HomeViewHelper::subscribe() {
    auto& bus = bus::EventBus::instance();
    // Owned by this screen: a screen that is gone drops out of the bus by itself.
    bus.addEventListener(ShowHideSettingsEvent::EVENT_TYPE, this, [this](const bus::EventPtr& e) {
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

void HomeViewHelper::guardDeviceInput() {
    BackKeyFilter::install(window(), this);
    OrientationLock::install(window(), this);
}

void HomeViewHelper::settingBtnHandler() {
    setState(state() == HIDE_SETTINGS ? SHOW_SETTINGS : HIDE_SETTINGS);
}

void HomeViewHelper::onShowAlert(const ShowAlertEvent& event) {
    m_popup = MyPopUpContainer::createFor(this);
    emit popupChanged();
    if (!m_popup)
        return;
    connect(m_popup, &QObject::destroyed, this, &HomeViewHelper::popupChanged);
    // Covered by another screen (the sign-in screen, or one sliding in), the home screen may lie
    // anywhere: the alert is then centred on the area the screens share.
    QQuickItem* owner = isVisible() || !parentItem() ? this : parentItem();
    m_popup->showAlert(owner, event.message, event.title);
}

void HomeViewHelper::onShowPrompt(const ShowMobilePromptEvent& event) {
    setShowPrompt(true);
    setPrompt(event.message);
    // A later prompt replaces the text and gets its own full time.
    m_promptTimer.start();
    emit promptTimerIdxChanged();
}

void HomeViewHelper::hidePrompt() {
    setShowPrompt(false);
}

void HomeViewHelper::onPromptTimeout() {
    setShowPrompt(false);
    setPrompt(QString(""));
    m_promptTimer.stop();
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
