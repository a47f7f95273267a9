#include "ModemItemInput.h"

#include "InputPopBox.h"
#include "bus/EventBus.h"
#include "events/ModemItemEvent.h"
#include "events/ShowMobilePromptEvent.h"
#include "events/getData/MonitoringResultEvent.h"
#include "utils/Constants.h"
#include "utils/ImageAssets.h"

#include <QQuickWindow>

ModemItemInput::ModemItemInput(QQuickItem* parent) : QQuickItem(parent) {
    setAppModel(SpectrumModel::getInstance());
}

ModemItemInput::~ModemItemInput() {
    for (const auto& c : std::as_const(m_optionConnections))
        disconnect(c);
}

void ModemItemInput::setAppModel(SpectrumModel* m) {
    if (m_appModel == m)
        return;
    for (const auto& c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    m_appModel = m;
    if (m) {
        // The home screen replaces the line options at set-up; follow whichever are current.
        m_modelConnections = {
            connect(m, &RFModelCommon::modemAOptionChanged, this, &ModemItemInput::followOptions),
            connect(m, &RFModelCommon::modemBOptionChanged, this, &ModemItemInput::followOptions),
        };
    }
    emit appModelChanged();
    followOptions();
}

void ModemItemInput::setLineIdx(int v) {
    // Anything but 1 means line A, so 2 or -1 becomes 0 and the index stays within the two lines.
    const int idx = v == 1 ? 1 : 0;
    if (m_lineIdx == idx)
        return;
    m_lineIdx = idx;
    emit lineIdxChanged();
    followOptions();
}

ModemOptionsVO* ModemItemInput::modelOptionsVO() const {
    return m_appModel ? m_appModel->modemOption(m_lineIdx) : nullptr;
}

void ModemItemInput::followOptions() {
    ModemOptionsVO* opts = modelOptionsVO();
    // Both setters and the model's signals lead here, so the same object can come up again;
    // leaving early keeps its connections from doubling.
    if (opts == m_followed)
        return;
    for (const auto& c : std::as_const(m_optionConnections))
        disconnect(c);
    m_optionConnections.clear();
    m_followed = opts;
    if (opts) {
        m_optionConnections = {
            connect(opts, &ModemOptionsVO::isTurnOnChanged, this, &ModemItemInput::isTurnOnChanged),
            connect(opts, &ModemOptionsVO::isHoldChanged, this, &ModemItemInput::isHoldChanged),
        };
    }
    // The new object may hold other values than the old one although neither has just changed, so
    // bindings on the switch, the hold state and the hold icon must be told to read again.
    emit modelOptionsVOChanged();
    emit isTurnOnChanged();
    emit isHoldChanged();
}

void ModemItemInput::setIp(const QString& v) {
    if (m_ip == v)
        return;
    m_ip = v;
    emit ipChanged();
}

void ModemItemInput::setTitle(const QString& v) {
    if (m_title == v)
        return;
    m_title = v;
    emit titleChanged();
}

void ModemItemInput::setFontSize(uint v) {
    if (m_fontSize == v)
        return;
    m_fontSize = v;
    emit fontSizeChanged();
}

bool ModemItemInput::isTurnOn() const {
    const ModemOptionsVO* opts = modelOptionsVO();
    return opts && opts->isTurnOn();
}

bool ModemItemInput::isHold() const {
    const ModemOptionsVO* opts = modelOptionsVO();
    return opts && opts->isHold();
}

QUrl ModemItemInput::holdIcon() const {
    return isHold() ? ImageAssets::pauseOffIcon() : ImageAssets::pauseIcon();
}

void ModemItemInput::setPopBoxComponent(QQmlComponent* c) {
    if (m_popBoxComponent == c)
        return;
    m_popBoxComponent = c;
    emit popBoxComponentChanged();
}

bool ModemItemInput::validateIP(const QString& ip) {
    // A dotted IPv4 address and nothing else: each part 0 or 1-255 without a leading zero (some
    // systems read those as octal). Blanks around the address are allowed; the address is sent trimmed.
    const QStringList parts = ip.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.front() == QLatin1Char('0')))
            return false;
        int value = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            value = value * 10 + (c.unicode() - '0');
        }
        if (value > 255)
            return false;
    }
    return true;
}

void ModemItemInput::onChecked(bool checked) {
    ModemOptionsVO* opts = modelOptionsVO();
    if (!opts)
        return;
    if (!checked) {
        opts->setIsTurnOn(false);
        releaseHold(opts);
        raise(ModemItemEvent::STOP_MONITOR, m_ip);
        return;
    }
    if (!validateIP(m_ip)) {
        prompt();
        opts->setIsTurnOn(false);
        return;
    }
    opts->setIsTurnOn(true);
    opts->setIp(m_ip.trimmed());
    // Released before the start goes out, so a start on a modem the other line already runs is
    // fetched at once rather than a period later.
    releaseHold(opts);
    raise(ModemItemEvent::ON_SHOW_MODEM, m_ip.trimmed());
}

void ModemItemInput::onHold() {
    if (ModemOptionsVO* opts = modelOptionsVO())
        opts->setIsHold(!opts->isHold());
}

void ModemItemInput::getInput() {
    // One pop-up at a time: m_popBox stays set until the box reports that it closed. The window is
    // needed because the box is placed in its content item.
    if (m_popBox || !m_popBoxComponent || !window())
        return;
    // beginCreate holds back completion, so the model, address, line and place set below are there
    // before the box's own completion handlers run in completeCreate.
    QObject* made = m_popBoxComponent->beginCreate(qmlContext(this));
    auto* box = qobject_cast<InputPopBox*>(made);
    if (!box) {
        delete made;
        return;
    }
    // Owned by this input (it dies with it), drawn over the whole window.
    box->setParent(this);
    box->setParentItem(window()->contentItem());
    box->setAppModel(m_appModel);
    box->setIp(m_ip);
    box->setLineIdx(m_lineIdx);
    box->setPopupPosition(mapToScene(QPointF(0, 0)));
    box->setPopupWidth(width());
    m_popBoxComponent->completeCreate();
    QPointer<InputPopBox> guard(box);
    // goSubmitIP dispatches bus events, and a listener may destroy the box meanwhile, so the guard
    // is tested again before close. The text is trimmed because validateIP does not strip spaces.
    box->setOkHandler([this, guard] {
        if (!guard)
            return;
        setIp(guard->ip().trimmed());
        goSubmitIP();
        if (guard)
            guard->close();
    });
    connect(box, &InputPopBox::closed, this, [this] {
        m_popBox.clear();
        emit popBoxChanged();
    });
    m_popBox = box;
    emit popBoxChanged();
    box->open();
}

void ModemItemInput::goSubmitIP() {
    ModemOptionsVO* opts = modelOptionsVO();
    if (!opts)
        return;
    const QString address = m_ip.trimmed();
    if (!validateIP(address)) {
        prompt();
        const bool wasOn = opts->isTurnOn();
        opts->setIsTurnOn(false);
        if (wasOn) {
            releaseHold(opts);
            raise(ModemItemEvent::STOP_MONITOR, opts->ip());
        }
        return;
    }
    const QString old = opts->ip();
    if (opts->isTurnOn() && old == address)
        return;
    if (opts->isTurnOn())
        raise(ModemItemEvent::STOP_MONITOR, old);
    opts->setIp(address);
    opts->setIsTurnOn(true);
    releaseHold(opts);
    addToIpList(address);
    raise(ModemItemEvent::ON_SHOW_MODEM, address);
}

void ModemItemInput::addToIpList(const QString& address) {
    if (!m_appModel)
        return;
    QVariantList list = m_appModel->pastModemIP();
    for (const QVariant& entry : std::as_const(list))
        if (entry.toMap().value(Constants::MODEM_IP).toString() == address)
            return;
    list.prepend(QVariantMap{{Constants::MODEM_IP, address}});
    while (list.size() > Constants::PAST_MODEM_IP_LIMIT)
        list.removeLast();
    m_appModel->setPastModemIP(list);
    m_appModel->rememberPastModemIP();
}

void ModemItemInput::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    // A scene change also arrives with a null window when the item leaves one. The flag keeps a
    // later move to another window from adding a second handler.
    if (change != ItemSceneChange || !data.window || m_subscribed)
        return;
    m_subscribed = true;
    // Owned by this input, so the handler goes when the input goes.
    bus::EventBus::instance().addEventListener(
        MonitoringResultEvent::FAIL, this, [this](const bus::EventPtr& e) {
            const auto* event = dynamic_cast<const MonitoringResultEvent*>(e.get());
            // The line is compared on delivery, so the handler still fits after setLineIdx. A
            // match clears the switch only; the hold stays as it is and no stop is raised.
            if (!event || event->lineIdx != m_lineIdx)
                return;
            if (ModemOptionsVO* opts = modelOptionsVO())
                opts->setIsTurnOn(false);
        });
}

void ModemItemInput::releaseHold(ModemOptionsVO* opts) {
    opts->setIsHold(false);
}

void ModemItemInput::raise(const QString& type, const QString& address) {
    // The event carries both the address it concerns and the one entered: in a change from X to Y,
    // the stop has X as its address and Y as its last argument.
    bus::EventBus::instance().dispatchEvent(
        std::make_shared<ModemItemEvent>(type, true, address, this, m_lineIdx, m_ip));
}

void ModemItemInput::prompt() {
    bus::EventBus::instance().dispatchEvent(std::make_shared<ShowMobilePromptEvent>(MSG_ENTER_VALIDATE_IP));
}
