/*
 * Lays a wide, partly transparent white copy of one series' path over the chart. follow() picks
 * the series by line index and watches its path, again whenever the chart's series change;
 * copyPath() refreshes the copy, or empties it while the veil is inactive or the series hidden.
 */
#include "TraceVeil.h"

#include "BasicLineChartHelper.h"
#include "LineSeries.h"
#include "StrokePath.h"

TraceVeil::TraceVeil(QQuickItem* parent) : QQuickItem(parent), m_veil(new StrokePath(this)) {
    m_veil->setStrokeColor(Qt::white);
    m_veil->setStrokeWidth(3);
    m_veil->setStrokeOpacity(0.7);
    setVisible(false);
}

void TraceVeil::setChart(BasicLineChartHelper* chart) {
    if (m_chart == chart)
        return;
    disconnect(m_seriesWatch);
    m_chart = chart;
    if (chart)
        m_seriesWatch = connect(chart, &BasicLineChartHelper::seriesChanged, this, &TraceVeil::follow);
    follow();
    emit chartChanged();
}

void TraceVeil::setLineIdx(int line) {
    const int i = line == 1 ? 1 : 0;
    if (m_lineIdx == i)
        return;
    m_lineIdx = i;
    follow();
    emit lineIdxChanged();
}

void TraceVeil::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    setVisible(active);
    // Path changes were not copied while inactive, so the current path is fetched on activation
    // and dropped on deactivation.
    copyPath();
    emit activeChanged();
}

void TraceVeil::follow() {
    // The series may have been replaced; the old path must no longer trigger copies.
    disconnect(m_pathWatch);
    LineSeries* s = m_chart ? m_chart->series().value(m_lineIdx) : nullptr;
    if (s && s->path())
        m_pathWatch = connect(s->path(), &StrokePath::pathChanged, this, &TraceVeil::copyPath);
    copyPath();
}

void TraceVeil::copyPath() {
    LineSeries* s = m_chart ? m_chart->series().value(m_lineIdx) : nullptr;
    // Only while shown: a veil out of sight costs no copy per sweep.
    m_veil->setSize(size());
    m_veil->setPathData(m_active && s && s->path() && s->isVisible() ? s->path()->pathData() : MLPath());
}
