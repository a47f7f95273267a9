/*
 * Keeps the traces of a line chart and redraws them over the visible range read from the model.
 * setSeries() adopts the series and calls drawChart(), which sends a series with dots through
 * mappedDots() and a bare one through tracedList(). Both look in the shared buffers for a result
 * at the same scale before mapping anew, and both leave behind what dotsPositionList() and
 * frequencyOrder() answer from. Input is wired separately: once the component is complete,
 * watchPlotArea() queues tryCreation(), and creationStep() runs when the plot area has a size.
 */
#include "BasicLineChartHelper.h"

#include "PreparedTrace.h"
#include "StrokePath.h"
#include "bus/EventBus.h"

#include <QInputDevice>
#include <QTimer>
#include <cmath>

namespace {

// One touch screen is enough to put the chart in touch mode, where the left mouse button no longer
// reads out.
bool hasTouchScreen() {
    for (const QInputDevice* device : QInputDevice::devices()) {
        if (device->type() == QInputDevice::DeviceType::TouchScreen)
            return true;
    }
    return false;
}

} // namespace

// The host may give another model; by default the chart reads the application's one.
BasicLineChartHelper::BasicLineChartHelper(QQuickItem* parent)
    : QQuickItem(parent), m_appModel(SpectrumModel::getInstance()) {}

// A work is shared with whoever asked for it and can outlive the chart. lock() keeps it alive
// during release(); one already gone is skipped.
BasicLineChartHelper::~BasicLineChartHelper() {
    for (const std::weak_ptr<PreparedTrace>& lent : m_lentWork)
        if (const std::shared_ptr<PreparedTrace> work = lent.lock())
            work->release();
}

void BasicLineChartHelper::setAppModel(SpectrumModel* model) {
    if (m_appModel == model)
        return;
    m_appModel = model;
    emit appModelChanged();
}

// Before completion the area is only stored, as componentComplete() starts the watch itself.
void BasicLineChartHelper::setChart(ChartPlotArea* chart) {
    if (m_chart == chart)
        return;
    m_chart = chart;
    emit chartChanged();
    if (m_componentComplete)
        watchPlotArea();
}

// Series accepted earlier stay under the old holder until the next accepted setSeries().
void BasicLineChartHelper::setSeriesHolder(QQuickItem* holder) {
    if (m_seriesHolder == holder)
        return;
    m_seriesHolder = holder;
    emit seriesHolderChanged();
}

void BasicLineChartHelper::setHighlightBox(QQuickItem* box) {
    if (m_highlightBox == box)
        return;
    m_highlightBox = box;
    emit highlightBoxChanged();
}

QList<LineSeries*> BasicLineChartHelper::series() const {
    QList<LineSeries*> out;
    out.reserve(m_series.size());
    for (const auto& s : m_series)
        out.append(s.data());
    return out;
}

bus::EventBus& BasicLineChartHelper::cEventDispatcher() const {
    return bus::EventBus::instance();
}

double BasicLineChartHelper::plotWidth() const {
    return m_chart ? m_chart->width() : 0;
}

double BasicLineChartHelper::plotHeight() const {
    return m_chart ? m_chart->height() : 0;
}

// The first two entries decide: if the first is empty and the second has points, the second's list
// becomes the reference. If neither has points, nothing changes and the caller keeps the series.
void BasicLineChartHelper::setSeries(const QList<LineSeries*>& list) {
    if (list.isEmpty())
        return;
    auto nonEmpty = [](LineSeries* s) { return s && s->dataProvider() && !s->dataProvider()->empty(); };
    SharedPointList reference;
    if (nonEmpty(list.value(0)))
        reference = list.value(0)->dataProvider();
    else if (nonEmpty(list.value(1)))
        reference = list.value(1)->dataProvider();
    else
        return;
    m_dp = reference;

    // Series found in both lists survive. The others leave the scene at once, since deleteLater()
    // destroys them only when control is back in the event loop.
    for (const auto& old : std::as_const(m_series)) {
        if (old && !list.contains(old.data())) {
            old->setParentItem(nullptr);
            old->deleteLater();
        }
    }
    m_series.clear();
    LineSeries* previous = nullptr;
    for (LineSeries* s : list) {
        // Null entries are kept too, so positions in series() match the list that was set.
        m_series.append(QPointer<LineSeries>(s));
        if (!s)
            continue;
        s->setBuffers(m_buffers);
        QObject* owner = m_seriesHolder ? static_cast<QObject*>(m_seriesHolder.data()) : this;
        // The QObject parent settles ownership, the parent item where it is shown. stackAfter()
        // needs siblings, so it follows setParentItem(); later entries are painted over earlier
        // ones.
        s->setParent(owner);
        s->setParentItem(m_seriesHolder ? m_seriesHolder.data() : this);
        if (previous)
            s->stackAfter(previous);
        previous = s;
    }
    emit seriesChanged();
    drawChart();
}

// With vCenter 2 and vUnit 0.5 the range is -0.5 to 4.5. Without a model both ends are NaN.
BasicLineChartHelper::Range BasicLineChartHelper::getMinMaxY() const {
    if (!m_appModel)
        return {qQNaN(), qQNaN()};
    return {m_appModel->vCenter() - 5 * m_appModel->vUnit(), m_appModel->vCenter() + 5 * m_appModel->vUnit()};
}

BasicLineChartHelper::Range BasicLineChartHelper::getMinMaxX() const {
    if (!m_appModel)
        return {qQNaN(), qQNaN()};
    return {m_appModel->centerFrequency() - 5 * m_appModel->hUnit(),
            m_appModel->centerFrequency() + 5 * m_appModel->hUnit()};
}

SharedChartDotList BasicLineChartHelper::getDotsList(const PointList& points) {
    // Forgetting the last bare trace makes dotsPositionList() answer with the list mapped here.
    m_lastTraced.reset();
    if (points.empty())
        return m_dotsPositionList = std::make_shared<const ChartDotList>();
    // A list lent by the pool is held by nobody else: the lists handed out before stay as they are.
    std::shared_ptr<ChartDotList> dots = m_buffers->positions.take(points.size());
    // The pool lends a buffer with its old contents still in it.
    dots->clear();
    m_lastOrder = mapPositions(points, currentScale(), *dots);
    m_dotsPositionList = std::move(dots);
    return m_dotsPositionList;
}

// After a bare trace the positions are made here from the held trace. If its list or trace is gone
// the result can be null, because tracedList() clears the stored positions.
SharedChartDotList BasicLineChartHelper::dotsPositionList() const {
    if (const SharedPointList traced = m_lastTraced.lock()) {
        if (TraceBuffers::Trace* t = m_buffers->trace(traced, m_lastTracedScale))
            return m_buffers->positionsOf(*t);
    }
    return m_dotsPositionList;
}

TraceBuffers::Scale BasicLineChartHelper::currentScale() const {
    const Range xr = getMinMaxX();
    const Range yr = getMinMaxY();
    return TraceBuffers::Scale{xr.min, xr.max, yr.min, yr.max, plotWidth(), plotHeight()};
}

const BasicLineChartHelper::FrequencyOrder*
BasicLineChartHelper::frequencyOrder(const SharedPointList& points) const {
    if (!points)
        return nullptr;
    for (const OrderNote& note : m_orderNotes) {
        // Neither pointer ordering before the other means the same owner, tested without lock(). A
        // new list cannot pass for a dead one, as the note's weak pointer keeps the old control
        // block occupied. The result points into the notes, so a later noteOrder() may overwrite
        // it.
        if (note.data == points->data() && note.size == points->size() && !note.list.owner_before(points) &&
            !points.owner_before(note.list) && !note.list.expired())
            return &note.order;
    }
    return nullptr;
}

void BasicLineChartHelper::drawChart() {
    const double w = plotWidth();
    const double h = plotHeight();
    // Written as !(w > 0) so that NaN is turned away along with zero and negative sizes.
    if (!m_appModel || !(w > 0) || !(h > 0))
        return;
    // The reference list is picked now: a list emptied in place must not stop a held trace of the other
    // line from following a new size.
    SharedPointList reference;
    bool drawable = false;
    for (const auto& s : std::as_const(m_series)) {
        if (!s || s->pointCount() == 0)
            continue;
        if (!reference)
            reference = s->dataProvider();
        drawable = drawable || s->pointCount() > 1;
    }
    // Set before the drawable test: a lone list of one point becomes the reference although
    // nothing is drawn.
    if (reference)
        m_dp = reference;
    if (!drawable)
        return;
    for (const auto& s : std::as_const(m_series)) {
        if (!s || s->pointCount() <= 1)
            continue;
        // Alert dots need the positions; a bare trace goes from points to path in one pass.
        if (s->showDot()) {
            s->drawLine(mappedDots(s->dataProvider()), w);
            continue;
        }
        const SharedPointList list = s->dataProvider();
        TraceBuffers::Trace& trace = tracedList(list, s->path() ? s->path()->inkMapping() : std::nullopt);
        s->drawTrace(list, trace, w);
    }
}

std::shared_ptr<TraceWork> BasicLineChartHelper::prepareTrace(int line) {
    if (!m_appModel || !(plotWidth() > 0) || !(plotHeight() > 0))
        return nullptr;
    // The line's drawing as it stands; the next series sits where this one does.
    LineSeries* drawing = nullptr;
    for (const auto& s : std::as_const(m_series)) {
        if (s && (!drawing || s->lineIdx() == line))
            drawing = s.data();
    }
    if (!drawing || drawing->showDot())
        return nullptr;
    const std::optional<DeviceMapping> device =
        drawing->path() ? drawing->path()->inkMapping() : std::nullopt;
    const SharedPointList& current = m_appModel->lineDP(line);
    // The current trace's size serves as the estimate for the next: 1000 points ask for room for
    // 1000 path points and, with a device mapping, 2000 inks. The buffers are taken here because
    // the pools have no locking.
    const std::size_t room = current ? current->size() : 0;
    auto work =
        std::make_shared<PreparedTrace>(m_buffers, currentScale(), device, m_buffers->pathPoints.take(room),
                                        device ? m_buffers->inks.take(2 * room) : nullptr);
    // Finished works are dropped at each call, else the list would grow with every fetch.
    std::erase_if(m_lentWork, [](const std::weak_ptr<PreparedTrace>& w) { return w.expired(); });
    m_lentWork.push_back(work);
    return work;
}

TraceBuffers::Trace& BasicLineChartHelper::tracedList(const SharedPointList& points,
                                                      const std::optional<DeviceMapping>& device) {
    const TraceBuffers::Scale scale = currentScale();
    TraceBuffers::Trace* trace = m_buffers->trace(points, scale, &device);
    if (!trace)
        trace = &m_buffers->keepTrace(points, scale, device);
    // A trace mapped ahead brings its order too.
    noteOrder(points, trace->order);
    // Remembers which list and scale dotsPositionList() must look up, and drops positions that
    // belong to an earlier drawing.
    m_lastTraced = points;
    m_lastTracedScale = scale;
    m_dotsPositionList = nullptr;
    return *trace;
}

SharedChartDotList BasicLineChartHelper::mappedDots(const SharedPointList& points) {
    const TraceBuffers::Scale scale = currentScale();
    // A hit skips the mapping and has to update by hand what getDotsList() would have set.
    if (SharedChartDotList kept = m_buffers->mappedDots(points, scale)) {
        m_lastTraced.reset();
        m_dotsPositionList = std::move(kept);
        return m_dotsPositionList;
    }
    SharedChartDotList dots = getDotsList(*points);
    m_buffers->keepDots(points, scale, dots);
    noteOrder(points, m_lastOrder);
    return dots;
}

// A list already noted keeps its slot. Unused slots count as expired, so the first four lists fill
// slots 0 to 3; if those are all alive, the fifth takes slot 0 and the next one slot 1.
void BasicLineChartHelper::noteOrder(const SharedPointList& points, const FrequencyOrder& order) {
    if (!points->empty() && !frequencyOrder(points)) {
        // A note of a list that is gone, else the oldest.
        OrderNote* slot = nullptr;
        for (OrderNote& note : m_orderNotes)
            if (!slot && note.list.expired())
                slot = &note;
        if (!slot)
            slot = &m_orderNotes[m_nextOrderNote++ % m_orderNotes.size()];
        *slot = OrderNote{points, points->data(), points->size(), order};
    }
}

// Empty in the base; creationStep() connects the plot area to these virtuals, so an override needs
// no connection of its own.
void BasicLineChartHelper::onTouchBegin(QPointF) {}
void BasicLineChartHelper::onTouchMove(QPointF) {}
void BasicLineChartHelper::onTouchEnd(QPointF) {}

void BasicLineChartHelper::setOnTouch(bool on) {
    if (m_onTouch == on)
        return;
    m_onTouch = on;
    emit onTouchChanged();
}

// With the chart as context, a step still waiting when the chart is destroyed is never run.
void BasicLineChartHelper::defer(std::function<void()> step) {
    QTimer::singleShot(0, this, std::move(step));
}

void BasicLineChartHelper::componentComplete() {
    QQuickItem::componentComplete();
    m_componentComplete = true;
    watchPlotArea();
}

// The old connections go first, so a replaced plot area no longer triggers anything here.
void BasicLineChartHelper::watchPlotArea() {
    disconnect(m_widthWatch);
    disconnect(m_heightWatch);
    if (!m_chart)
        return;
    // Width and height change one after the other, so several tries may be queued; tryCreation()
    // lets through the first that finds a usable size.
    auto changed = [this] {
        if (m_isCreationComplete)
            plotAreaResized();
        else
            defer([this] { tryCreation(); });
    };
    m_widthWatch = connect(m_chart, &QQuickItem::widthChanged, this, changed);
    m_heightWatch = connect(m_chart, &QQuickItem::heightChanged, this, changed);
    // An area that already has its size may send no change signal, hence one try without waiting.
    defer([this] { tryCreation(); });
}

void BasicLineChartHelper::tryCreation() {
    if (m_isCreationComplete || !m_chart || !(plotWidth() > 0) || !(plotHeight() > 0))
        return;
    creationStep();
}

// An override must call this version: the private flag that stops further creation attempts is set
// nowhere else.
void BasicLineChartHelper::creationStep() {
    // Qt hands every touch point to the item as it is, which is the single-touch-point input the
    // handlers expect; without a touch screen the mouse drives them.
    m_chart->setInputMode(hasTouchScreen() ? ChartPlotArea::InputMode::Touch
                                           : ChartPlotArea::InputMode::Mouse);
    connect(m_chart, &ChartPlotArea::inputBegan, this, [this](QPointF p) { onTouchBegin(p); });
    connect(m_chart, &ChartPlotArea::inputMoved, this, [this](QPointF p) { onTouchMove(p); });
    connect(m_chart, &ChartPlotArea::inputEnded, this, [this](QPointF p) { onTouchEnd(p); });
    // Set before the signal, so its receivers already see the chart as created.
    m_isCreationComplete = true;
    emit isCreationCompleteChanged();
}
