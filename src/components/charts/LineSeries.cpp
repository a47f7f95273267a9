/*
 * Turns one line's measurements into a stroked path with optional circles at the points. A drawing
 * arrives either as a path already mapped into the shared buffers (drawTrace) or as positions from
 * which the path is built here (drawLine), and drawTrace falls back on drawLine when it can't use
 * the mapped path. Positions behind a mapped path are worked out only when dotPositionProvider()
 * is asked. Clearing replaces both child items and empties the shared point list.
 */
#include "LineSeries.h"

#include "AlertLevelCircle.h"
#include "MLPath.h"
#include "StrokePath.h"
#include "skins/Theme.h"
#include "utils/VectorState.h"

#include <QMetaMethod>
#include <cmath>

LineSeries::LineSeries(int lineIdx, int strokeWidth, double opacity, QQuickItem* parent)
    : QQuickItem(parent), m_lineIdx(lineIdx), m_strokeWidth(strokeWidth),
      m_lineColor(Theme::instance()->colour(lineIdx == 1 ? "lineB" : "lineA").rgb() & 0xFFFFFFu) {
    // The opacity must be set before the children are made, because makeChildren() copies it into
    // the stroke.
    setOpacity(opacity);
    makeChildren();
}

// Also runs after clear() has deleted the old children, so colour, width, opacity and buffers are
// all handed over again. The circle holder is created after the path and therefore stacks above
// it.
void LineSeries::makeChildren() {
    m_path = new StrokePath(this);
    m_path->setStrokeColor(QColor::fromRgb(QRgb(m_lineColor)));
    m_path->setStrokeWidth(m_strokeWidth);
    m_path->setStrokeOpacity(opacity());
    if (m_buffers)
        m_path->setBuffers(m_buffers->drawing);
    m_dotHolder = new QQuickItem(this);
    emit pathChanged();
}

void LineSeries::setDataProvider(SharedPointList list) {
    m_dataProvider = std::move(list);
}

void LineSeries::setXField(const QString& f) {
    if (m_xField == f)
        return;
    m_xField = f;
    emit xFieldChanged();
}

void LineSeries::setYField(const QString& f) {
    if (m_yField == f)
        return;
    m_yField = f;
    emit yFieldChanged();
}

double LineSeries::fieldValue(const FrequencyLineChartPointVO& point, const QString& field) {
    if (field == QLatin1String("frequency"))
        return point.frequency;
    if (field == QLatin1String("amplitude"))
        return point.amplitude;
    return qQNaN();
}

void LineSeries::setShowDot(bool on) {
    if (m_showDot == on)
        return;
    // Existing circles stay as they are; the flag is read at the next drawing.
    m_showDot = on;
    emit showDotChanged();
}

void LineSeries::setBuffers(std::shared_ptr<TraceBuffers> buffers) {
    m_buffers = std::move(buffers);
    m_path->setBuffers(m_buffers ? m_buffers->drawing : nullptr);
}

QString LineSeries::pathText() const {
    return m_path->path();
}

SharedChartDotList LineSeries::dotPositionProvider() const {
    if (!m_dotPositionProvider) {
        // The list is held weakly. Once its owners have dropped it, the lock gives null and the
        // answer is an empty position list.
        const SharedPointList list = m_tracedList.lock();
        TraceBuffers::Trace* kept = list && m_buffers ? m_buffers->trace(list, m_tracedScale) : nullptr;
        if (kept) {
            m_dotPositionProvider = m_buffers->positionsOf(*kept);
        } else {
            // The chart let the trace go: its positions from the points as they stand.
            auto dots = std::make_shared<ChartDotList>();
            if (list)
                mapPositions(*list, m_tracedScale, *dots);
            m_dotPositionProvider = std::move(dots);
        }
    }
    return m_dotPositionProvider;
}

void LineSeries::drawTrace(const SharedPointList& points, TraceBuffers::Trace& trace, double plotWidth) {
    if (!points || points->empty() || !m_buffers || m_showDot) {
        // Without the chart's buffers, or with dots, the positions are needed anyway.
        auto dots = std::make_shared<ChartDotList>();
        if (points)
            mapPositions(*points, trace.scale, *dots);
        drawLine(dots, plotWidth);
        return;
    }
    qDeleteAll(m_dotHolder->childItems());
    m_tracedList = points;
    m_tracedScale = trace.scale;
    // Null marks the positions as not made yet, which dotPositionProvider() checks before building
    // them.
    m_dotPositionProvider = nullptr;
    if (!m_path->pathData().sharesPointsWith(trace.path) || m_path->inkData() != trace.ink)
        m_path->setPathData(trace.path, trace.ink);
    announcePath();
}

void LineSeries::drawLine(const SharedChartDotList& dots, double plotWidth) {
    m_tracedList.reset();
    // An empty drawing also empties the list shared with the model. It must come before the lines
    // below, since it replaces m_path and m_dotHolder.
    if (!dots || dots->empty())
        clear();
    qDeleteAll(m_dotHolder->childItems());
    m_dotPositionProvider = dots ? dots : std::make_shared<const ChartDotList>();

    // Unchanged positions draw the path drawn from them before (circles are made afresh).
    if (m_buffers && !m_showDot) {
        // A kept path is matched by the positions and the plot width together, as the width
        // decides which points are left out.
        if (const MLPath* kept = m_buffers->drawnPath(m_dotPositionProvider, plotWidth)) {
            if (!m_path->pathData().sharesPointsWith(*kept))
                m_path->setPathData(*kept);
            announcePath();
            return;
        }
    }
    const std::size_t count = m_dotPositionProvider->size();
    MLPath path = m_buffers ? MLPath(m_buffers->pathPoints.take(count)) : MLPath();
    path.reserve(count);
    bool gap = false;
    vector_state::clearUpper();
    for (const ChartDotVO& dot : *m_dotPositionProvider) {
        // Written as a negation so that a NaN x is skipped too. With a width of 100, x values 40,
        // 120 and 60 give a move to 40 and a line straight to 60.
        if (!(dot.x >= 0 && dot.x <= plotWidth))
            continue;
        if (std::isnan(dot.y)) {
            gap = true;
            continue;
        }
        // With y values 5, NaN, 7, 8 the path moves to 5, moves again to 7, then draws a line to
        // 8.
        if (path.isEmpty() || gap)
            path.moveTo(dot.x, dot.y);
        else
            path.lineTo(dot.x, dot.y);
        gap = false;
        if (m_showDot) {
            auto* circle = new AlertLevelCircle(dot.alertLevel, m_dotHolder);
            circle->setPosition(QPointF(dot.x, dot.y));
        }
    }
    // Must precede the move below, after which the local path no longer has dependable contents.
    if (m_buffers && !m_showDot)
        m_buffers->keepPath(m_dotPositionProvider, plotWidth, path);
    m_path->setPathData(std::move(path));
    announcePath();
}

void LineSeries::announcePath() {
    // Announced only to listeners: at every refresh nobody usually is, and a listener is the only
    // one who would build the text.
    static const QMetaMethod changed = QMetaMethod::fromSignal(&LineSeries::pathChanged);
    if (isSignalConnected(changed))
        emit pathChanged();
}

// Pointers taken earlier from path() or dotHolder() are dead afterwards; pathChanged, sent by
// makeChildren(), tells listeners to read them again.
void LineSeries::clear() {
    delete m_path;
    delete m_dotHolder;
    m_tracedList.reset();
    m_dotPositionProvider = std::make_shared<const ChartDotList>();
    if (m_dataProvider)
        m_dataProvider->clear();
    makeChildren();
}
