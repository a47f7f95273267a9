/*
 * Keeps the settings of one monitoring line and offers them to QML as bindable properties. The
 * switches and the address are stored and changed through setters, while runningIP is worked out
 * on each read from the address and the on/off switch. Name and index have no setter and are
 * exposed as constants, so QML does not watch them for changes.
 */
#pragma once

#include <QObject>
#include <QString>
#include <qqmlregistration.h>

// The state of one monitoring line. `runningIP` is the address only while the line is on: two lines
// share a modem exactly when their running addresses are equal.
class ModemOptionsVO : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Line options belong to the model")
    Q_PROPERTY(
        bool monitorSuccess READ monitorSuccess WRITE setMonitorSuccess NOTIFY monitorSuccessChanged FINAL)
    Q_PROPERTY(QString modemName READ modemName CONSTANT FINAL)
    Q_PROPERTY(QString ip READ ip WRITE setIp NOTIFY ipChanged FINAL)
    Q_PROPERTY(bool isTurnOn READ isTurnOn WRITE setIsTurnOn NOTIFY isTurnOnChanged FINAL)
    Q_PROPERTY(bool isHold READ isHold WRITE setIsHold NOTIFY isHoldChanged FINAL)
    Q_PROPERTY(int lineIdx READ lineIdx CONSTANT FINAL)
    Q_PROPERTY(QString runningIP READ runningIP NOTIFY runningIPChanged FINAL)

public:
    static inline const QString MODEM_A = QStringLiteral("modemA");
    static inline const QString MODEM_B = QStringLiteral("modemB");

    explicit ModemOptionsVO(const QString& modemName, QObject* parent = nullptr);

    bool monitorSuccess() const { return m_monitorSuccess; }
    void setMonitorSuccess(bool v);
    QString modemName() const { return m_modemName; }
    QString ip() const { return m_ip; }
    void setIp(const QString& v);
    bool isTurnOn() const { return m_isTurnOn; }
    void setIsTurnOn(bool v);
    bool isHold() const { return m_isHold; }
    void setIsHold(bool v);
    qint32 lineIdx() const { return m_lineIdx; }
    // The stored address is kept while the line is off and only withheld here; ip() goes on
    // returning it.
    QString runningIP() const { return m_isTurnOn ? m_ip : QString(""); }

signals:
    void monitorSuccessChanged();
    void ipChanged();
    void isTurnOnChanged();
    void isHoldChanged();
    // runningIP has no member of its own: it depends on both m_ip and m_isTurnOn, and QML bindings
    // to it re-read only on this signal.
    void runningIPChanged();

private:
    bool m_monitorSuccess = false;
    QString m_modemName;
    QString m_ip;
    bool m_isTurnOn = false;
    bool m_isHold = false;
    qint32 m_lineIdx = 0;
};
