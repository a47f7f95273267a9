#include "BasicLineChartHelper.h"

#include "bus/EventBus.h"
#include "utils/VectorState.h"

#include <QInputDevice>
#include <QTimer>
#include <cmath>

namespace {

// Alert levels copied into every position: the known ones share static text, so a trace of 100,000
// points copies no reference counts.
const QString& internedLevel(const QString& level) {
    static const QString ok = QStringLiteral("OK");
    static const QString warning = QStringLiteral("WARNING");
    static const QString alert = QStringLiteral("ALERT");
    static const QString empty;
    if (level.isEmpty())
        return empty;
    if (level == ok)
        return ok;
    if (level == warning)
        return warning;
    if (level == alert)
        return alert;
    return level;
}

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

void BasicLineChartHelper::setAppModel(SpectrumModel* model) {
    if (m_appModel == model)
        return;
    m_appModel = model;
    emit appModelChanged();
}

void BasicLineChartHelper::setChart(ChartPlotArea* chart) {
    if (m_chart == chart)
        return;
    m_chart = chart;
    emit chartChanged();
    if (m_componentComplete)
        watchPlotArea();
}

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

    for (const auto& old : std::as_const(m_series)) {
        if (old && !list.contains(old.data())) {
            old->setParentItem(nullptr);
            old->deleteLater();
        }
    }
    m_series.clear();
    LineSeries* previous = nullptr;
    for (LineSeries* s : list) {
        m_series.append(QPointer<LineSeries>(s));
        if (!s)
            continue;
        s->setBuffers(m_buffers);
        QObject* owner = m_seriesHolder ? static_cast<QObject*>(m_seriesHolder.data()) : this;
        s->setParent(owner);
        s->setParentItem(m_seriesHolder ? m_seriesHolder.data() : this);
        if (previous)
            s->stackAfter(previous);
        previous = s;
    }
    emit seriesChanged();
    drawChart();
}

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
    if (points.empty())
        return std::make_shared<const ChartDotList>();
    static const QString notAvailable = QStringLiteral("N_A");
    const Range xr = getMinMaxX();
    const Range yr = getMinMaxY();
    const double w = plotWidth();
    const double h = plotHeight();
    const double xScale = w / (xr.max - xr.min);
    const double ySpan = yr.max - yr.min;
    // A list lent by the pool is held by nobody else: the lists handed out before stay as they are.
    vector_state::clearUpper();
    std::shared_ptr<ChartDotList> dots = m_buffers->positions.take(points.size());
    dots->clear();
    dots->reserve(points.size());
    // The points of a reply share a handful of alert texts: the last one met is looked up once.
    const QChar* lastText = nullptr;
    qsizetype lastSize = -1;
    const QString* lastLevel = &notAvailable;
    // The search's facts, from the same frequencies: the first 0 or NaN among all but the last point,
    // and whether those before it ascend.
    const std::size_t n = points.size();
    FrequencyOrder order;
    order.stop = n - 1;
    bool searching = n > 1;
    double previous = -qInf();
    std::size_t i = 0;
    for (const FrequencyLineChartPointVO& p : points) {
        const double f = p.xValue();
        if (searching) [[likely]] {
            if (i + 1 == n) {
                searching = false;
            } else if (f == 0 || std::isnan(f)) [[unlikely]] {
                order.stop = i;
                order.stopIsBad = true;
                searching = false;
            } else {
                order.ascending = order.ascending && !(f < previous);
                previous = f;
            }
        }
        ++i;
        const double x = (f - xr.min) * xScale;
        const double a = p.yValue();
        if (std::isnan(a)) {
            dots->emplace_back(x, qQNaN(), notAvailable);
            continue;
        }
        if (p.alertLevel.constData() != lastText || p.alertLevel.size() != lastSize) {
            lastText = p.alertLevel.constData();
            lastSize = p.alertLevel.size();
            lastLevel = &internedLevel(p.alertLevel);
        }
        dots->emplace_back(x, h - (a - yr.min) / ySpan * h, *lastLevel);
    }
    m_lastOrder = order;
    m_dotsPositionList = std::move(dots);
    return m_dotsPositionList;
}

const BasicLineChartHelper::FrequencyOrder*
BasicLineChartHelper::frequencyOrder(const SharedPointList& points) const {
    if (!points)
        return nullptr;
    for (const OrderNote& note : m_orderNotes) {
        if (note.data == points->data() && note.size == points->size() && !note.list.owner_before(points) &&
            !points.owner_before(note.list) && !note.list.expired())
            return &note.order;
    }
    return nullptr;
}

void BasicLineChartHelper::drawChart() {
    const double w = plotWidth();
    const double h = plotHeight();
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
    if (reference)
        m_dp = reference;
    if (!drawable)
        return;
    for (const auto& s : std::as_const(m_series)) {
        if (s && s->pointCount() > 1)
            s->drawLine(mappedDots(s->dataProvider()), w);
    }
}

SharedChartDotList BasicLineChartHelper::mappedDots(const SharedPointList& points) {
    const Range xr = getMinMaxX();
    const Range yr = getMinMaxY();
    const TraceBuffers::Scale scale{xr.min, xr.max, yr.min, yr.max, plotWidth(), plotHeight()};
    if (SharedChartDotList kept = m_buffers->mappedDots(points, scale)) {
        m_dotsPositionList = std::move(kept);
        return m_dotsPositionList;
    }
    SharedChartDotList dots = getDotsList(*points);
    m_buffers->keepDots(points, scale, dots);
    if (!points->empty() && !frequencyOrder(points)) {
        // A note of a list that is gone, else the oldest.
        OrderNote* slot = nullptr;
        for (OrderNote& note : m_orderNotes)
            if (!slot && note.list.expired())
                slot = &note;
        if (!slot)
            slot = &m_orderNotes[m_nextOrderNote++ % m_orderNotes.size()];
        *slot = OrderNote{points, points->data(), points->size(), m_lastOrder};
    }
    return dots;
}

void BasicLineChartHelper::onTouchBegin(QPointF) {}
void BasicLineChartHelper::onTouchMove(QPointF) {}
void BasicLineChartHelper::onTouchEnd(QPointF) {}

void BasicLineChartHelper::setOnTouch(bool on) {
    if (m_onTouch == on)
        return;
    m_onTouch = on;
    emit onTouchChanged();
}

void BasicLineChartHelper::defer(std::function<void()> step) {
    QTimer::singleShot(0, this, std::move(step));
}

void BasicLineChartHelper::componentComplete() {
    QQuickItem::componentComplete();
    m_componentComplete = true;
    watchPlotArea();
}

void BasicLineChartHelper::watchPlotArea() {
    disconnect(m_widthWatch);
    disconnect(m_heightWatch);
    if (!m_chart)
        return;
    auto changed = [this] {
        if (m_isCreationComplete)
            plotAreaResized();
        else
            defer([this] { tryCreation(); });
    };
    m_widthWatch = connect(m_chart, &QQuickItem::widthChanged, this, changed);
    m_heightWatch = connect(m_chart, &QQuickItem::heightChanged, this, changed);
    defer([this] { tryCreation(); });
}

void BasicLineChartHelper::tryCreation() {
    if (m_isCreationComplete || !m_chart || !(plotWidth() > 0) || !(plotHeight() > 0))
        return;
    creationStep();
}

void BasicLineChartHelper::creationStep() {
    // Qt hands every touch point to the item as it is, which is the single-touch-point input the
    // handlers expect; without a touch screen the mouse drives them.
    m_chart->setInputMode(hasTouchScreen() ? ChartPlotArea::InputMode::Touch
                                           : ChartPlotArea::InputMode::Mouse);
    connect(m_chart, &ChartPlotArea::inputBegan, this, [this](QPointF p) { onTouchBegin(p); });
    connect(m_chart, &ChartPlotArea::inputMoved, this, [this](QPointF p) { onTouchMove(p); });
    connect(m_chart, &ChartPlotArea::inputEnded, this, [this](QPointF p) { onTouchEnd(p); });
    m_isCreationComplete = true;
    emit isCreationCompleteChanged();
}
