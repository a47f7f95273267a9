#pragma once

#include "SpectrumLineChartHelper.h"
#include "model/SpectrumModel.h"
#include "utils/recording/RecordingPlayer.h"
#include "vo/SpectrumAnalysisProfile.h"

#include <QPointer>
#include <QQuickItem>
#include <array>

class LineSeries;

// The view that plays a recording on the chart component: what the monitoring driver does for the
// live lines, done from a recording player's own model. It hands the chart a fresh trace whenever a
// line's shown sweep changes, redraws the scale when the recorded profile changes, measures the
// sweeps' ages on the recording's time line, and writes where the playback stands into the chart's
// status line. It asks no server for anything. PlaybackChart (tablet) and PlaybackChartV (phone)
// root on it and host the chart.
class PlaybackDriver : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(PlaybackDriverBase)
    Q_PROPERTY(RecordingPlayer* player READ player WRITE setPlayer NOTIFY playerChanged FINAL)
    // The player's model, which the chart draws.
    Q_PROPERTY(SpectrumModel* appModel READ appModel NOTIFY playerChanged FINAL)
    Q_PROPERTY(SpectrumLineChartHelper* chart READ chart WRITE setChart NOTIFY chartChanged FINAL)

public:
    explicit PlaybackDriver(QQuickItem* parent = nullptr);

    RecordingPlayer* player() const { return m_player; }
    void setPlayer(RecordingPlayer* player);
    SpectrumModel* appModel() const { return m_player ? m_player->model() : nullptr; }
    SpectrumLineChartHelper* chart() const { return m_chart; }
    void setChart(SpectrumLineChartHelper* chart);

    // What the shown sweeps were measured with, and the server they came from (by name only).
    SpectrumAnalysisProfile currentProfile() const;
    QString host() const;
    // The trace last built for the line, while it lives.
    LineSeries* lineSeries(int line) const { return m_series[line == 1 ? 1 : 0]; }

    // The status line: the file, the sweep shown and its time.
    QString statusText() const;

signals:
    void playerChanged();
    void chartChanged();

private:
    void connectUp();
    void lineChanged(int which);
    void setupLineSeries(int which);
    LineSeries* makeSeries(int line);

    QPointer<RecordingPlayer> m_player;
    QPointer<SpectrumLineChartHelper> m_chart;
    std::array<QPointer<LineSeries>, 2> m_series;
    QList<QMetaObject::Connection> m_watch;
};
