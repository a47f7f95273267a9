/*
 * Turns the time since a line's last sweep into a short text, a spoken form and a level of
 * staleness. The timer, the setters that bear on the age and the sweep marks end in refresh(),
 * which rebuilds the cue through describe() and signals when it differs from the one held. Given a
 * model, followModel() wires its signals to those same entry points and wires them afresh when the
 * model, the line or the line's options object is replaced.
 */
#include "StaleDataCue.h"

#include "model/SpectrumModel.h"
#include "skins/Theme.h"

#include <QDateTime>
#include <cmath>

StaleDataCue::StaleDataCue(QObject* parent)
    : QObject(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &StaleDataCue::refresh);
    connect(Theme::instance(), &Theme::themeChanged, this, &StaleDataCue::cueChanged);
}

// Units round down: 125000 ms is 125 s, shown as "2 min" and spoken as "2 minutes old". The level
// compares milliseconds, not the rounded text: at a refresh period of 1000 ms an age of exactly
// 3000 is still Fresh, 3001 is Amber and 10001 is Red.
StaleDataCue::Cue StaleDataCue::describe(bool hasSweep, qint64 ageMs, double refreshMs, bool held) {
    // Tested before the sweep, so a held line reads "held" even when it has no sweep.
    if (held)
        return {QStringLiteral("held"), Level::Fresh, QStringLiteral("held")};
    if (!hasSweep)
        return {};
    // A clock set back shows the sweep as new rather than a negative age.
    const qint64 age = ageMs < 0 ? 0 : ageMs;
    const qint64 seconds = age / 1000;
    QString text;
    qint64 count = 0;
    QString unit;
    if (seconds < 60) {
        text = QStringLiteral("%1 s").arg(seconds);
        count = seconds;
        unit = QStringLiteral("second");
    } else if (seconds < 3600) {
        count = seconds / 60;
        text = QStringLiteral("%1 min").arg(count);
        unit = QStringLiteral("minute");
    } else {
        count = seconds / 3600;
        text = QStringLiteral("%1 h").arg(count);
        unit = QStringLiteral("hour");
    }
    const QString spoken =
        QStringLiteral("%1 %2%3 old").arg(count).arg(unit, count == 1 ? QString() : QStringLiteral("s"));
    Level level = Level::Fresh;
    // A zero, negative or non-finite period gives no limit to compare with: the age still shows,
    // at level Fresh.
    if (std::isfinite(refreshMs) && refreshMs > 0) {
        if (double(age) > 10 * refreshMs)
            level = Level::Red;
        else if (double(age) > 3 * refreshMs)
            level = Level::Amber;
    }
    return {text, level, spoken};
}

QString StaleDataCue::accessibleText() const {
    if (m_cue.spoken.isEmpty())
        return {};
    return QStringLiteral("line %1: %2").arg(m_lineIdx + 1).arg(m_cue.spoken);
}

QColor StaleDataCue::colorFor(Level level, const ThemePalette& palette) {
    switch (level) {
    case Level::Amber:
        return palette.colour(QStringLiteral("staleText"));
    case Level::Red:
        return palette.colour(QStringLiteral("alertText"));
    case Level::Fresh:
        break;
    }
    return palette.colour(QStringLiteral("ageText"));
}

QColor StaleDataCue::color() const {
    return colorFor(m_cue.level, Theme::instance()->palette());
}

void StaleDataCue::setClock(Clock clock) {
    m_clock = std::move(clock);
    refresh();
}

void StaleDataCue::setRefreshTime(double ms) {
    if (m_refreshTime == ms)
        return;
    m_refreshTime = ms;
    emit refreshTimeChanged();
    refresh();
}

void StaleDataCue::setHeld(bool held) {
    if (m_held == held)
        return;
    m_held = held;
    emit heldChanged();
    refresh();
}

void StaleDataCue::markSweep() {
    m_lastSweep = m_clock();
    m_hasSweep = true;
    refresh();
}

void StaleDataCue::clearSweep() {
    m_hasSweep = false;
    refresh();
}

void StaleDataCue::refresh() {
    // The clock is read only when there is a sweep to measure from; m_lastSweep means nothing
    // otherwise.
    const Cue next = describe(m_hasSweep, m_hasSweep ? m_clock() - m_lastSweep : 0, m_refreshTime, m_held);
    updateTimer();
    // Text, level and spoken form are all compared, so most quarter-second ticks end here without
    // a signal.
    if (next == m_cue)
        return;
    m_cue = next;
    emit cueChanged();
}

void StaleDataCue::updateTimer() {
    const bool ages = m_hasSweep && !m_held;
    // Calling start() on a running timer would begin its interval again, and frequent refreshes
    // would keep putting the next tick off.
    if (ages && !m_timer.isActive())
        m_timer.start();
    else if (!ages)
        m_timer.stop();
}

void StaleDataCue::setAppModel(SpectrumModel* model) {
    if (m_appModel == model)
        return;
    m_appModel = model;
    followModel();
    emit appModelChanged();
}

void StaleDataCue::setLineIdx(int lineIdx) {
    const int i = lineIdx == 1 ? 1 : 0;
    if (m_lineIdx == i)
        return;
    m_lineIdx = i;
    followModel();
    emit lineIdxChanged();
    emit cueChanged();
}

// Drops the old connections before making new ones; otherwise each call would add a set and one
// sweep would be marked several times. The options-changed connection is queued because this
// method cuts that very connection: it runs once the model's signal has returned.
void StaleDataCue::followModel() {
    for (const auto& c : std::as_const(m_modelWatch))
        disconnect(c);
    m_modelWatch.clear();
    if (!m_appModel)
        return;
    ModemOptionsVO* option = m_lineIdx == 1 ? m_appModel->modemBOption() : m_appModel->modemAOption();
    m_modelWatch << connect(m_appModel, &RFModelCommon::lineDPListChanged, this, [this](int i) {
        // The signal serves both lines and carries the index of the one that changed.
        if (i != m_lineIdx)
            return;
        const SharedPointList list = m_appModel->lineDP(i);
        if (list && !list->empty())
            markSweep();
        else
            clearSweep();
    });
    m_modelWatch << connect(m_appModel, &RFModelCommon::refreshTimeChanged, this,
                            &StaleDataCue::takeFromModel);
    // A new home screen gives the model fresh line options: follow those, not the ones replaced.
    m_modelWatch << connect(m_appModel,
                            m_lineIdx == 1 ? &RFModelCommon::modemBOptionChanged
                                           : &RFModelCommon::modemAOptionChanged,
                            this, &StaleDataCue::followModel, Qt::QueuedConnection);
    if (option) {
        m_modelWatch << connect(option, &ModemOptionsVO::isHoldChanged, this, &StaleDataCue::takeFromModel);
        // The option is also the sender, so the captured pointer cannot outlive it here. Switching
        // on does nothing by itself: the age starts with the next sweep.
        m_modelWatch << connect(option, &ModemOptionsVO::isTurnOnChanged, this, [this, option] {
            if (!option->isTurnOn())
                clearSweep();
        });
    }
    takeFromModel();
}

void StaleDataCue::takeFromModel() {
    if (!m_appModel)
        return;
    ModemOptionsVO* option = m_lineIdx == 1 ? m_appModel->modemBOption() : m_appModel->modemAOption();
    setRefreshTime(m_appModel->refreshTime());
    setHeld(option && option->isHold());
}
