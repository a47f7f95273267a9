#pragma once

#include "utils/DisplayMode.h"
#include "vo/FrequencyLineChartPointVO.h"
#include "vo/FrequencySpan.h"
#include "vo/ModemOptionsVO.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <optional>

// Every field of the application model, observable from QML. SpectrumModel adds the single-instance
// rule and the loading of remembered settings.
class RFModelCommon : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString deviceType READ deviceType WRITE setDeviceType NOTIFY deviceTypeChanged FINAL)
    Q_PROPERTY(bool isLogin READ isLogin WRITE setIsLogin NOTIFY isLoginChanged FINAL)
    Q_PROPERTY(double hUnit READ hUnit WRITE setHUnit NOTIFY hUnitChanged FINAL)
    Q_PROPERTY(double vUnit READ vUnit WRITE setVUnit NOTIFY vUnitChanged FINAL)
    Q_PROPERTY(double vCenter READ vCenter WRITE setVCenter NOTIFY vCenterChanged FINAL)
    Q_PROPERTY(double centerFrequency READ centerFrequency WRITE setCenterFrequency NOTIFY
                   centerFrequencyChanged FINAL)
    Q_PROPERTY(double refreshTime READ refreshTime WRITE setRefreshTime NOTIFY refreshTimeChanged FINAL)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY hostChanged FINAL)
    Q_PROPERTY(bool isHttps READ isHttps WRITE setIsHttps NOTIFY isHttpsChanged FINAL)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY portChanged FINAL)
    Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY userNameChanged FINAL)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged FINAL)
    Q_PROPERTY(QString displayMode READ displayMode WRITE setDisplayMode NOTIFY displayModeChanged FINAL)
    // Beside the standard settings: sweeps averaged per line (0: off), and the waterfall strip of one
    // line.
    Q_PROPERTY(int averageSweeps READ averageSweeps WRITE setAverageSweeps NOTIFY averageSweepsChanged FINAL)
    Q_PROPERTY(bool showWaterfall READ showWaterfall WRITE setShowWaterfall NOTIFY showWaterfallChanged FINAL)
    Q_PROPERTY(int waterfallLine READ waterfallLine WRITE setWaterfallLine NOTIFY waterfallLineChanged FINAL)
    // "avg 3/8" while a line that is on and not held holds fewer sweeps than it averages; else empty.
    Q_PROPERTY(QString averageCaption READ averageCaption NOTIFY averageCaptionChanged FINAL)
    Q_PROPERTY(
        ModemOptionsVO* modemAOption READ modemAOption WRITE setModemAOption NOTIFY modemAOptionChanged FINAL)
    Q_PROPERTY(
        ModemOptionsVO* modemBOption READ modemBOption WRITE setModemBOption NOTIFY modemBOptionChanged FINAL)
    Q_PROPERTY(QVariantList pastModemIP READ pastModemIP WRITE setPastModemIP NOTIFY pastModemIPChanged FINAL)
    Q_PROPERTY(QVariantMap itemTitles READ itemTitles CONSTANT FINAL)
    // Why the password cannot be remembered on this device; empty while the keychain works.
    Q_PROPERTY(
        QString credentialStoreNotice READ credentialStoreNotice NOTIFY credentialStoreNoticeChanged FINAL)
    // Which remembered settings were not used because their stored value is damaged; empty otherwise.
    Q_PROPERTY(
        QString storedSettingsNotice READ storedSettingsNotice NOTIFY storedSettingsNoticeChanged FINAL)

public:
    explicit RFModelCommon(QObject* parent = nullptr);

    QString deviceType() const { return m_deviceType; }
    void setDeviceType(const QString& v);
    bool isLogin() const { return m_isLogin; }
    void setIsLogin(bool v);
    double hUnit() const { return m_hUnit; }
    void setHUnit(double v);
    double vUnit() const { return m_vUnit; }
    void setVUnit(double v);
    double vCenter() const { return m_vCenter; }
    void setVCenter(double v);
    double centerFrequency() const { return m_centerFrequency; }
    void setCenterFrequency(double v);
    double refreshTime() const { return m_refreshTime; }
    void setRefreshTime(double v);
    QString host() const { return m_host; }
    void setHost(const QString& v);
    bool isHttps() const { return m_isHttps; }
    void setIsHttps(bool v);
    QString port() const { return m_port; }
    void setPort(const QString& v);
    QString userName() const { return m_userName; }
    void setUserName(const QString& v);
    QString password() const { return m_password; }
    void setPassword(const QString& v);
    QString displayMode() const { return m_displayMode; }
    void setDisplayMode(const QString& v);
    int averageSweeps() const { return m_averageSweeps; }
    void setAverageSweeps(int v);
    bool showWaterfall() const { return m_showWaterfall; }
    void setShowWaterfall(bool v);
    int waterfallLine() const { return m_waterfallLine; }
    void setWaterfallLine(int v);
    // Sweeps in each line's average now (the monitoring session writes them).
    int averageFilled(int lineIdx) const { return m_averageFilled[lineIdx == 1 ? 1 : 0]; }
    void setAverageFilled(int lineIdx, int filled);
    QString averageCaption() const;

    // Do not keep this pointer past modemAOptionChanged(): a replaced option that the model owns
    // is deleted once control returns to the event loop.
    ModemOptionsVO* modemAOption() const { return m_modemAOption; }
    void setModemAOption(ModemOptionsVO* v);
    ModemOptionsVO* modemBOption() const { return m_modemBOption; }
    void setModemBOption(ModemOptionsVO* v);
    // Line options by index: 0 is line A, 1 is line B.
    ModemOptionsVO* modemOption(int lineIdx) const { return lineIdx == 1 ? m_modemBOption : m_modemAOption; }

    // The current trace of each line. A list object is shared with the line's drawn series.
    const std::array<SharedPointList, 2>& lineDPList() const { return m_lineDPList; }
    SharedPointList lineDP(int lineIdx) const { return m_lineDPList[lineIdx == 1 ? 1 : 0]; }
    // `span`: the list's frequency range, where its maker found it while making the points.
    void setLineDP(int lineIdx, SharedPointList list, std::optional<FrequencySpan> span = std::nullopt);
    // That range while the list it came with is the line's; empty otherwise.
    std::optional<FrequencySpan> lineFrequencySpan(int lineIdx) const {
        return m_lineSpan[lineIdx == 1 ? 1 : 0];
    }
    // When the sweep in each line's list arrived (UTC): stamped by setLineDP for a list with points (a
    // stored sweep has just arrived), cleared with the list. A caller that knows better (a replayed
    // sweep) sets it after the list.
    QDateTime lineArrival(int lineIdx) const { return m_lineArrival[lineIdx == 1 ? 1 : 0]; }
    void setLineArrival(int lineIdx, const QDateTime& time) { m_lineArrival[lineIdx == 1 ? 1 : 0] = time; }

    QVariantList pastModemIP() const { return m_pastModemIP; }
    void setPastModemIP(const QVariantList& v);
    QVariantMap itemTitles() const { return m_itemTitles; }
    QString credentialStoreNotice() const { return m_credentialStoreNotice; }
    void setCredentialStoreNotice(const QString& v);
    QString storedSettingsNotice() const { return m_storedSettingsNotice; }
    void setStoredSettingsNotice(const QString& v);

signals:
    void deviceTypeChanged();
    void isLoginChanged();
    void hUnitChanged();
    void vUnitChanged();
    void vCenterChanged();
    void centerFrequencyChanged();
    void refreshTimeChanged();
    void hostChanged();
    void isHttpsChanged();
    void portChanged();
    void userNameChanged();
    void passwordChanged();
    void displayModeChanged();
    void averageSweepsChanged();
    void showWaterfallChanged();
    void waterfallLineChanged();
    void averageCaptionChanged();
    void modemAOptionChanged();
    void modemBOptionChanged();
    void lineDPListChanged(int lineIdx);
    void pastModemIPChanged();
    void credentialStoreNoticeChanged();
    void storedSettingsNoticeChanged();

protected:
    QString m_deviceType = QString();
    bool m_isLogin = false;
    double m_hUnit = 6;
    double m_vUnit = 0.5;
    double m_vCenter = 2;
    double m_centerFrequency = 603;
    double m_refreshTime = 1000;
    QString m_host = QString("");
    bool m_isHttps = false;
    QString m_port = QString("");
    QString m_userName = QString("");
    QString m_password = QString("");
    QString m_displayMode = displaymode::LIVE;
    int m_averageSweeps = 0;
    bool m_showWaterfall = false;
    int m_waterfallLine = 0;
    std::array<int, 2> m_averageFilled{0, 0};
    ModemOptionsVO* m_modemAOption = nullptr;
    ModemOptionsVO* m_modemBOption = nullptr;
    std::array<SharedPointList, 2> m_lineDPList{std::make_shared<PointList>(), std::make_shared<PointList>()};
    std::array<QDateTime, 2> m_lineArrival;
    std::array<std::optional<FrequencySpan>, 2> m_lineSpan;
    QVariantList m_pastModemIP;
    QVariantMap m_itemTitles;
    QString m_credentialStoreNotice;
    QString m_storedSettingsNotice;

private:
    // The option setters call this before they switch the slot, and releaseOption() after the
    // signal.
    void adoptOption(ModemOptionsVO* option);
    void releaseOption(ModemOptionsVO* option);
};
