/*
 * Holds the application's settings and each line's current trace, and announces changes by signal.
 * The setters here return early when the value is unchanged, which also stops two-way bindings
 * from echoing; setLineDP and setPastModemIP are the exceptions and signal at every call. Line
 * options pass through adoptOption when set and releaseOption when replaced. The averaging caption
 * is not stored but built at each read from the switches, the holds and the fill counts.
 */
#include "model/RFModelCommon.h"

#include "utils/navigation/SweepAverage.h"

#include <utility>

// Both default options are children of the model, so each line has an option from the start and Qt
// deletes them with the model.
RFModelCommon::RFModelCommon(QObject* parent)
    : QObject(parent), m_modemAOption(new ModemOptionsVO(ModemOptionsVO::MODEM_A, this)),
      m_modemBOption(new ModemOptionsVO(ModemOptionsVO::MODEM_B, this)) {}

void RFModelCommon::setDeviceType(const QString& v) {
    // QString's == treats null and empty as equal. The second test lets a change from one to the
    // other through, and the other string settings with this test do the same.
    if (m_deviceType == v && m_deviceType.isNull() == v.isNull())
        return;
    m_deviceType = v;
    emit deviceTypeChanged();
}

void RFModelCommon::setIsLogin(bool v) {
    if (m_isLogin == v)
        return;
    m_isLogin = v;
    emit isLoginChanged();
}

void RFModelCommon::setHUnit(double v) {
    // The comparison is exact, with no tolerance, so even a tiny change is stored and signalled.
    if (m_hUnit == v)
        return;
    m_hUnit = v;
    emit hUnitChanged();
}

void RFModelCommon::setVUnit(double v) {
    if (m_vUnit == v)
        return;
    m_vUnit = v;
    emit vUnitChanged();
}

void RFModelCommon::setVCenter(double v) {
    if (m_vCenter == v)
        return;
    m_vCenter = v;
    emit vCenterChanged();
}

void RFModelCommon::setCenterFrequency(double v) {
    if (m_centerFrequency == v)
        return;
    m_centerFrequency = v;
    emit centerFrequencyChanged();
}

void RFModelCommon::setRefreshTime(double v) {
    if (m_refreshTime == v)
        return;
    m_refreshTime = v;
    emit refreshTimeChanged();
}

void RFModelCommon::setHost(const QString& v) {
    if (m_host == v && m_host.isNull() == v.isNull())
        return;
    m_host = v;
    emit hostChanged();
}

void RFModelCommon::setIsHttps(bool v) {
    if (m_isHttps == v)
        return;
    m_isHttps = v;
    emit isHttpsChanged();
}

void RFModelCommon::setPort(const QString& v) {
    if (m_port == v && m_port.isNull() == v.isNull())
        return;
    m_port = v;
    emit portChanged();
}

void RFModelCommon::setUserName(const QString& v) {
    if (m_userName == v && m_userName.isNull() == v.isNull())
        return;
    m_userName = v;
    emit userNameChanged();
}

void RFModelCommon::setPassword(const QString& v) {
    if (m_password == v && m_password.isNull() == v.isNull())
        return;
    m_password = v;
    emit passwordChanged();
}

void RFModelCommon::setDisplayMode(const QString& v) {
    if (m_displayMode == v && m_displayMode.isNull() == v.isNull())
        return;
    m_displayMode = v;
    emit displayModeChanged();
}

void RFModelCommon::setAverageSweeps(int v) {
    if (m_averageSweeps == v)
        return;
    m_averageSweeps = v;
    emit averageSweepsChanged();
    // The caption shows the number of sweeps asked for as well as the fill, so it changes along
    // with this setting.
    emit averageCaptionChanged();
}

void RFModelCommon::setAverageFilled(int lineIdx, int filled) {
    // Any index but 1 means line A. With an average of 8, the fill signals as it grows from 3 to
    // 4, and no longer once it stays at 8.
    int& held = m_averageFilled[lineIdx == 1 ? 1 : 0];
    if (held == filled)
        return;
    held = filled;
    emit averageCaptionChanged();
}

QString RFModelCommon::averageCaption() const {
    std::vector<int> fills;
    for (int line = 0; line < 2; ++line) {
        const ModemOptionsVO* o = modemOption(line);
        // A line that is off or held adds no fill: with A on at 3 and B held at 5, the caption is
        // made from 3 alone.
        if (o && o->isTurnOn() && !o->isHold())
            fills.push_back(m_averageFilled[std::size_t(line)]);
    }
    return SweepAverage::caption(fills, m_averageSweeps);
}

void RFModelCommon::setShowWaterfall(bool v) {
    if (m_showWaterfall == v)
        return;
    m_showWaterfall = v;
    emit showWaterfallChanged();
}

void RFModelCommon::setWaterfallLine(int v) {
    // Done before the comparison, so a value such as 7 becomes 0 and raises no signal when line A
    // is already chosen.
    v = v == 1 ? 1 : 0;
    if (m_waterfallLine == v)
        return;
    m_waterfallLine = v;
    emit waterfallLineChanged();
}

// The model owns its line options: a home screen sets fresh ones at every set-up, and the ones they
// replace must not pile up for the rest of the run.
void RFModelCommon::adoptOption(ModemOptionsVO* option) {
    // An option that already has a parent keeps it, and releaseOption will later leave that option
    // to its owner.
    if (option && !option->parent())
        option->setParent(this);
    // The averaging caption counts the lines that are on and not held.
    if (option) {
        connect(option, &ModemOptionsVO::isTurnOnChanged, this, &RFModelCommon::averageCaptionChanged);
        connect(option, &ModemOptionsVO::isHoldChanged, this, &RFModelCommon::averageCaptionChanged);
    }
}

// Call this after the new pointer is in place. An option is deleted only if the model is its
// parent and neither line uses it any more, so one object set for both lines survives until the
// second line lets go of it.
void RFModelCommon::releaseOption(ModemOptionsVO* option) {
    // Later: whoever raised the change may still be reading it in this event.
    if (option && option->parent() == this && option != m_modemAOption && option != m_modemBOption)
        option->deleteLater();
}

void RFModelCommon::setModemAOption(ModemOptionsVO* v) {
    if (m_modemAOption == v)
        return;
    adoptOption(v);
    // The new option is adopted and in place before the signal, so listeners read a finished
    // state. The old one is released last, while pointers taken from it can still be read during
    // the signal.
    ModemOptionsVO* replaced = std::exchange(m_modemAOption, v);
    emit modemAOptionChanged();
    releaseOption(replaced);
}

void RFModelCommon::setModemBOption(ModemOptionsVO* v) {
    if (m_modemBOption == v)
        return;
    adoptOption(v);
    // Same order as for line A: releaseOption compares against both current pointers and would
    // spare the old option if it ran before this swap.
    ModemOptionsVO* replaced = std::exchange(m_modemBOption, v);
    emit modemBOptionChanged();
    releaseOption(replaced);
}

void RFModelCommon::setLineDP(int lineIdx, SharedPointList list, std::optional<FrequencySpan> span) {
    const int i = lineIdx == 1 ? 1 : 0;
    // A null list is replaced by an empty one, so readers of lineDP can use the pointer without a
    // null check.
    m_lineDPList[i] = list ? std::move(list) : std::make_shared<PointList>();
    // The span and the arrival time describe points, so both are cleared with an empty list, even
    // if the caller passed a span. They are set before the signal so that listeners find them
    // matching the new list.
    m_lineSpan[i] = m_lineDPList[i]->empty() ? std::nullopt : span;
    m_lineArrival[i] = m_lineDPList[i]->empty() ? QDateTime() : QDateTime::currentDateTimeUtc();
    emit lineDPListChanged(i);
}

void RFModelCommon::setPastModemIP(const QVariantList& v) {
    m_pastModemIP = v;
    emit pastModemIPChanged();
}

void RFModelCommon::setStoredSettingsNotice(const QString& v) {
    // Null and empty count as the same here, as either means there is no notice to show.
    if (m_storedSettingsNotice == v)
        return;
    m_storedSettingsNotice = v;
    emit storedSettingsNoticeChanged();
}

void RFModelCommon::setCredentialStoreNotice(const QString& v) {
    if (m_credentialStoreNotice == v)
        return;
    m_credentialStoreNotice = v;
    emit credentialStoreNoticeChanged();
}
