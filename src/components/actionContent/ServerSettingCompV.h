#pragma once

#include "bus/EventBus.h"
#include "business/ServerStatusCheck.h"
#include "model/SpectrumModel.h"

#include <QQuickItem>
#include <QTimer>

// The server-settings and sign-in form. Works out what changed since it was shown (nothing, only the
// credentials, or the server), has the server's status checked, signs in and reports the outcome:
// signed in, or closed. Where the application goes next is the view stack's owner's decision.
class ServerSettingCompV : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(ServerSettingCompVBase)
    Q_PROPERTY(SpectrumModel* appModel READ appModel CONSTANT FINAL)
    Q_PROPERTY(bool okBtnEnabled READ okBtnEnabled NOTIFY okBtnEnabledChanged FINAL)
    Q_PROPERTY(QString disp READ disp NOTIFY dispChanged FINAL)
    // Why the status line says what it says, in words; cleared whenever the status line changes.
    Q_PROPERTY(QString causeLine READ causeLine NOTIFY causeLineChanged FINAL)
    Q_PROPERTY(bool savePwd READ savePwd WRITE setSavePwd NOTIFY savePwdChanged FINAL)
    Q_PROPERTY(FormState formState READ formState NOTIFY formStateChanged FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY formStateChanged FINAL)
    Q_PROPERTY(QString serverURL READ serverURL NOTIFY serverURLChanged FINAL)

public:
    enum class FormState { Editing, Checking, SigningOut, SigningIn };
    Q_ENUM(FormState)

    static constexpr int RELOGIN_DELAY_MS = 200;

    explicit ServerSettingCompV(QQuickItem* parent = nullptr);
    ~ServerSettingCompV() override;

    SpectrumModel* appModel() const;
    bool okBtnEnabled() const { return m_okBtnEnabled; }
    QString disp() const { return m_disp; }
    QString causeLine() const { return m_causeLine; }
    bool savePwd() const { return m_savePwd; }
    void setSavePwd(bool v);
    FormState formState() const { return m_state; }
    bool busy() const { return m_state != FormState::Editing; }
    QString serverURL() const { return m_serverURL; }

    // OK pressed (the button, or Enter in any field). Does nothing while OK is disabled, so a second
    // Enter during a check starts no second one.
    Q_INVOKABLE void ok();
    Q_INVOKABLE void cancel();

    // Where a scrolling view showing the form should stand so that the part from `top` to `bottom`
    // (content coordinates) is in sight with `margin` around it: unchanged when it already is, so a
    // tap into a visible field never moves the form under the finger.
    Q_INVOKABLE static qreal contentYShowing(qreal contentY, qreal viewHeight, qreal contentHeight, qreal top,
                                             qreal bottom, qreal margin);

    // Which field the keyboard starts in once the stored settings are in: the first empty one of host,
    // port, user name and password, or the OK button when all are filled.
    enum class StartField { Host, Port, UserName, Password, OkButton };
    Q_ENUM(StartField)
    Q_INVOKABLE StartField startField() const;

    // The status check in use (tests shorten its time-out).
    ServerStatusCheck& statusCheck() { return m_statusCheck; }

signals:
    void okBtnEnabledChanged();
    void dispChanged();
    void causeLineChanged();
    void savePwdChanged();
    void formStateChanged();
    void serverURLChanged();
    // The outcomes. Signed in: a new sign-in succeeded. Closed: Cancel, or OK with nothing changed
    // while signed in.
    void signedIn();
    void closed();
    // The stored settings are in the form: the look puts the keyboard focus on `startField()`.
    void readyForInput();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    // What the form held when it was shown, to tell what the user changed.
    struct Snapshot {
        QString host, port, userName, password;
        bool isHttps = false;
    };

    void whenShown();
    void takeSnapshot();
    void setupService();
    void runStatusCheck();
    void onStatusFinished(ServerStatusCheck::Outcome outcome, const QString& cause);
    void signIn();
    void onAuthenticationSuccess();
    // `cause`: why, when it was not the credentials; shown under the headline.
    void onAuthenticationFailure(const QString& cause);
    void onLogoutSuccess();
    void onLogoutFailed();
    void close(bool afterNewSignIn);
    void switchLinesOff();
    bool onStage() const;

    void setOkBtnEnabled(bool v);
    void setDisp(const QString& v, const QString& cause = QString());
    void setState(FormState s);

    Snapshot m_old;
    bool m_okBtnEnabled = true;
    QString m_disp;
    QString m_causeLine;
    bool m_savePwd = false;
    FormState m_state = FormState::Editing;
    QString m_serverURL;
    ServerStatusCheck m_statusCheck;
    QTimer m_reloginTimer;
    std::vector<bus::EventBus::ListenerId> m_listeners;
};
