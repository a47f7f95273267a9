#pragma once

#include "bus/EventBus.h"

#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
#include "model/SpectrumModel.h"

// The server-settings and sign-in form. Works out what changed since it was shown (nothing, only the
// credentials, or the server), checks the server's status address, signs in, remembers or clears the
// settings and moves on to the home screen.
class ServerSettingCompV : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(ServerSettingCompVBase)
    Q_PROPERTY(SpectrumModel* appModel READ appModel CONSTANT FINAL)
    Q_PROPERTY(bool okBtnEnabled READ okBtnEnabled NOTIFY okBtnEnabledChanged FINAL)
    Q_PROPERTY(QString disp READ disp NOTIFY dispChanged FINAL)
    Q_PROPERTY(bool savePwd READ savePwd WRITE setSavePwd NOTIFY savePwdChanged FINAL)
    Q_PROPERTY(FormState formState READ formState NOTIFY formStateChanged FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY formStateChanged FINAL)
    Q_PROPERTY(QString serverURL READ serverURL NOTIFY serverURLChanged FINAL)

public:
    enum class FormState { Editing, Checking, SigningOut, SigningIn };
    Q_ENUM(FormState)

    // How long the status check may take before it counts as an input/output error.
    static constexpr int STATUS_TIMEOUT_MS = 30000;
    static constexpr int RELOGIN_DELAY_MS = 200;
    static inline const QString CONTEXT = QStringLiteral("ambrelix");

    explicit ServerSettingCompV(QQuickItem* parent = nullptr);
    ~ServerSettingCompV() override;

    SpectrumModel* appModel() const;
    bool okBtnEnabled() const { return m_okBtnEnabled; }
    QString disp() const { return m_disp; }
    bool savePwd() const { return m_savePwd; }
    void setSavePwd(bool v);
    FormState formState() const { return m_state; }
    bool busy() const { return m_state != FormState::Editing; }
    QString serverURL() const { return m_serverURL; }

    Q_INVOKABLE void ok();
    Q_INVOKABLE void cancel();

    // The status address: scheme, host, ":", port (the colon even when the port is empty), path.
    static QString statusUrlFor(const QString& host, const QString& port, bool isHttps);

    // The snapshot taken when shown.
    QString hostInputOld, portInputOld, userNameOld, pwdOld;
    bool isHttps = false;

signals:
    void okBtnEnabledChanged();
    void dispChanged();
    void savePwdChanged();
    void formStateChanged();
    void serverURLChanged();
    // Navigation, carried out by the view stack that hosts the form.
    void replaceStackWithHome(const QUrl& homeScreen);
    void returnToHome(QQuickItem* homeScreen);

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void whenShown();
    void setupService();
    void statusCheck();
    void onStatusFinished();
    void signIn();
    void onAuthenticationSuccess();
    void onAuthenticationFailure();
    void onLogoutSuccess();
    void onLogoutFailed();
    void close(bool afterNewSignIn);
    void writeStoredSettings();
    void switchLinesOff();
    bool onStage() const;

    void setOkBtnEnabled(bool v);
    void setDisp(const QString& v);
    void setState(FormState s);

    bool m_okBtnEnabled = true;
    QString m_disp;
    bool m_savePwd = false;
    FormState m_state = FormState::Editing;
    QString m_serverURL;
    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_statusReply;
    QTimer m_reloginTimer;
    std::vector<bus::EventBus::ListenerId> m_listeners;
};
