/*
 * Drives the two lines of a spectrum chart from bus events. Showing a modem requests monitoring;
 * its success sends the first fetch and starts the timer, whose ticks send further ones, and an
 * arrived sweep rebuilds the line's series from the model. m_inFetch holds back a new request
 * while a line's last one is unanswered. Setting events redraw the lines, and the horizontal ones
 * also send a new profile to the running lines. One driver at a time holds the bus handlers;
 * another that enters a window meanwhile waits for it to be destroyed.
 */
#include "FrequencyChartBase.h"

#include "LineSeries.h"
#include "SpectrumLineChartHelper.h"
#include "bus/EventBus.h"
#include "events/FreqChangedEvent.h"
#include "events/HUnitChangedEvent.h"
#include "events/ModemItemEvent.h"
#include "events/RefreshTimeChangedEvent.h"
#include "events/ServerChangedEvent.h"
#include "events/VCenterChangedEvent.h"
#include "events/VUnitChangedEvent.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/FetchFailEvent.h"
#include "events/getData/FetchSuccessEvent.h"
#include "events/getData/MonitoringResultEvent.h"
#include "events/getData/StartMonitoringEvent.h"
#include "events/getData/StopMonitoringEvent.h"
#include "events/getData/UpdateProfileEvent.h"
#include "skins/Theme.h"
#include "utils/Constants.h"

#include <QMetaObject>
#include <cmath>

// The driver whose handlers are on the bus. The QPointer turns null by itself when that driver is
// destroyed.
QPointer<FrequencyChartBase> FrequencyChartBase::s_registered;

FrequencyChartBase::FrequencyChartBase(QQuickItem* parent)
    : QQuickItem(parent), m_appModel(SpectrumModel::getInstance()) {
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &FrequencyChartBase::timeUp);
    offerTracePreparation();
}

// The timer is a member: it stops with the view. The bus drops the handlers once the view is gone.
FrequencyChartBase::~FrequencyChartBase() {
    // The callback offered to the model captures this driver, so it must be withdrawn before the
    // driver is gone.
    if (m_appModel)
        m_appModel->tracePreparation().clear(this);
}

void FrequencyChartBase::setAppModel(SpectrumModel* model) {
    if (m_appModel == model)
        return;
    // The old model must lose the callback before the pointer changes, or it would go on asking
    // this driver for traces.
    if (m_appModel)
        m_appModel->tracePreparation().clear(this);
    m_appModel = model;
    offerTracePreparation();
    emit appModelChanged();
}

void FrequencyChartBase::setChart(SpectrumLineChartHelper* chart) {
    if (m_chart == chart)
        return;
    m_chart = chart;
    emit chartChanged();
}

void FrequencyChartBase::offerTracePreparation() {
    // The fetches of the lines this driver draws map each new trace ahead for its chart.
    if (m_appModel)
        m_appModel->tracePreparation().set(this, [this](int line) -> std::shared_ptr<TraceWork> {
            // The chart is looked up at each call, so replacing it needs no new offer; without one
            // there is nothing to prepare.
            return m_chart ? m_chart->prepareTrace(line) : nullptr;
        });
}

void FrequencyChartBase::setFetchTimeout(int seconds) {
    if (m_fetchTimeout == seconds)
        return;
    m_fetchTimeout = seconds;
    emit fetchTimeoutChanged();
}

void FrequencyChartBase::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // A scene change without a window means the item is leaving it. Entering a window again
    // repeats init, but the handlers already on the bus are not added twice.
    if (change == ItemSceneChange && value.window)
        init();
}

ModemOptionsVO* FrequencyChartBase::option(int line) const {
    return m_appModel ? m_appModel->modemOption(line) : nullptr;
}

// Sorts out late answers: the line must still be on and still run on the address that answered.
bool FrequencyChartBase::concernsRunningLine(int line, const QString& address) const {
    const ModemOptionsVO* o = option(line);
    return o && o->isTurnOn() && o->runningIP() == address;
}

void FrequencyChartBase::init() {
    addAllEventListeners();
    m_inFetch = {false, false};
    // Queued: the hosting screen loads the remembered scale while it is being built, in this same pass.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_chart)
                m_chart->setVLabels();
            // Any value other than 0 and 1 means both lines.
            setupLineSeries(2);
        },
        Qt::QueuedConnection);
}

void FrequencyChartBase::addAllEventListeners() {
    auto& bus = bus::EventBus::instance();
    // Only live handlers count: a destroyed view's handlers are gone, so its successor registers.
    if (bus.hasEventListener(ModemItemEvent::ON_SHOW_MODEM)) {
        if (s_registered && s_registered != this)
            takeOverFrom(s_registered);
        return;
    }
    s_registered = this;
    // Wraps a typed member function as a bus handler. The bus passes the base event, so the cast
    // drops an event of another class sent under the same type name.
    auto on = [&bus, this]<typename Event>(const QString& type,
                                           void (FrequencyChartBase::*handler)(const Event&)) {
        bus.addEventListener(type, this, [this, handler](const bus::EventPtr& e) {
            if (auto* typed = dynamic_cast<const Event*>(e.get()))
                (this->*handler)(*typed);
        });
    };
    on(ModemItemEvent::ON_SHOW_MODEM, &FrequencyChartBase::onShowModem);
    on(ModemItemEvent::STOP_MONITOR, &FrequencyChartBase::onStopMonitor);
    on(FreqChangedEvent::EVENT_TYPE, &FrequencyChartBase::onFreqChanged);
    on(VCenterChangedEvent::EVENT_TYPE, &FrequencyChartBase::onVCenterChanged);
    on(RefreshTimeChangedEvent::EVENT_TYPE, &FrequencyChartBase::onRefreshTimeChanged);
    on(MonitoringResultEvent::SUCCESS, &FrequencyChartBase::startMonitoringSuccess);
    on(MonitoringResultEvent::STOP_SUCCESS, &FrequencyChartBase::stopMonitoringSuccess);
    on(MonitoringResultEvent::FAIL, &FrequencyChartBase::onModemLocked);
    on(FetchSuccessEvent::EVENT_TYPE, &FrequencyChartBase::onFetchSuccess);
    on(FetchFailEvent::EVENT_TYPE, &FrequencyChartBase::onFetchFail);
    on(ServerChangedEvent::EVENT_TYPE, &FrequencyChartBase::onServerChanged);
    on(VUnitChangedEvent::EVENT_TYPE, &FrequencyChartBase::onVunitChanged);
    on(HUnitChangedEvent::EVENT_TYPE, &FrequencyChartBase::onHunitChanged);
}

void FrequencyChartBase::takeOverFrom(FrequencyChartBase* holder) {
    // One wait is enough; init may come here again while the holder still lives, and a second
    // connection would run the take-over twice.
    if (m_waitingForHandover)
        return;
    m_waitingForHandover = true;
    // Queued, so the holder is gone completely (and its handlers with it) when this runs.
    connect(
        holder, &QObject::destroyed, this,
        [this] {
            // Reset first, so that the registration below can start a new wait if another driver
            // has got in before.
            m_waitingForHandover = false;
            if (!window())
                return;
            addAllEventListeners();
            // When several drivers waited, the first to run registers, and the others are now
            // waiting for that one.
            if (s_registered != this)
                return;
            m_inFetch = {false, false};
            if (m_chart)
                m_chart->setVLabels();
            setupLineSeries(2);
            // A line already running had its start confirmed to the former holder, so no further
            // success event would start the timer here.
            if (option(0)->isTurnOn() || option(1)->isTurnOn())
                setTimer();
        },
        Qt::QueuedConnection);
}

SpectrumAnalysisProfile FrequencyChartBase::getModemProfile() {
    m_span = qint32(m_appModel->hUnit());
    // The view is ten units wide with five on either side: centre 100 and unit 6 give 70 to 130.
    // The conversion to whole numbers truncates, so centre 100.7 gives 70 as well.
    m_minFreq = qint32(m_appModel->centerFrequency() - 5.0 * m_span);
    // From the unclamped lower bound: the profile clamps both ends to the analyser's range.
    m_maxFreq = m_minFreq + 10 * m_span;
    return currentProfile();
}

SpectrumAnalysisProfile FrequencyChartBase::currentProfile() const {
    return profileFor(*m_appModel);
}

// Repeats the arithmetic of getModemProfile for a given model but leaves the m_span, m_minFreq and
// m_maxFreq members as they are.
SpectrumAnalysisProfile FrequencyChartBase::profileFor(const SpectrumModel& model) {
    const auto span = qint32(model.hUnit());
    const auto minFreq = qint32(model.centerFrequency() - 5.0 * span);
    return SpectrumAnalysisProfile(minFreq, minFreq + 10 * span, span, bin);
}

void FrequencyChartBase::showMsg(const QString& text) {
    if (m_chart)
        m_chart->setChartTitle(text);
}

void FrequencyChartBase::refreshScreen() {
    if (m_chart)
        m_chart->refreshScreen();
}

void FrequencyChartBase::refreshLines(int which) {
    setupLineSeries(which);
    if (m_chart)
        m_chart->updateMarkersDisplay();
}

// ---- lines -----------------------------------------------------------------------------------------

void FrequencyChartBase::onShowModem(const ModemItemEvent& e) {
    // Here and in the other handlers an index other than 1 counts as the first line.
    const int line = e.lineIdx == 1 ? 1 : 0;
    if (!e.selected)
        return;
    showMsg(QStringLiteral("Connecting [") + lineNumber(line) + QStringLiteral("]:") + e.inputIp);
    bus::EventBus::instance().dispatchEvent(
        std::make_shared<StartMonitoringEvent>(e.ip, getModemProfile(), profileTimeout, line));
    setupLineSeries(line);
}

void FrequencyChartBase::onStopMonitor(const ModemItemEvent& e) {
    const int line = e.lineIdx == 1 ? 1 : 0;
    bus::EventBus::instance().dispatchEvent(std::make_shared<StopMonitoringEvent>(e.ip, line));
    // The data must leave the model as well as the chart, because the next rebuild of the series
    // reads it from there and would draw the old trace again.
    m_appModel->setLineDP(line, nullptr);
    clearChartTrace(line);
    if (m_chart)
        m_chart->clearMarkersDisplay();
    const ModemOptionsVO* a = option(0);
    const ModemOptionsVO* b = option(1);
    if (!a->isTurnOn() && !b->isTurnOn())
        stopTimer();
    m_inFetch[line] = false;
    // Lines set to the same address are freed together, so the other one can fetch again at its
    // next tick.
    if (a->ip() == b->ip())
        m_inFetch[(line + 1) % 2] = false;
}

void FrequencyChartBase::startMonitoringSuccess(const MonitoringResultEvent& e) {
    const int line = e.lineIdx == 1 ? 1 : 0;
    if (!concernsRunningLine(line, e.ip))
        return;
    showMsg(QStringLiteral("StartMonitor:") + e.ip);
    // A flag left from an earlier run would make the fetch below return without asking.
    m_inFetch[line] = false;
    if (!option(line)->isHold())
        fetchData(e.ip, line);
    if (option(0)->isTurnOn() || option(1)->isTurnOn())
        setTimer();
}

void FrequencyChartBase::stopMonitoringSuccess(const MonitoringResultEvent& e) {
    const int line = e.lineIdx == 1 ? 1 : 0;
    // A stop confirmed after the line was started again must not free the new run's fetch.
    if (!option(line)->isTurnOn())
        m_inFetch[line] = false;
}

// Ends the line's run: once the option is off, ticks pass the line by and answers that still
// arrive are dropped by concernsRunningLine.
void FrequencyChartBase::onModemLocked(const MonitoringResultEvent& e) {
    const int line = e.lineIdx == 1 ? 1 : 0;
    // A line sharing this modem waits on this line's fetch, which will not come now.
    updateInFetch(line, false);
    m_inFetch[line] = false;
    clearScreenByLine(line);
    option(line)->setIsTurnOn(false);
}

// ---- polling ---------------------------------------------------------------------------------------

void FrequencyChartBase::setApplicationLeaving(bool leaving) {
    // The flag is shared by all drivers and also keeps setTimer from starting a timer again; the
    // stop here reaches only the driver registered on the bus.
    s_leaving = leaving;
    if (leaving && s_registered)
        s_registered->stopTimer();
}

void FrequencyChartBase::setTimer() {
    if (s_leaving)
        return;
    // Remembered before the stop, so that a mere change of interval does not report the timer as
    // newly active.
    const bool wasActive = m_timer.isActive();
    m_timer.stop();
    // At least 1 ms, since a zero interval would fire on every pass of the event loop.
    m_timer.setInterval(qMax(1, int(m_appModel->refreshTime())));
    m_timer.start();
    if (!wasActive)
        emit timerActiveChanged();
}

void FrequencyChartBase::stopTimer() {
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    emit timerActiveChanged();
}

void FrequencyChartBase::timeUp() {
    for (int line = 0; line < 2; ++line) {
        const ModemOptionsVO* o = option(line);
        // A held line keeps its trace, and a line whose monitoring is not yet confirmed waits for
        // the success event to send its first fetch.
        if (o && o->isTurnOn() && !o->isHold() && o->monitorSuccess())
            fetchData(o->ip(), line);
    }
}

void FrequencyChartBase::fetchData(const QString& address, int line) {
    // A tick of another driver, or a start success that answers late, after the exit's stops.
    if (s_leaving) {
        stopTimer();
        return;
    }
    // A slow modem simply misses ticks here, so requests do not pile up.
    if (m_inFetch[line])
        return;
    // Set before the dispatch: an answer that came back during it would clear the flag, and
    // setting it afterwards would block the line.
    m_inFetch[line] = true;
    showMsg(QString());
    bus::EventBus::instance().dispatchEvent(std::make_shared<FetchDataEvent>(address, m_fetchTimeout, line));
}

void FrequencyChartBase::onFetchSuccess(const FetchSuccessEvent& e) {
    const int line = e.lineIdx == 1 ? 1 : 0;
    if (!concernsRunningLine(line, e.ip))
        return;
    updateInFetch(line, false);
    // The event only says that data came; the rebuilt series takes its points from the model's
    // line data.
    refreshLines(line);
}

void FrequencyChartBase::onFetchFail(const FetchFailEvent& e) {
    const int line = e.lineIdx == 1 ? 1 : 0;
    // A late failure of an address the line has left belongs to no fetch of the line's current run.
    if (!concernsRunningLine(line, e.ip))
        return;
    showMsg(QStringLiteral("Receive data for [") + lineNumber(line) + QStringLiteral("] failed."));
    updateInFetch(line, false);
}

void FrequencyChartBase::updateInFetch(int line, bool value) {
    m_inFetch[line] = value;
    const QString running = option(line)->runningIP();
    if (!running.isEmpty() && running == option((line + 1) % 2)->runningIP())
        m_inFetch[(line + 1) % 2] = value;
}

// ---- screen ----------------------------------------------------------------------------------------

void FrequencyChartBase::clearChartTrace(int line) {
    if (!m_chart)
        return;
    // The list is in line order, as setupLineSeries hands it over, but may still be shorter than
    // two. The trace is cleared in place because the chart declines a new pair without points and
    // would keep the old drawing.
    const QList<LineSeries*> held = m_chart->series();
    if (line < held.size() && held[line])
        held[line]->clear();
}

void FrequencyChartBase::clearScreenByLine(int line) {
    m_appModel->setLineDP(line, nullptr);
    clearChartTrace(line);
    if (m_chart)
        m_chart->clearMarkersDisplay();
    showMsg(QString());
}

void FrequencyChartBase::onServerChanged(const ServerChangedEvent&) {
    clearScreenByLine(0);
    clearScreenByLine(1);
}

// ---- settings --------------------------------------------------------------------------------------

void FrequencyChartBase::onFreqChanged(const FreqChangedEvent& e) {
    refreshLines();
    updateProfile();
    // Comes after refreshLines, which updates the marker display and would bring back what is
    // cleared here.
    if (m_chart)
        m_chart->clearMarkersDisplay();
    setLocalSO(Constants::HCENTER, e.freqency);
    showMsg(QStringLiteral("H. Center: ") + QString::number(e.freqency));
}

void FrequencyChartBase::onHunitChanged(const HUnitChangedEvent& e) {
    refreshLines();
    updateProfile();
    if (m_chart)
        m_chart->clearMarkersDisplay();
    setLocalSO(Constants::HUNIT, e.value);
}

// No profile is sent, here or for V. Center, because the profile depends only on the horizontal
// unit and centre.
void FrequencyChartBase::onVunitChanged(const VUnitChangedEvent& e) {
    setLocalSO(Constants::VUNIT, e.value);
    if (m_chart)
        m_chart->setVLabels();
    refreshLines();
}

void FrequencyChartBase::onVCenterChanged(const VCenterChangedEvent& e) {
    setLocalSO(Constants::VCENTER, e.vCenter);
    if (m_chart)
        m_chart->setVLabels();
    refreshLines();
}

void FrequencyChartBase::onRefreshTimeChanged(const RefreshTimeChangedEvent&) {
    setTimer();
}

void FrequencyChartBase::updateProfile() {
    // One profile serves both lines. A line that is off needs none now, since onShowModem builds a
    // fresh one when it starts.
    const SpectrumAnalysisProfile profile = getModemProfile();
    auto& bus = bus::EventBus::instance();
    for (int line = 0; line < 2; ++line) {
        const ModemOptionsVO* o = option(line);
        if (o->isTurnOn())
            bus.dispatchEvent(std::make_shared<UpdateProfileEvent>(o->ip(), profile, line));
    }
}

void FrequencyChartBase::setLocalSO(const QString& key, const QVariant& value) {
    m_appModel->rememberSetting(key, value);
}

// ---- traces ----------------------------------------------------------------------------------------

LineSeries* FrequencyChartBase::getLine(int line, bool visible) {
    // The look's trace opacity: the series' own and its stroke's multiply, so each gets the root.
    const double opacity = Theme::instance()->palette().opacity(line == 1 ? "lineB" : "lineA");
    // An opacity of 0.64 gives 0.8 to each, and 0.8 times 0.8 is 0.64 again.
    auto* s = new LineSeries(line, 1, std::sqrt(opacity));
    // Ours until the chart adopts it.
    s->setParent(this);
    s->setYField(QStringLiteral("amplitude"));
    s->setXField(QStringLiteral("frequency"));
    s->setShowDot(false);
    s->setVisible(visible);
    s->setDataProvider(m_appModel->lineDP(line));
    return s;
}

// Builds new series for the lines asked for, offers the pair to the chart and then keeps only what
// the chart took.
void FrequencyChartBase::setupLineSeries(int which) {
    if (!m_appModel)
        return;
    std::array<LineSeries*, 2> built{nullptr, nullptr};
    // Guarded copies: if the chart destroys an old series while taking the new pair, its entry
    // turns null instead of dangling.
    const std::array<QPointer<LineSeries>, 2> previous = m_series;
    for (int line = 0; line < 2; ++line) {
        // A line whose last trace is gone is rebuilt as well, so the pair is always whole.
        if (which == line || (which != 0 && which != 1) || !m_series[line]) {
            built[line] = getLine(line, option(line)->isTurnOn());
            m_series[line] = built[line];
        }
    }
    if (m_chart)
        m_chart->setSeries({m_series[0].data(), m_series[1].data()});
    // A pair the chart declined (no points at all) is not kept: the chart goes on with what it shows.
    const QList<LineSeries*> held = m_chart ? m_chart->series() : QList<LineSeries*>{};
    for (int line = 0; line < 2; ++line) {
        // Without a chart the list is empty, so whatever was just built is deleted again here.
        if (built[line] && !held.contains(built[line])) {
            // This may put back a null when the old series is gone; the next call then builds that
            // line whichever one was asked for.
            m_series[line] = previous[line];
            delete built[line];
        }
    }
}
