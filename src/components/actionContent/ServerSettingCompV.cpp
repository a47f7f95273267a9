#include "components/actionContent/ServerSettingCompV.h"

#include "business/AppServiceLocator.h"
#include "business/ServiceLocatorStrategy.h"
#include "events/ServerChangedEvent.h"
#include "events/ShowAlertEvent.h"
#include "events/getData/StopMonitoringEvent.h"
#include "events/security/LogoutEvent.h"
#include "events/security/UserAuthenticateEvent.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"
#include "storage/SecretStore.h"
#include "views/HomeViewHelper.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
const QString kHomeTablet = QStringLiteral("qrc:/Ambrelix/views/SpectrumAnalyzerHomeView.qml");
const QString kHomePhone = QStringLiteral("qrc:/Ambrelix/views/SpectrumAnalyzerHomeViewV.qml");
} // namespace

ServerSettingCompV::ServerSettingCompV(QQuickItem* parent)
    : QQuickItem(parent), m_network(new QNetworkAccessManager(this)) {
    m_reloginTimer.setSingleShot(true);
    m_reloginTimer.setInterval(RELOGIN_DELAY_MS);
    connect(&m_reloginTimer, &QTimer::timeout, this, [this] {
        setupService();
        signIn();
    });
    // Remembering starts ticked when settings are stored.
    auto& store = storage::LocalStore::instance();
    const auto login = store.record("loginObject");
    m_savePwd = !store.text("host").value_or(QString()).isEmpty() ||
                (login && !login->value("userName").toString().isEmpty());
}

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

void ServerSettingCompV::setDisp(const QString& v) {
    if (m_disp == v)
        return;
    m_disp = v;
    emit dispChanged();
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
    if (change == ItemSceneChange && data.window)
        whenShown();
}

void ServerSettingCompV::whenShown() {
    SpectrumModel* m = appModel();
    m->setLocalSOtoModel();
    setOkBtnEnabled(true);
    auto& bus = bus::EventBus::instance();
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
                             guarded(&ServerSettingCompV::onAuthenticationFailure)),
        bus.addEventListener(LogoutEvent::SUCCESS, this, guarded(&ServerSettingCompV::onLogoutSuccess)),
        bus.addEventListener(LogoutEvent::FAILURE, this, guarded(&ServerSettingCompV::onLogoutFailed)),
        bus.addEventListener(ShowAlertEvent::EVENT_TYPE, this, guarded(&ServerSettingCompV::onLogoutFailed)),
    };
    hostInputOld = m->host();
    portInputOld = m->port();
    userNameOld = m->userName();
    pwdOld = m->password();
    isHttps = m->isHttps();
}

void ServerSettingCompV::ok() {
    SpectrumModel* m = appModel();
    if (m->isLogin()) {
        const bool serverChanged =
            m->host() != hostInputOld || m->port() != portInputOld || m->isHttps() != isHttps;
        const bool credentialsChanged = m->userName() != userNameOld || m->password() != pwdOld;
        if (!serverChanged && !credentialsChanged) {
            close(false);
            return;
        }
        m->setIsLogin(false);
        setOkBtnEnabled(false);
        // The stops go out now, through the strategy still in force: they reach the old server.
        switchLinesOff();
        bus::EventBus::instance().dispatchEvent(std::make_shared<ServerChangedEvent>(m->host(), m->port()));
        if (!serverChanged) {
            setState(FormState::SigningOut);
            bus::EventBus::instance().dispatchEvent(std::make_shared<LogoutEvent>(LogoutEvent::LOGOUT));
            return;
        }
        setupService();
        statusCheck();
        return;
    }
    setOkBtnEnabled(false);
    setupService();
    statusCheck();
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
    m->setHost(m->host().trimmed());
    m->setPort(m->port().trimmed());
    AppServiceLocator::getInstance()->setServiceLocatorStrategy(
        std::make_shared<ServiceLocatorStrategy>(m->host(), m->port(), CONTEXT, m->isHttps()));
}

QString ServerSettingCompV::statusUrlFor(const QString& host, const QString& port, bool https) {
    return (https ? QStringLiteral("https://") : QStringLiteral("http://")) + host + QLatin1Char(':') + port +
           QStringLiteral("/ambrelix/status");
}

void ServerSettingCompV::statusCheck() {
    SpectrumModel* m = appModel();
    if (m->host().isEmpty()) {
        setDisp(QStringLiteral("Please enter Host."));
        setOkBtnEnabled(true);
        setState(FormState::Editing);
        return;
    }
    m_serverURL = statusUrlFor(m->host(), m->port(), m->isHttps());
    emit serverURLChanged();
    setDisp(QStringLiteral("Connecting to ") + m->host() + QLatin1Char(':') + m->port());
    const QUrl url(m_serverURL, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        setDisp(QStringLiteral("Unable to send request."));
        setState(FormState::Checking);
        return;
    }
    if (m_statusReply)
        m_statusReply->abort();
    // A fresh connection each time: a refused certificate must be checked again, not remembered.
    m_network->clearConnectionCache();
    QNetworkRequest request(url);
    request.setTransferTimeout(STATUS_TIMEOUT_MS);
    m_statusReply = m_network->get(request);
    if (!m_statusReply) {
        setDisp(QStringLiteral("Unable to send request."));
        return;
    }
    setState(FormState::Checking);
    QNetworkReply* reply = m_statusReply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply == m_statusReply)
            onStatusFinished();
    });
}

void ServerSettingCompV::onStatusFinished() {
    QNetworkReply* reply = m_statusReply;
    m_statusReply = nullptr;
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::OperationCanceledError && !onStage())
        return;
    if (error == QNetworkReply::NoError) {
        setDisp(QStringLiteral("Server connection successful."));
        signIn();
        return;
    }
    setState(FormState::Editing);
    setOkBtnEnabled(true);
    if (error == QNetworkReply::SslHandshakeFailedError || error == QNetworkReply::InsecureRedirectError)
        setDisp(QStringLiteral("Security Error!"));
    else
        setDisp(
            QStringLiteral("Server connection failed. Make sure Host and Port are correct and the server is "
                           "running."));
}

void ServerSettingCompV::signIn() {
    setState(FormState::SigningIn);
    setDisp(QStringLiteral("Server connectioned. Log in..."));
    SpectrumModel* m = appModel();
    bus::EventBus::instance().dispatchEvent(std::make_shared<UserAuthenticateEvent>(
        UserAuthenticateEvent::USER_AUTHENTICATE, m->userName().trimmed(), m->password().trimmed()));
}

void ServerSettingCompV::onAuthenticationSuccess() {
    writeStoredSettings();
    setDisp(QStringLiteral("Login successful."));
    appModel()->setIsLogin(true);
    setOkBtnEnabled(true);
    setState(FormState::Editing);
    close(true);
}

void ServerSettingCompV::onAuthenticationFailure() {
    setDisp(QStringLiteral("Login failed. Please check Username and Password."));
    appModel()->setIsLogin(false);
    setOkBtnEnabled(true);
    setState(FormState::Editing);
    writeStoredSettings();
}

void ServerSettingCompV::onLogoutSuccess() {
    setDisp(QStringLiteral("Logout success. Do Log in ") + appModel()->userName());
    m_reloginTimer.start();
}

void ServerSettingCompV::onLogoutFailed() {
    // The sign-out ended in a fault (shown as an alert): nothing is in progress any more. OK stays
    // disabled until Cancel.
    if (m_state == FormState::SigningOut)
        setState(FormState::Editing);
}

void ServerSettingCompV::cancel() {
    if (m_statusReply) {
        QNetworkReply* reply = m_statusReply;
        m_statusReply = nullptr;
        reply->abort();
    }
    m_reloginTimer.stop();
    setState(FormState::Editing);
    close(false);
}

void ServerSettingCompV::close(bool afterNewSignIn) {
    setOkBtnEnabled(true);
    setDisp(QString());
    SpectrumModel* m = appModel();
    if (!m->isLogin())
        return;
    // Going back keeps the home screen whose lines the server still monitors.
    if (!afterNewSignIn) {
        if (QQuickItem* home = HomeViewHelper::current()) {
            emit returnToHome(home);
            return;
        }
    }
    emit replaceStackWithHome(QUrl(m->deviceType() == SpectrumModel::TABLET ? kHomeTablet : kHomePhone));
}

void ServerSettingCompV::writeStoredSettings() {
    SpectrumModel* m = appModel();
    auto& store = storage::LocalStore::instance();
    const bool remember = m_savePwd;
    store.setValue("host", remember ? m->host() : QString(""));
    store.setValue("port", remember ? m->port() : QString(""));
    store.setValue("isHttps", remember ? m->isHttps() : false);
    store.setRecord("loginObject", {{"userName", remember ? m->userName() : QString("")}});
    auto& vault = SpectrumModel::secretStore();
    const auto outcome = remember ? vault.write(SpectrumModel::PASSWORD_KEY, m->password())
                                  : vault.remove(SpectrumModel::PASSWORD_KEY);
    if (outcome == storage::SecretStore::Outcome::Ok)
        m->setCredentialStoreNotice(QString());
    else
        m->setCredentialStoreNotice(
            QStringLiteral("The password cannot be remembered on this device: the keychain "
                           "is not available."));
}
