/*
 * Turns two-finger gestures, wheel turns and the fit command into scale values on the chart's
 * model. The start of a gesture or wheel burst stores the scale in force, the moves write to the
 * model and redraw, and the end compares both scales, keeps the old one for a single undo and
 * announces the differences on the bus. The two never overlap: a gesture closes an open burst, and
 * wheel turns during a gesture are dropped. Apart from that, model and series signals recompute
 * the off-scale marks.
 */
#include "ChartNavigator.h"

#include "SettingValueLists.h"
#include "bus/EventBus.h"
#include "events/FreqChangedEvent.h"
#include "events/HUnitChangedEvent.h"
#include "events/VCenterChangedEvent.h"
#include "events/VUnitChangedEvent.h"
#include "model/SpectrumModel.h"
#include "utils/navigation/OffScale.h"
#include "utils/navigation/ScaleFit.h"
#include "utils/navigation/ScaleSteps.h"

#include <QAccessible>
#include <QQuickItem>
#include <cmath>

ChartNavigator::ChartNavigator(QObject* parent)
    : QObject(parent), m_hUnits(ScaleSteps::valuesOf(SettingValueLists::hUnit())),
      m_centres(ScaleSteps::valuesOf(SettingValueLists::centerFrequency())),
      m_vUnits(ScaleSteps::valuesOf(SettingValueLists::vUnit())),
      m_vCentres(ScaleSteps::valuesOf(SettingValueLists::vCenter())) {
    m_wheelEnd.setSingleShot(true);
    m_wheelEnd.setInterval(wheelEndMs);
    connect(&m_wheelEnd, &QTimer::timeout, this, &ChartNavigator::endWheel);
}

void ChartNavigator::setChart(SpectrumLineChartHelper* chart) {
    if (m_chart == chart)
        return;
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_chart = chart;
    if (m_chart) {
        // The helper can get its plot area and its model after it is set here, so both are wired
        // again on these signals as well as once directly below.
        m_connections << connect(m_chart, &BasicLineChartHelper::chartChanged, this,
                                 &ChartNavigator::connectPlotArea);
        m_connections << connect(m_chart, &BasicLineChartHelper::appModelChanged, this,
                                 &ChartNavigator::watchModel);
        m_connections << connect(m_chart, &BasicLineChartHelper::seriesChanged, this,
                                 &ChartNavigator::updateMarks);
    }
    connectPlotArea();
    watchModel();
    emit chartChanged();
}

void ChartNavigator::connectPlotArea() {
    ChartPlotArea* plot = m_chart ? m_chart->chart() : nullptr;
    if (!plot)
        return;
    // Once per plot area: a repeated call finds the connections made.
    const auto unique = Qt::UniqueConnection;
    connect(plot, &ChartPlotArea::gestureBegan, this, &ChartNavigator::beginGesture, unique);
    connect(plot, &ChartPlotArea::gestureMoved, this, &ChartNavigator::moveGesture, unique);
    connect(plot, &ChartPlotArea::gestureEnded, this, &ChartNavigator::endGesture, unique);
    connect(plot, &ChartPlotArea::wheelTurned, this, &ChartNavigator::turnWheel, unique);
    connect(plot, &ChartPlotArea::doubleTapped, this, &ChartNavigator::undoLastGesture, unique);
}

void ChartNavigator::watchModel() {
    for (const auto& c : m_modelConnections)
        disconnect(c);
    m_modelConnections.clear();
    SpectrumModel* model = m_chart ? m_chart->appModel() : nullptr;
    if (!model)
        return;
    for (auto signal : {&RFModelCommon::vUnitChanged, &RFModelCommon::vCenterChanged,
                        &RFModelCommon::hUnitChanged, &RFModelCommon::centerFrequencyChanged})
        m_modelConnections << connect(model, signal, this, &ChartNavigator::updateMarks);
    m_modelConnections << connect(model, &RFModelCommon::lineDPListChanged, this,
                                  &ChartNavigator::updateMarks);
    // The line options are replaced at each home-screen set-up.
    const auto watchLines = [this, model] {
        // Runs again whenever either option object is replaced and visits both lines, so the
        // unique connection keeps the object that stayed from being connected twice.
        for (int line = 0; line < 2; ++line) {
            if (ModemOptionsVO* o = model->modemOption(line))
                connect(o, &ModemOptionsVO::isTurnOnChanged, this, &ChartNavigator::updateMarks,
                        Qt::UniqueConnection);
        }
        updateMarks();
    };
    m_modelConnections << connect(model, &RFModelCommon::modemAOptionChanged, this, watchLines);
    m_modelConnections << connect(model, &RFModelCommon::modemBOptionChanged, this, watchLines);
    watchLines();
}

ChartNavigator::Scale ChartNavigator::current() const {
    SpectrumModel* m = m_chart ? m_chart->appModel() : nullptr;
    if (!m)
        return {};
    return {m->hUnit(), m->centerFrequency(), m->vUnit(), m->vCenter()};
}

// An unchanged scale returns at once, so finger moves that stay within the same offered values
// cost no redraw.
void ChartNavigator::apply(const Scale& scale) {
    SpectrumModel* m = m_chart ? m_chart->appModel() : nullptr;
    if (!m || scale == current())
        return;
    // Has to be compared before the setters run; afterwards the model holds the new values and the
    // difference is gone.
    const bool vertical = scale.vUnit != m->vUnit() || scale.vCenter != m->vCenter();
    m->setHUnit(scale.hUnit);
    m->setCenterFrequency(scale.centerFrequency);
    m->setVUnit(scale.vUnit);
    m->setVCenter(scale.vCenter);
    // The frame does not watch the scale: redraw what it holds now, before the driver's next refresh.
    if (vertical)
        m_chart->setVLabels();
    m_chart->drawChart();
    m_chart->updateMarkersDisplay();
}

// Compares the two end points only, so a value that passed through several steps raises one event,
// and one that came back to where it began raises none.
void ChartNavigator::announceChanges(const Scale& from, const Scale& to) {
    // A view's own model (a recording played back) changes alone: the settings and the running lines
    // follow only the application's.
    if (m_chart && m_chart->appModel() && m_chart->appModel()->isDetached())
        return;
    auto& bus = bus::EventBus::instance();
    if (to.hUnit != from.hUnit)
        bus.dispatchEvent(std::make_shared<HUnitChangedEvent>(to.hUnit, SOURCE_ID));
    if (to.centerFrequency != from.centerFrequency)
        bus.dispatchEvent(std::make_shared<FreqChangedEvent>(to.centerFrequency, SOURCE_ID));
    if (to.vUnit != from.vUnit)
        bus.dispatchEvent(std::make_shared<VUnitChangedEvent>(to.vUnit, SOURCE_ID));
    if (to.vCenter != from.vCenter)
        bus.dispatchEvent(std::make_shared<VCenterChangedEvent>(qint32(to.vCenter), SOURCE_ID));
}

void ChartNavigator::beginGesture(QPointF first, QPointF second) {
    if (!m_chart || !m_chart->appModel())
        return;
    // Closing the burst first announces its change and makes it an undo step of its own, before
    // the gesture's starting scale is read.
    if (m_wheeling)
        endWheel();
    m_gesture = true;
    m_start = current();
    m_first0 = first;
    m_second0 = second;
    emit gestureActiveChanged();
}

// Each move is worked out from the scale and finger positions at the start, not from the previous
// move, so snapping to offered values does not add up over a long gesture.
void ChartNavigator::moveGesture(QPointF first, QPointF second) {
    if (!m_gesture)
        return;
    // The ratio of the distances along one axis: fingers 100 apart at first and 150 now give 1.5.
    // Fingers only 30 apart at first are under minPinchSpan and give 1.0, which also keeps a zero
    // distance out of the division.
    const auto spread = [](double start, double now) {
        return std::abs(start) >= minPinchSpan ? std::abs(now) / std::abs(start) : 1.0;
    };
    const double sx = spread(m_second0.x() - m_first0.x(), second.x() - first.x());
    const double sy = spread(m_second0.y() - m_first0.y(), second.y() - first.y());
    // The shift of the midpoint, which a symmetric pinch leaves at zero: fingers going from x 100
    // and 200 to 120 and 220 move it by 20, while 90 and 210 move it by 0.
    const QPointF moved = (first + second) / 2 - (m_first0 + m_second0) / 2;
    Scale s;
    s.hUnit = ScaleSteps::unitForPinch(m_hUnits, m_start.hUnit, sx);
    // The drag is given the unit just chosen, so the unit must be settled before the centre, here
    // and on the vertical axis.
    s.centerFrequency = ScaleSteps::hCenterForDrag(m_centres, m_start.centerFrequency, moved.x(),
                                                   m_chart->plotWidth(), s.hUnit);
    s.vUnit = ScaleSteps::unitForPinch(m_vUnits, m_start.vUnit, sy);
    s.vCenter =
        ScaleSteps::vCenterForDrag(m_vCentres, m_start.vCenter, moved.y(), m_chart->plotHeight(), s.vUnit);
    apply(s);
}

void ChartNavigator::endGesture() {
    if (!m_gesture)
        return;
    m_gesture = false;
    const Scale now = current();
    // A gesture that ends on its starting scale keeps the earlier undo step and announces nothing.
    if (now != m_start) {
        m_beforeLast = m_start;
        m_canUndo = true;
        announceChanges(m_start, now);
    }
    emit gestureActiveChanged();
}

void ChartNavigator::turnWheel(ChartPlotArea::WheelAxis axis, int angleDelta) {
    if (!m_chart || !m_chart->appModel() || m_gesture)
        return;
    if (!m_wheeling) {
        m_wheeling = true;
        m_wheelStart = current();
        // Angle left over from an earlier burst must not count towards this one.
        m_wheelAngle[0] = m_wheelAngle[1] = 0;
    }
    const int i = axis == ChartPlotArea::WheelAxis::Horizontal ? 0 : 1;
    m_wheelAngle[i] += angleDelta;
    // A notch is 120; finer wheels and touchpads add up to one.
    const int notches = m_wheelAngle[i] / 120;
    // The remainder is carried over: three turns of 50 add up to 150, which makes one notch and
    // leaves 30. Division truncates towards zero, so -150 makes -1 and leaves -30.
    m_wheelAngle[i] -= notches * 120;
    // Starts from the present scale, unlike a finger move, because notches count only what was
    // turned since the last step.
    Scale s = current();
    if (i == 0)
        s.hUnit = ScaleSteps::unitForWheel(m_hUnits, s.hUnit, notches);
    else
        s.vUnit = ScaleSteps::unitForWheel(m_vUnits, s.vUnit, notches);
    apply(s);
    // Restarts the countdown, so the burst ends 400 ms after its last turn, not after its first.
    m_wheelEnd.start();
}

// Reached from the timer, from a beginning gesture and from an undo; stopping the timer keeps it
// from firing again for a burst already closed.
void ChartNavigator::endWheel() {
    m_wheelEnd.stop();
    if (!m_wheeling)
        return;
    m_wheeling = false;
    const Scale now = current();
    if (now != m_wheelStart) {
        m_beforeLast = m_wheelStart;
        m_canUndo = true;
        announceChanges(m_wheelStart, now);
    }
}

void ChartNavigator::undoLastGesture() {
    // A burst still open is closed first, so that it is the one undone.
    if (m_wheeling)
        endWheel();
    if (!m_canUndo || m_gesture)
        return;
    // The undo stores no step itself, so a second double tap does nothing until another gesture or
    // burst has changed the scale.
    m_canUndo = false;
    const Scale from = current();
    apply(m_beforeLast);
    announceChanges(from, current());
}

void ChartNavigator::fit() {
    SpectrumModel* m = m_chart ? m_chart->appModel() : nullptr;
    if (!m)
        return;
    // Borrowed pointers: the model's shared lists own the points, so these are used up before the
    // scale is applied.
    std::vector<const PointList*> lines;
    for (int line = 0; line < 2; ++line) {
        const ModemOptionsVO* o = m->modemOption(line);
        if (o && o->isTurnOn() && m->lineDP(line))
            lines.push_back(m->lineDP(line).get());
    }
    const auto range = m_chart->getMinMaxX();
    const auto choice = ScaleFit::fit(lines, range.min, range.max, m_vUnits, m_vCentres);
    if (!choice)
        return;
    // The undo step is left alone, so a double tap after a fit still goes back to the scale before
    // the last gesture or burst.
    const Scale from = current();
    Scale to = from;
    to.vUnit = choice->vUnit;
    to.vCenter = choice->vCenter;
    apply(to);
    announceChanges(from, current());
}

void ChartNavigator::announce(QQuickItem* mark) {
    if (!mark)
        return;
    QAccessibleEvent event(mark, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

// Builds both marks from nothing, so a line that is off, has no points or has lost its model ends
// with an empty mark.
void ChartNavigator::updateMarks() {
    SpectrumModel* m = m_chart ? m_chart->appModel() : nullptr;
    QString marks[2];
    bool above[2] = {false, false};
    if (m) {
        const auto h = m_chart->getMinMaxX();
        const auto v = m_chart->getMinMaxY();
        for (int line = 0; line < 2; ++line) {
            const ModemOptionsVO* o = m->modemOption(line);
            const SharedPointList points = m->lineDP(line);
            if (!o || !o->isTurnOn() || !points)
                continue;
            const auto side = OffScale::of(*points, h.min, h.max, v.min, v.max);
            const QString n = QString::number(line + 1);
            if (side == OffScale::Side::Above) {
                marks[line] = QStringLiteral("▲ line ") + n + QStringLiteral(" above");
                above[line] = true;
            } else if (side == OffScale::Side::Below) {
                marks[line] = QStringLiteral("▼ line ") + n + QStringLiteral(" below");
            }
        }
    }
    // This runs for every new sweep and scale change, so the signal is kept for real changes.
    if (marks[0] == m_marks[0] && marks[1] == m_marks[1] && above[0] == m_above[0] && above[1] == m_above[1])
        return;
    for (int i = 0; i < 2; ++i) {
        m_marks[i] = marks[i];
        m_above[i] = above[i];
    }
    emit marksChanged();
}
