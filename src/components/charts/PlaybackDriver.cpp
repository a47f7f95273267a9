/*
 * Joins a recording player to a chart: the player's signals lead to fresh series and a new chart
 * title, and the chart becoming ready leads to the first full drawing. Both setters end in
 * connectUp, which connects nothing until player and chart are both there, so they can be set in
 * either order. lineChanged then chooses between one line and a full redraw, and setupLineSeries
 * builds the series and hands the chart the pair.
 */
#include "PlaybackDriver.h"

#include "LineSeries.h"
#include "StaleDataCue.h"
#include "skins/Theme.h"

#include <cmath>

PlaybackDriver::PlaybackDriver(QQuickItem* parent) : QQuickItem(parent) {}

void PlaybackDriver::setPlayer(RecordingPlayer* player) {
    if (m_player == player)
        return;
    m_player = player;
    emit playerChanged();
    connectUp();
}

void PlaybackDriver::setChart(SpectrumLineChartHelper* chart) {
    if (m_chart == chart)
        return;
    m_chart = chart;
    emit chartChanged();
    connectUp();
}

SpectrumAnalysisProfile PlaybackDriver::currentProfile() const {
    return m_player ? m_player->profile() : SpectrumAnalysisProfile();
}

QString PlaybackDriver::host() const {
    return m_player ? m_player->host() : QString();
}

QString PlaybackDriver::statusText() const {
    // A negative position means no sweep is shown, so there is no text. Positions count from 0:
    // position 0 of 20 reads as sweep 1 of 20.
    if (!m_player || m_player->position() < 0)
        return QString();
    return tr("Playback %1: sweep %2 of %3, %4")
        .arg(m_player->fileName())
        .arg(m_player->position() + 1)
        .arg(m_player->sweepCount())
        .arg(m_player->clockText());
}

void PlaybackDriver::connectUp() {
    for (const auto& c : m_watch)
        disconnect(c);
    m_watch.clear();
    // The old connections are already gone at this point, so removing the player or the chart also
    // stops the updates.
    if (!m_player || !m_chart)
        return;
    m_watch << connect(m_player, &RecordingPlayer::linesChanged, this, &PlaybackDriver::lineChanged);
    m_watch << connect(m_player, &RecordingPlayer::positionChanged, this, [this] {
        if (m_chart)
            m_chart->setChartTitle(statusText());
    });
    // The chart is drawn once its plot area has a size.
    m_watch << connect(m_chart, &BasicLineChartHelper::isCreationCompleteChanged, this, [this] {
        // 2 names neither line, which lineChanged takes as both lines and the scale.
        if (m_chart && m_chart->isCreationComplete())
            lineChanged(2);
    });
    // A sweep's age runs on the recording's time line, not the wall clock.
    QPointer<RecordingPlayer> player = m_player;
    for (StaleDataCue* cue : m_chart->findChildren<StaleDataCue*>()) {
        // The cue keeps this function and may outlive the player, so it holds a guarded pointer
        // and gives 0 once the player is gone.
        cue->setClock([player] { return player ? player->clockMs() : 0; });
        cue->refresh();
    }
    m_chart->setChartTitle(statusText());
    // A chart that is complete already will not signal it again, so it is drawn here.
    if (m_chart->isCreationComplete())
        lineChanged(2);
}

void PlaybackDriver::lineChanged(int which) {
    if (!m_chart || !m_chart->isCreationComplete())
        return;
    // The labels and the scale are redrawn before the series are set. A change of a single line
    // leaves them as they are.
    if (which != 0 && which != 1) {
        m_chart->setVLabels();
        m_chart->drawChart();
    }
    setupLineSeries(which);
    m_chart->updateMarkersDisplay();
}

LineSeries* PlaybackDriver::makeSeries(int line) {
    // The look's trace opacity: the series' own and its stroke's multiply, so each gets the root.
    const double opacity = Theme::instance()->palette().opacity(line == 1 ? "lineB" : "lineA");
    // For an opacity of 0.64 the root is 0.8, and 0.8 * 0.8 gives 0.64 again on screen.
    auto* s = new LineSeries(line, 1, std::sqrt(opacity));
    // The driver is the parent, so a series that nothing else deletes goes with it.
    s->setParent(this);
    s->setYField(QStringLiteral("amplitude"));
    s->setXField(QStringLiteral("frequency"));
    s->setShowDot(false);
    const ModemOptionsVO* option = appModel()->modemOption(line);
    s->setVisible(option && option->isTurnOn());
    s->setDataProvider(appModel()->lineDP(line));
    return s;
}

void PlaybackDriver::setupLineSeries(int which) {
    if (!appModel())
        return;
    std::array<LineSeries*, 2> built{nullptr, nullptr};
    // Kept before m_series is overwritten, so that a declined series can give way to the one it
    // replaced. As guarded pointers, these turn null if the chart deletes the old series
    // meanwhile.
    const std::array<QPointer<LineSeries>, 2> previous = m_series;
    for (int line = 0; line < 2; ++line) {
        if (which == line || (which != 0 && which != 1) || !m_series[line]) {
            built[line] = makeSeries(line);
            m_series[line] = built[line];
        }
    }
    m_chart->setSeries({m_series[0].data(), m_series[1].data()});
    // A pair the chart declined (no points at all) is not kept.
    const QList<LineSeries*> held = m_chart->series();
    for (int line = 0; line < 2; ++line) {
        if (built[line] && !held.contains(built[line])) {
            // Restored before the delete, so lineSeries never returns the discarded object.
            m_series[line] = previous[line];
            delete built[line];
        }
    }
}
