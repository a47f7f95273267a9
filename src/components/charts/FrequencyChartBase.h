#pragma once

#include "SpectrumLineChartHelper.h"
#include "events/getData/FetchDataEvent.h"
#include "model/SpectrumModel.h"
#include "vo/SpectrumAnalysisProfile.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTimer>
#include <array>

class FetchFailEvent;
class FetchSuccessEvent;
class FreqChangedEvent;
class HUnitChangedEvent;
class LineSeries;
class ModemItemEvent;
class MonitoringResultEvent;
class RefreshTimeChangedEvent;
class ServerChangedEvent;
class VCenterChangedEvent;
class VUnitChangedEvent;

// The view that runs monitoring: it starts and stops the lines on the line inputs' requests, polls
// every started line on one repeating timer with at most one fetch outstanding per line, hands the
// chart a fresh trace whenever a line's data arrive, re-profiles the running lines when the
// horizontal scale changes, remembers the chart scale, and writes short status texts into the
// chart's title line. FrequecyChart (tablet) and FrequecyChartV (phone) root on it and host the
// chart component. The driver starts when the view is added to a window; its bus handlers and its
// timer live as long as the view, so a home screen built anew takes over monitoring.
class FrequencyChartBase : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(FrequencyChartBase)
    Q_PROPERTY(SpectrumModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
    Q_PROPERTY(SpectrumLineChartHelper* chart READ chart WRITE setChart NOTIFY chartChanged FINAL)
    Q_PROPERTY(int fetchTimeout READ fetchTimeout WRITE setFetchTimeout NOTIFY fetchTimeoutChanged FINAL)
    Q_PROPERTY(bool timerActive READ timerActive NOTIFY timerActiveChanged FINAL)

public:
    static constexpr int bin = 120;
    static constexpr int profileTimeout = 60;
    static constexpr int defaultFetchTimeout = FetchDataEvent::DRIVER_TIMEOUT;

    explicit FrequencyChartBase(QQuickItem* parent = nullptr);
    ~FrequencyChartBase() override;

    SpectrumModel* appModel() const { return m_appModel; }
    void setAppModel(SpectrumModel* model);
    SpectrumLineChartHelper* chart() const { return m_chart; }
    void setChart(SpectrumLineChartHelper* chart);
    int fetchTimeout() const { return m_fetchTimeout; }
    void setFetchTimeout(int seconds);
    bool timerActive() const { return m_timer.isActive(); }
    int timerInterval() const { return m_timer.interval(); }

    // A fetch for the line has been raised and has not ended yet.
    bool inFetch(int line) const { return m_inFetch[line == 1 ? 1 : 0]; }
    // The trace last built for the line, while it lives (the chart deletes the ones it replaces).
    LineSeries* lineSeries(int line) const { return m_series[line == 1 ? 1 : 0]; }
    // The last profile's working values.
    int span() const { return m_span; }
    int minFreq() const { return m_minFreq; }
    int maxFreq() const { return m_maxFreq; }

    // Start-up: registers the bus handlers, clears the fetch marks, and once the current event is
    // handled writes the vertical labels and builds both traces.
    Q_INVOKABLE void init();
    // The analysis profile of the model's current horizontal scale.
    SpectrumAnalysisProfile getModemProfile();
    // The same profile without touching the working values: what an export of the screen reports.
    SpectrumAnalysisProfile currentProfile() const;
    // The profile the driver asks the server for at a model's scale.
    static SpectrumAnalysisProfile profileFor(const SpectrumModel& model);
    Q_INVOKABLE void showMsg(const QString& text);
    Q_INVOKABLE void refreshScreen();
    // Rebuilds line 0's trace, line 1's, or (any other value) both, then updates the markers.
    Q_INVOKABLE void refreshLines(int which = 2);

    // Bus handlers, in the order they are registered.
    void onShowModem(const ModemItemEvent& e);
    void onStopMonitor(const ModemItemEvent& e);
    void onFreqChanged(const FreqChangedEvent& e);
    void onVCenterChanged(const VCenterChangedEvent& e);
    void onRefreshTimeChanged(const RefreshTimeChangedEvent& e);
    void startMonitoringSuccess(const MonitoringResultEvent& e);
    void stopMonitoringSuccess(const MonitoringResultEvent& e);
    void onModemLocked(const MonitoringResultEvent& e);
    void onFetchSuccess(const FetchSuccessEvent& e);
    void onFetchFail(const FetchFailEvent& e);
    void onServerChanged(const ServerChangedEvent& e);
    void onVunitChanged(const VUnitChangedEvent& e);
    void onHunitChanged(const HUnitChangedEvent& e);

    // The poll timer's tick: fetches every line that is on, not held and started.
    void timeUp();

    // The application is on its way out: every driver's poll timer stops now and no driver raises a
    // fetch any more, so nothing asks the server for a sweep after the lines' stops (false again for
    // an application started anew, as in tests).
    static void setApplicationLeaving(bool leaving);
    static bool applicationLeaving() { return s_leaving; }

signals:
    void appModelChanged();
    void chartChanged();
    void fetchTimeoutChanged();
    void timerActiveChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void offerTracePreparation();
    void addAllEventListeners();
    void setTimer();
    void stopTimer();
    void fetchData(const QString& address, int line);
    void updateInFetch(int line, bool value);
    void clearScreenByLine(int line);
    void clearChartTrace(int line);
    void updateProfile();
    void setLocalSO(const QString& key, const QVariant& value);
    LineSeries* getLine(int line, bool visible);
    void setupLineSeries(int which);
    ModemOptionsVO* option(int line) const;
    // An outcome for a line that is off, or that now runs another address, is late.
    bool concernsRunningLine(int line, const QString& address) const;
    // Registers once the driver that holds the bus handlers is gone (a screen replacing another).
    void takeOverFrom(FrequencyChartBase* holder);
    static QString lineNumber(int line) { return QString::number((line == 1 ? 1 : 0) + 1); }

    SpectrumModel* m_appModel;
    QPointer<SpectrumLineChartHelper> m_chart;
    int m_fetchTimeout = defaultFetchTimeout;
    std::array<bool, 2> m_inFetch{false, false};
    std::array<QPointer<LineSeries>, 2> m_series;
    QTimer m_timer;
    bool m_waitingForHandover = false;
    // The driver whose handlers are on the bus.
    static QPointer<FrequencyChartBase> s_registered;
    static inline bool s_leaving = false;
    int m_span = 0;
    int m_minFreq = 0;
    int m_maxFreq = 0;
};
