/*
 * Runs the sign-in form as a chain of steps: ok() applies the address, a status check probes the
 * server, and a reachable server leads to signIn(), whose outcome comes back over the event bus.
 * When someone signed in changes only the credentials, a logout and a short timer take the place
 * of the check. The values live in the shared SpectrumModel, so m_old keeps those from when the
 * form was shown, to tell what changed. m_state says what is in progress, while the OK flag blocks
 * a second start.
 */
#include "components/actionContent/ServerSettingCompV.h"

#include "business/AppServiceLocator.h"
#include "business/ServerAddress.h"
#include "business/ServiceLocatorStrategy.h"
#include "events/ServerChangedEvent.h"
#include "events/getData/StopMonitoringEvent.h"
#include "events/security/LogoutEvent.h"
#include "events/security/UserAuthenticateEvent.h"
#include "model/SpectrumModel.h"

#include <algorithm>

ServerSettingCompV::ServerSettingCompV(QQuickItem* parent) : QQuickItem(parent) {
    m_reloginTimer.setSingleShot(true);
    m_reloginTimer.setInterval(RELOGIN_DELAY_MS);
    // Runs after a successful logout. The status check is skipped, as the same server has just
    // answered; setupService() still trims the address and installs a new strategy before the
    // login goes out.
    connect(&m_reloginTimer, &QTimer::timeout, this, [this] {
        setupService();
        signIn();
    });
    connect(&m_statusCheck, &ServerStatusCheck::finished, this, &ServerSettingCompV::onStatusFinished);
    // Remembering starts ticked when settings are stored.
    m_savePwd = appModel()->hasStoredSettings();
}

// The listeners capture this, so they have to leave the bus before the object is gone.
ServerSettingCompV::~ServerSettingCompV() {
    for (auto id : m_listeners)
        bus::EventBus::instance().removeEventListener(id);
}

SpectrumModel* ServerSettingCompV::appModel() const {
    return SpectrumModel::getInstance();
}

void ServerSettingCompV::setSavePwd(bool v) {
    if (m_savePwd == v)
        return;
    m_savePwd = v;
    emit savePwdChanged();
}

void ServerSettingCompV::setOkBtnEnabled(bool v) {
    if (m_okBtnEnabled == v)
        return;
    m_okBtnEnabled = v;
    emit okBtnEnabledChanged();
}

// The two texts are compared separately, so a new cause under an unchanged message still reaches
// the view.
void ServerSettingCompV::setDisp(const QString& v, const QString& cause) {
    if (m_disp != v) {
        m_disp = v;
        emit dispChanged();
    }
    if (m_causeLine != cause) {
        m_causeLine = cause;
        emit causeLineChanged();
    }
}

// Scrolls only as far as needed to show top to bottom with the margin. With contentY 100, a view
// of 200, content of 500 and a margin of 10, a field from 320 to 350 needs 360, past the edge at
// 300, so y becomes min(310, 160) = 160. A field from 320 to 600 does not fit: min(310, 410) = 310
// keeps its top in view.
qreal ServerSettingCompV::contentYShowing(qreal contentY, qreal viewHeight, qreal contentHeight, qreal top,
                                          qreal bottom, qreal margin) {
    // When the content is shorter than the view this is 0, which keeps the bounds of clamp() in
    // order and the form unscrolled.
    const qreal highest = std::max<qreal>(0, contentHeight - viewHeight);
    qreal y = contentY;
    if (top - margin < contentY)
        y = top - margin;
    else if (bottom + margin > contentY + viewHeight)
        y = std::min(top - margin, bottom + margin - viewHeight);
    return std::clamp<qreal>(y, 0, highest);
}

void ServerSettingCompV::setState(FormState s) {
    if (m_state == s)
        return;
    m_state = s;
    emit formStateChanged();
}

bool ServerSettingCompV::onStage() const {
    return window() != nullptr;
}

void ServerSettingCompV::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    // Leaving a scene reports the same change with a null window; only entering one sets the form
    // up.
    if (change == ItemSceneChange && data.window)
        whenShown();
}

void ServerSettingCompV::whenShown() {
    // OK waits for the stored password: a snapshot without it would see changed credentials.
    setOkBtnEnabled(false);
    appModel()->setLocalSOtoModel(this, [this] {
        // The prefill comes before the snapshot, so that prefilled values do not count as changes
        // made by the user.
        appModel()->applyStartupPrefill();
        takeSnapshot();
    });
    auto& bus = bus::EventBus::instance();
    // The form can enter a window more than once. Without this, each time would add another set of
    // listeners and one reply would be handled several times.
    for (auto id : m_listeners)
        bus.removeEventListener(id);
    // Guarded by this object: a form that has left the screen stops reacting.
    auto guarded = [this](void (ServerSettingCompV::*handler)()) {
        return [this, handler](const bus::EventPtr&) {
            if (onStage())
                (this->*handler)();
        };
    };
    m_listeners = {
        bus.addEventListener(UserAuthenticateEvent::SUCCESS, this,
                             guarded(&ServerSettingCompV::onAuthenticationSuccess)),
        bus.addEventListener(UserAuthenticateEvent::FAILURE, this,
                             [this](const bus::EventPtr& e) {
                                 if (!onStage())
                                     return;
                                 // This listener does its own on-stage test because its handler
                                 // needs the cause, which guarded() does not pass on. An event of
                                 // another type gives an empty cause.
                                 const auto* event = dynamic_cast<const UserAuthenticateEvent*>(e.get());
                                 onAuthenticationFailure(event ? event->cause : QString());
                             }),
        bus.addEventListener(LogoutEvent::SUCCESS, this, guarded(&ServerSettingCompV::onLogoutSuccess)),
        bus.addEventListener(LogoutEvent::FAILURE, this, guarded(&ServerSettingCompV::onLogoutFailed)),
    };
}

void ServerSettingCompV::takeSnapshot() {
    const SpectrumModel* m = appModel();
    // The order has to match the members of m_old's type: host, port, user name, password, https.
    m_old = {m->host(), m->port(), m->userName(), m->password(), m->isHttps()};
    setOkBtnEnabled(true);
    emit readyForInput();
}

// The first empty value decides: with a host but neither port nor password, the answer is Port.
ServerSettingCompV::StartField ServerSettingCompV::startField() const {
    const SpectrumModel* m = appModel();
    if (m->host().isEmpty())
        return StartField::Host;
    if (m->port().isEmpty())
        return StartField::Port;
    if (m->userName().isEmpty())
        return StartField::UserName;
    if (m->password().isEmpty())
        return StartField::Password;
    return StartField::OkButton;
}

void ServerSettingCompV::ok() {
    if (!m_okBtnEnabled)
        return;
    SpectrumModel* m = appModel();
    if (m->isLogin()) {
        // The texts are compared as typed, before setupService() trims them, so a blank added
        // after the host counts as a changed server.
        const bool serverChanged =
            m->host() != m_old.host || m->port() != m_old.port || m->isHttps() != m_old.isHttps;
        const bool credentialsChanged = m->userName() != m_old.userName || m->password() != m_old.password;
        if (!serverChanged && !credentialsChanged) {
            close(false);
            return;
        }
        // From here on cancel() resets the form but does not leave it, because close() emits
        // nothing while isLogin is false.
        m->setIsLogin(false);
        setOkBtnEnabled(false);
        // The stops go out now, through the strategy still in force: they reach the old server.
        switchLinesOff();
        bus::EventBus::instance().dispatchEvent(std::make_shared<ServerChangedEvent>(m->host(), m->port()));
        // On the same server the old session is ended before the new credentials are used, and
        // onLogoutSuccess() carries on from there. A new server gets no logout and is checked as
        // for a first sign-in.
        if (!serverChanged) {
            setState(FormState::SigningOut);
            bus::EventBus::instance().dispatchEvent(std::make_shared<LogoutEvent>(LogoutEvent::LOGOUT));
            return;
        }
        setupService();
        runStatusCheck();
        return;
    }
    setOkBtnEnabled(false);
    setupService();
    runStatusCheck();
}

void ServerSettingCompV::switchLinesOff() {
    SpectrumModel* m = appModel();
    for (int i = 0; i < 2; ++i) {
        ModemOptionsVO* line = m->modemOption(i);
        if (!line->isTurnOn())
            continue;
        bus::EventBus::instance().dispatchEvent(std::make_shared<StopMonitoringEvent>(line->ip(), i));
        line->setIsTurnOn(false);
        line->setIsHold(false);
    }
}

void ServerSettingCompV::setupService() {
    SpectrumModel* m = appModel();
    // The trimmed texts are written back to the model, so the strategy, the status URL and the
    // message use the same address.
    m->setHost(m->host().trimmed());
    m->setPort(m->port().trimmed());
    AppServiceLocator::getInstance()->setServiceLocatorStrategy(
        std::make_shared<ServiceLocatorStrategy>(m->host(), m->port(), ServerAddress::CONTEXT, m->isHttps()));
}

void ServerSettingCompV::runStatusCheck() {
    SpectrumModel* m = appModel();
    // Comes after the trim in setupService(), so a host made only of blanks is refused too.
    if (m->host().isEmpty()) {
        setDisp(QStringLiteral("Please enter Host."));
        setOkBtnEnabled(true);
        setState(FormState::Editing);
        return;
    }
    m_serverURL = ServerAddress::status(m->host(), m->port(), m->isHttps());
    emit serverURLChanged();
    setDisp(QStringLiteral("Connecting to ") + m->host() + QLatin1Char(':') + m->port());
    // A request that cannot go out leaves OK disabled until Cancel, but nothing runs: not busy.
    const QString unusable = ServerStatusCheck::unusableAddressCause(m->host(), m->port());
    // start() is not even called for an address already known to be unusable. If it is called and
    // returns false, there is no cause to show, so the message names the URL instead.
    if (!unusable.isEmpty() || !m_statusCheck.start(m_serverURL)) {
        setDisp(QStringLiteral("Unable to send request."),
                unusable.isEmpty() ? QStringLiteral("No request can be made for %1.").arg(m_serverURL)
                                   : unusable);
        setState(FormState::Editing);
        return;
    }
    setState(FormState::Checking);
}

void ServerSettingCompV::onStatusFinished(ServerStatusCheck::Outcome outcome, const QString& cause) {
    using Outcome = ServerStatusCheck::Outcome;
    // A cancelled check is dropped only when the form has left its window; on screen it goes on to
    // the general failure branch below.
    if (outcome == Outcome::Cancelled && !onStage())
        return;
    if (outcome == Outcome::Reachable) {
        setDisp(QStringLiteral("Server connection successful."));
        signIn();
        return;
    }
    setState(FormState::Editing);
    setOkBtnEnabled(true);
    if (outcome == Outcome::SecurityError)
        setDisp(QStringLiteral("Security Error!"), cause);
    else
        setDisp(
            QStringLiteral("Server connection failed. Make sure Host and Port are correct and the server is "
                           "running."),
            cause);
}

void ServerSettingCompV::signIn() {
    setState(FormState::SigningIn);
    setDisp(QStringLiteral("Server connectioned. Log in..."));
    SpectrumModel* m = appModel();
    // Name and password are trimmed for the request only; the model keeps them as typed.
    bus::EventBus::instance().dispatchEvent(std::make_shared<UserAuthenticateEvent>(
        UserAuthenticateEvent::USER_AUTHENTICATE, m->userName().trimmed(), m->password().trimmed()));
}

void ServerSettingCompV::onAuthenticationSuccess() {
    appModel()->writeStoredSettings(m_savePwd);
    setDisp(QStringLiteral("Login successful."));
    // Has to be set before close(), which would otherwise return without emitting signedIn.
    appModel()->setIsLogin(true);
    setOkBtnEnabled(true);
    setState(FormState::Editing);
    close(true);
}

void ServerSettingCompV::onAuthenticationFailure(const QString& cause) {
    setDisp(QStringLiteral("Login failed. Please check Username and Password."), cause);
    appModel()->setIsLogin(false);
    setOkBtnEnabled(true);
    setState(FormState::Editing);
    // The settings are written after a failed login as well, under the same m_savePwd choice as
    // after a successful one.
    appModel()->writeStoredSettings(m_savePwd);
}

void ServerSettingCompV::onLogoutSuccess() {
    setDisp(QStringLiteral("Logout success. Do Log in ") + appModel()->userName());
    // During this delay OK is still disabled, and cancel() can stop the timer before the new login
    // is sent.
    m_reloginTimer.start();
}

// The state test leaves the form alone when the failed logout is not one it is waiting for.
void ServerSettingCompV::onLogoutFailed() {
    // The sign-out was refused or ended in a fault (shown as an alert): nothing is in progress any
    // more. OK stays disabled until Cancel.
    if (m_state == FormState::SigningOut)
        setState(FormState::Editing);
}

// The check and the timer are stopped first, so that neither goes on to a sign-in after the form
// was cancelled.
void ServerSettingCompV::cancel() {
    m_statusCheck.abort();
    m_reloginTimer.stop();
    setState(FormState::Editing);
    close(false);
}

void ServerSettingCompV::close(bool afterNewSignIn) {
    setOkBtnEnabled(true);
    setDisp(QString());
    // OK and the message are reset in any case, but with nobody signed in the form stays: neither
    // signal is emitted.
    if (!appModel()->isLogin())
        return;
    if (afterNewSignIn)
        emit signedIn();
    else
        emit closed();
}
