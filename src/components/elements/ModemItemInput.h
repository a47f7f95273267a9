#pragma once

#include "model/SpectrumModel.h"
#include "vo/ModemOptionsVO.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QString>
#include <QUrl>

class InputPopBox;

// The input of one monitoring line: its address (entered in an InputPopBox), its on/off switch and its
// hold button. It turns the user's actions into "onShowModem" / "stopMonitor" on the bus and keeps the
// recent-address list. It always works on the model's current options of its line.
class ModemItemInput : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(ModemItemInputBase)
    Q_PROPERTY(SpectrumModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
    // 0 for line A ("modemA"), 1 for line B.
    Q_PROPERTY(int lineIdx READ lineIdx WRITE setLineIdx NOTIFY lineIdxChanged FINAL)
    Q_PROPERTY(ModemOptionsVO* modelOptionsVO READ modelOptionsVO NOTIFY modelOptionsVOChanged FINAL)
    // The address the input shows: what the user entered last, valid or not.
    Q_PROPERTY(QString ip READ ip WRITE setIp NOTIFY ipChanged FINAL)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged FINAL)
    // Pixels; declared int so that tooling can type font sizes worked out from it.
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged FINAL)
    Q_PROPERTY(bool isTurnOn READ isTurnOn NOTIFY isTurnOnChanged FINAL)
    Q_PROPERTY(bool isHold READ isHold NOTIFY isHoldChanged FINAL)
    Q_PROPERTY(QUrl holdIcon READ holdIcon NOTIFY isHoldChanged FINAL)
    // True while the entry pop-up is open (the "edit" look).
    Q_PROPERTY(bool editing READ editing NOTIFY popBoxChanged FINAL)
    Q_PROPERTY(InputPopBox* popBox READ popBox NOTIFY popBoxChanged FINAL)
    // Makes the entry pop-up; set by the look.
    Q_PROPERTY(QQmlComponent* popBoxComponent READ popBoxComponent WRITE setPopBoxComponent NOTIFY
                   popBoxComponentChanged FINAL)

public:
    static inline const QString MSG_ENTER_VALIDATE_IP = QStringLiteral("Please enter a valid IP address.");

    explicit ModemItemInput(QQuickItem* parent = nullptr);
    ~ModemItemInput() override;

    SpectrumModel* appModel() const { return m_appModel; }
    void setAppModel(SpectrumModel* m);
    int lineIdx() const { return m_lineIdx; }
    void setLineIdx(int v);
    ModemOptionsVO* modelOptionsVO() const;
    QString ip() const { return m_ip; }
    void setIp(const QString& v);
    QString title() const { return m_title; }
    void setTitle(const QString& v);
    uint fontSize() const { return m_fontSize; }
    void setFontSize(uint v);
    bool isTurnOn() const;
    bool isHold() const;
    QUrl holdIcon() const;
    bool editing() const { return !m_popBox.isNull(); }
    InputPopBox* popBox() const { return m_popBox; }
    QQmlComponent* popBoxComponent() const { return m_popBoxComponent; }
    void setPopBoxComponent(QQmlComponent* c);

    // A dotted IPv4 address: four parts, each 0 or 1-255 written without a leading zero; blanks
    // around it are ignored.
    Q_INVOKABLE static bool validateIP(const QString& ip);

    // The user's own toggle of the switch.
    Q_INVOKABLE void onChecked(bool checked);
    // The hold button: freezes or releases the line; raises nothing.
    Q_INVOKABLE void onHold();
    // Tap on the address area: opens the entry pop-up over the input.
    Q_INVOKABLE void getInput();
    // Submits the input's address.
    Q_INVOKABLE void goSubmitIP();
    // Puts the address at the front of the recent list (at most ten, stored at once) unless listed.
    void addToIpList(const QString& address);

signals:
    void appModelChanged();
    void lineIdxChanged();
    void modelOptionsVOChanged();
    void ipChanged();
    void titleChanged();
    void fontSizeChanged();
    void isTurnOnChanged();
    void isHoldChanged();
    void popBoxChanged();
    void popBoxComponentChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void followOptions();
    void releaseHold(ModemOptionsVO* opts);
    void raise(const QString& type, const QString& address);
    void prompt();
    void onPopBoxOk();

    QPointer<SpectrumModel> m_appModel;
    int m_lineIdx = 0;
    QString m_ip;
    QString m_title;
    uint m_fontSize = 16;
    QPointer<ModemOptionsVO> m_followed;
    QList<QMetaObject::Connection> m_optionConnections;
    QList<QMetaObject::Connection> m_modelConnections;
    QPointer<InputPopBox> m_popBox;
    QPointer<QQmlComponent> m_popBoxComponent;
    bool m_subscribed = false;
};
