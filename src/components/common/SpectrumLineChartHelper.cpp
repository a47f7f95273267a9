/*
 * Keeps a chart of ten by ten divisions drawn and turns a horizontal position on it into a
 * frequency and the amplitudes found there. Touches, keys and markers all end in showMeasureByX,
 * which maps the pixel to a frequency through the model's centre and unit and has getIdxByPosX
 * find the point at or just below it. That search relies on a per-line note of how far the
 * frequencies ascend. A size change leads to a deferred refreshScreen, which scales marker
 * positions by new width over remembered width before it records the new one.
 */
#include "SpectrumLineChartHelper.h"

#include "ShowHideSettingsEvent.h"
#include "StrokePath.h"
#include "bus/EventBus.h"
#include "utils/NumberFormatUtils.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <algorithm>
#include <cmath>

// NaN as the old size makes the test m_oldChartWidth > 0 in refreshScreen fail, so nothing is
// scaled before a real width has been recorded.
SpectrumLineChartHelper::SpectrumLineChartHelper(QQuickItem* parent)
    : BasicLineChartHelper(parent), m_oldChartWidth(qQNaN()), m_oldChartHi(qQNaN()) {
    watchModel();
}

void SpectrumLineChartHelper::setAppModel(SpectrumModel* model) {
    BasicLineChartHelper::setAppModel(model);
    // Must follow the base call, because watchModel reads the model back through appModel().
    watchModel();
}

void SpectrumLineChartHelper::watchModel() {
    // Without dropping both connections first, a replaced model would go on updating the texts,
    // and setting the same model twice would update them twice per change. Disconnecting a handle
    // that was never connected does no harm.
    disconnect(m_centerWatch);
    disconnect(m_unitWatch);
    if (SpectrumModel* model = appModel()) {
        m_centerWatch = connect(model, &RFModelCommon::centerFrequencyChanged, this,
                                &SpectrumLineChartHelper::updateFrequencyTexts);
        m_unitWatch = connect(model, &RFModelCommon::hUnitChanged, this,
                              &SpectrumLineChartHelper::updateFrequencyTexts);
    }
    // Runs without a model too, so the centre text becomes empty instead of keeping the former
    // model's frequency.
    updateFrequencyTexts();
}

void SpectrumLineChartHelper::setGrid(QQuickItem* item) {
    m_grid = item;
    emit partsChanged();
}

void SpectrumLineChartHelper::setVLabelBar(QQuickItem* item) {
    m_vLabelBar = item;
    emit partsChanged();
}

void SpectrumLineChartHelper::setVLabelComponent(QQmlComponent* component) {
    m_vLabelComponent = component;
    emit partsChanged();
}

QList<QQuickItem*> SpectrumLineChartHelper::vLabels() const {
    QList<QQuickItem*> out;
    // A label destroyed elsewhere leaves a null entry, so the index of the others still tells
    // which value they carry.
    for (const auto& label : m_vLabels)
        out.append(label.data());
    return out;
}

void SpectrumLineChartHelper::setLineA(QQuickItem* item) {
    m_lineA = item;
    emit partsChanged();
}

void SpectrumLineChartHelper::setLineB(QQuickItem* item) {
    m_lineB = item;
    emit partsChanged();
}

void SpectrumLineChartHelper::setMeasureDisp(MeasureDisplay* d) {
    m_measureDisp = d;
    emit partsChanged();
}

void SpectrumLineChartHelper::setDispA(MeasureDisplay* d) {
    m_dispA = d;
    emit partsChanged();
}

void SpectrumLineChartHelper::setDispB(MeasureDisplay* d) {
    m_dispB = d;
    emit partsChanged();
}

void SpectrumLineChartHelper::setPullDownBtn(QQuickItem* item) {
    m_pullDownBtn = item;
    // The button may arrive after the state was set, so it is turned at once instead of waiting
    // for the next toggle.
    applyPullDownRotation();
    emit partsChanged();
}

void SpectrumLineChartHelper::setChartTitle(const QString& title) {
    // A null and an empty QString compare equal, so isNull is compared as well to let a change
    // between the two through.
    if (m_chartTitle == title && m_chartTitle.isNull() == title.isNull())
        return;
    m_chartTitle = title;
    emit chartTitleChanged();
}

MLPath SpectrumLineChartHelper::gridPath(double w, double h) {
    MLPath path;
    // Ten vertical and eleven horizontal lines take a move and a line each: (10 + 11) * 2 = 42
    // elements.
    path.reserve(42);
    for (int i = 0; i < 10; ++i) {
        // For a width of 200 the lines stand at 0, 20 ... 180.
        const double x = i * w / 10;
        path.moveTo(x, 0);
        path.lineTo(x, h);
    }
    for (int j = 0; j <= 10; ++j) {
        const double y = j * h / 10;
        path.moveTo(0, y);
        path.lineTo(w, y);
    }
    return path;
}

MLPath SpectrumLineChartHelper::crossPath(double w, double h) {
    MLPath path;
    const double x = 5 * w / 10;
    const double y = 5 * h / 10;
    path.moveTo(x, 0);
    path.lineTo(x, h);
    path.moveTo(0, y);
    path.lineTo(w, y);
    return path;
}

void SpectrumLineChartHelper::buildGrid() {
    if (!m_grid)
        return;
    // Every child of the grid item goes, not only the two paths made below, so nothing else can be
    // kept in it. This comes before the size test, so a plot area without size ends up with an
    // empty grid. childItems returns a copy of the list, which makes deleting during the walk
    // possible.
    qDeleteAll(m_grid->childItems());
    const double w = plotWidth();
    const double h = plotHeight();
    // Written as a negated comparison so that NaN is turned away along with 0 and negative sizes.
    if (!(w > 0) || !(h > 0))
        return;
    auto* lines = new StrokePath(m_grid);
    lines->setStrokeColor(QColor(0x99, 0x99, 0x99));
    lines->setStrokeWidth(0.5);
    lines->setStrokeOpacity(0.5);
    lines->setPathData(gridPath(w, h));
    // Made after the lines so that the cross is painted over them.
    auto* cross = new StrokePath(m_grid);
    cross->setStrokeColor(QColor(0x33, 0x33, 0x33));
    cross->setStrokeWidth(2);
    cross->setStrokeOpacity(0.5);
    cross->setPathData(crossPath(w, h));
}

double SpectrumLineChartHelper::getPosXByLocationX(double px) const {
    if (!appModel())
        return qQNaN();
    const double unit = appModel()->hUnit();
    // The plot spans ten units around the centre. With centre 100, unit 2 and width 500, px 0
    // gives 90, px 250 gives 100 and px 500 gives 110. The width must not be 0; showMeasureByX and
    // stepCursor test it before they call.
    return (appModel()->centerFrequency() - 5 * unit) + px / plotWidth() * 10 * unit;
}

void SpectrumLineChartHelper::createVLabels() {
    for (int i = 0; i < kLabelCount; ++i) {
        QQuickItem* label = nullptr;
        if (m_vLabelComponent) {
            QQmlContext* context = m_vLabelComponent->creationContext();
            // A component that was not created from QML has no creation context; the helper's own
            // context then stands in.
            if (!context)
                context = qmlContext(this);
            QObject* made = m_vLabelComponent->beginCreate(context);
            label = qobject_cast<QQuickItem*>(made);
            if (!label) {
                delete made;
                continue;
            }
            label->setParentItem(m_vLabelBar ? m_vLabelBar.data() : this);
            // The parent item only decides where the label is drawn. The QObject parent set here
            // owns it and deletes it. Both are in place before completeCreate finishes the object,
            // so its completion handlers already see them.
            label->setParent(m_vLabelBar ? static_cast<QObject*>(m_vLabelBar.data()) : this);
            m_vLabelComponent->completeCreate();
        } else {
            // Without a look the labels are bare items that still carry their text.
            label = new QQuickItem(m_vLabelBar ? m_vLabelBar.data() : this);
        }
        label->setObjectName(QStringLiteral("chartVLabel"));
        label->setWidth(50);
        label->setHeight(30);
        m_vLabels.append(label);
    }
    emit vLabelsChanged();
}

void SpectrumLineChartHelper::setVLabels() {
    // The labels are made on first use and reused afterwards; later calls change only their text
    // and place.
    if (m_vLabels.isEmpty())
        createVLabels();
    const Range r = getMinMaxY();
    // Eleven labels enclose ten steps, running from the maximum downwards. For a range of -100 to
    // 0 the step is 10, so label 0 reads 0, label 3 reads -30 and label 10 reads -100.
    const double step = (r.max - r.min) / 10;
    for (int i = 0; i < m_vLabels.size(); ++i) {
        if (m_vLabels[i])
            m_vLabels[i]->setProperty("text", NumberFormatUtils::twoDecimals(r.max - i * step));
    }
    placeVLabels();
}

// Labels written before the first layout would otherwise keep the places of a plot area of height 0.
void SpectrumLineChartHelper::placeVLabels() {
    const double h = plotHeight();
    const auto n = m_vLabels.size();
    // Fewer than two labels would make the divisor n - 1 below zero or 0.
    if (n < 2)
        return;
    for (qsizetype i = 0; i < n; ++i) {
        // The labels are spread evenly from top to bottom, each raised by 4. With eleven labels
        // and height 300, label 0 stands at -4, label 5 at 146 and label 10 at 296.
        if (m_vLabels[i])
            m_vLabels[i]->setY(double(i) * h / double(n - 1) - 4);
    }
}

void SpectrumLineChartHelper::publishSize() {
    m_chartWid = plotWidth();
    m_chartHi = plotHeight();
    emit chartSizeChanged();
}

void SpectrumLineChartHelper::refreshScreen() {
    const double w = plotWidth();
    const double h = plotHeight();
    publishSize();
    placeVLabels();
    // A width of 0 now is skipped as well, since a factor of 0 would put all markers on the left
    // edge.
    if (m_oldChartWidth > 0 && w > 0) {
        // Scaling keeps each marker at its frequency: when the width grows from 400 to 600 the
        // factor is 1.5 and a marker at 100 moves to 150.
        const double factor = w / m_oldChartWidth;
        for (QQuickItem* item : {m_lineA.data(), m_lineB.data(), highlightBox()}) {
            if (item)
                item->setX(item->x() * factor);
        }
    }
    buildGrid();
    drawChart();
    // Ends the hiding that onPulldown does when the panel goes away.
    if (chart())
        chart()->setVisible(true);
    if (seriesHolder())
        seriesHolder()->ensurePolished();
    // Recorded only after the markers were scaled; any earlier and the factor would come out as 1.
    m_oldChartWidth = w;
    m_oldChartHi = h;
    // publishSize has already sent this signal, but it also announces oldChartWidth and
    // oldChartHi, which have changed only now.
    emit chartSizeChanged();
}

void SpectrumLineChartHelper::creationStep() {
    buildGrid();
    BasicLineChartHelper::creationStep();
    // From here on there is a width to scale from, so the next redraw moves the markers along with
    // the plot.
    m_oldChartWidth = plotWidth();
    m_oldChartHi = plotHeight();
    // Until they are placed by hand, the markers wait at the two ends: A beside the left edge, B
    // on the right one.
    if (m_lineA)
        m_lineA->setX(0.5);
    if (m_lineB)
        m_lineB->setX(plotWidth());
    placeVLabels();
    publishSize();
    applyPullDownRotation();
}

void SpectrumLineChartHelper::plotAreaResized() {
    defer([this] { refreshScreen(); });
}

void SpectrumLineChartHelper::showMeasureByX(double px, MeasureDisplay* display) {
    if (std::isnan(px) || !display || m_series.isEmpty() || !appModel())
        return;
    // A plot area without width or height makes no reading.
    if (!(plotWidth() > 0) || !(plotHeight() > 0))
        return;
    const double f = getPosXByLocationX(px);
    // NaN stands for "no reading": no such series, no points, or a frequency the search finds no
    // point for. QList::value returns an empty entry for an index out of range, so the lambda
    // needs no test of its own.
    auto valueAt = [this, f](int line) {
        const int idx = getIdxByPosX(f, line);
        const LineSeries* s = m_series.value(line).data();
        if (idx < 0 || !s || !s->dataProvider() || std::size_t(idx) >= s->dataProvider()->size())
            return qQNaN();
        return (*s->dataProvider())[std::size_t(idx)].amplitude;
    };
    // Series 0 belongs to modem A's options and series 1 to modem B's. Nothing is written to the
    // display for a line that is off or absent.
    ModemOptionsVO* a = appModel()->modemAOption();
    if (a && a->isTurnOn() && m_series.size() > 0 && m_series[0])
        display->setLineAValue(valueAt(0));
    ModemOptionsVO* b = appModel()->modemBOption();
    if (b && b->isTurnOn() && m_series.size() > 1 && m_series[1])
        display->setLineBValue(valueAt(1));
    // Set even when neither line is on, because the frequency depends only on the position and the
    // model.
    display->setFrequency(f);
}

namespace {

// The point field a series names for its frequencies, resolved once per search rather than per point.
struct FieldReader {
    // Stays null for a field name other than the two below; each read then gives NaN, which the
    // search treats as a bad point.
    double FrequencyLineChartPointVO::*member = nullptr;
    explicit FieldReader(const QString& field) {
        if (field == QLatin1String("frequency"))
            member = &FrequencyLineChartPointVO::frequency;
        else if (field == QLatin1String("amplitude"))
            member = &FrequencyLineChartPointVO::amplitude;
    }
    double operator()(const FrequencyLineChartPointVO& p) const { return member ? p.*member : qQNaN(); }
};

} // namespace

const SpectrumLineChartHelper::SearchNote&
SpectrumLineChartHelper::searchNote(int lineIdx, const SharedPointList& points, const QString& field) const {
    SearchNote& note = m_searchNotes[lineIdx == 1 ? 1 : 0];
    // Neither owner ordering before the other means both share one control block. An address alone
    // would not prove that, as a new list may be given the storage of a freed one. The expired
    // test also rejects the note's initial empty state.
    const bool same = !note.list.owner_before(points) && !points.owner_before(note.list) &&
                      !note.list.expired() && note.data == points->data() && note.size == points->size() &&
                      note.field == field;
    if (same)
        return note;
    // The fields not named here go back to their defaults, so no result of the former list
    // survives.
    note = SearchNote{points, points->data(), points->size(), field};
    // The frequencies' order was found when the list was mapped; a search by another field, or of a
    // list never mapped, scans for it now.
    if (field == QLatin1String("frequency")) {
        if (const FrequencyOrder* order = frequencyOrder(points)) {
            note.ascending = order->ascending;
            note.stop = order->stop;
            note.stopIsBad = order->stopIsBad;
            return note;
        }
    }
    const PointList& p = *points;
    const FieldReader value(field);
    const std::size_t n = p.size();
    // The scan stops at the first 0 or NaN among the points it steps from (all but the last).
    std::size_t stop = n == 0 ? 0 : n - 1;
    bool ascending = true;
    // Minus infinity lets the first point pass the order test whatever its value.
    double previous = -qInf();
    // The last point is not examined. Frequencies 90, 95, 0, 105 give stop 2 and a bad stop; 90,
    // 95, 100 also give stop 2, but only because that is n - 1.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double x = value(p[i]);
        if (x == 0 || std::isnan(x)) {
            stop = i;
            note.stopIsBad = true;
            break;
        }
        // Equal neighbours still count as ascending; only a real drop clears the flag.
        if (x < previous)
            ascending = false;
        previous = x;
    }
    note.stop = stop;
    note.ascending = ascending;
    return note;
}

int SpectrumLineChartHelper::getIdxByPosX(double f, int lineIdx) const {
    const LineSeries* s = m_series.value(lineIdx).data();
    if (!s || !s->dataProvider())
        return -1;
    const SharedPointList list = s->dataProvider();
    const PointList& points = *list;
    const QString field = s->xField();
    const FieldReader value(field);
    const std::size_t n = points.size();
    if (n == 0 || f < value(points[0]))
        return -1;
    // A lone point has no successor to bound it, so it answers for every f from its frequency
    // upwards.
    if (n == 1)
        return 0;
    const SearchNote& note = searchNote(lineIdx, list, field);
    const std::size_t m = note.stop;
    if (m == 0)
        return -1; // the first point has frequency 0 or NaN
    if (!note.ascending) {
        // Not ascending before the stop: the scan itself, as the points stand.
        double current = value(points[0]);
        // The first interval holding f wins. For 90, 100, 95, 110 and f = 97 the answer is 0,
        // though 97 also lies between the last two points.
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const double next = value(points[i + 1]);
            if (current == 0 || std::isnan(current))
                return -1;
            if (current <= f && f < next)
                return int(i);
            current = next;
        }
        // No interval held f and no bad point was met, so the last point answers.
        return int(n - 1);
    }
    // Points 0 .. m-1 ascend and none is 0 or NaN: the first i with x[i] <= f < x[i+1] below m - 1 is
    // the one before the first point above f. Step m - 1 compares with point m, which may be anything.
    std::size_t lo = 0, hi = m; // first index in [0, m) whose frequency exceeds f
    // A sweep's bins are about evenly spaced: the search starts where f would lie if they were and
    // widens from there, so a move reads a few points of a list fresh from memory, not a dozen spread
    // over its whole length.
    const double first = value(points[0]), span = value(points[m - 1]) - first;
    // The share of the span below f, scaled to indexes: 101 points from 90 to 110 and f = 100 give
    // 10 / 20 * 100 = 50. With a zero, infinite or NaN span the guess is -1, and the bisection
    // below covers the whole range.
    const double guess = span > 0 && std::isfinite(span) ? (f - first) / span * double(m - 1) : -1;
    // The range test must precede the cast, as a negative or too large double has no valid index.
    // Up to eight points are left to plain bisection.
    if (m > 8 && guess >= 0 && guess < double(m)) {
        const auto g = std::size_t(guess);
        // Point g lies above f, so the answer is at g or before. The distance from g doubles until
        // a point not above f turns up: from g = 50 the probes are 49, 48, 46, 42, and if 42 is
        // the first not above f, the range left is 43 to 46.
        if (f < value(points[g])) {
            hi = g;
            for (std::size_t step = 1;; step *= 2) {
                if (step > g) {
                    lo = 0;
                    break;
                }
                if (!(f < value(points[g - step]))) {
                    lo = g - step + 1;
                    break;
                }
                hi = g - step;
            }
        } else {
            // The mirror case: point g is not above f, so the probes go to g + 1, g + 2, g + 4 and
            // so on. Each one not above f raises lo past it, and the first one above f becomes hi.
            lo = g + 1;
            for (std::size_t step = 1;; step *= 2) {
                if (g + step >= m) {
                    hi = m;
                    break;
                }
                if (f < value(points[g + step])) {
                    hi = g + step;
                    break;
                }
                lo = g + step + 1;
            }
        }
    }
    // Throughout, points before lo are not above f, and those from hi up to m are. The loop ends
    // with lo on the first point above f, or on m when there is none.
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (f < value(points[mid]))
            hi = mid;
        else
            lo = mid + 1;
    }
    // For 90, 92, 94, 96 and f = 93, m is 3 and lo ends at 2, so the answer is point 1.
    if (lo >= 1 && lo <= m - 1)
        return int(lo - 1);
    const double last = value(points[m - 1]);
    // Nothing before m exceeded f, which leaves the step to point m; it exists because m is at
    // most n - 1. In the example above f = 95 gives 2, while f = 97 falls through to the last
    // point, 3.
    if (last <= f && f < value(points[m]))
        return int(m - 1);
    return note.stopIsBad ? -1 : int(n - 1);
}

void SpectrumLineChartHelper::setBtnAPosition() {
    // The flag is set and announced even without a line item, so a layout can follow showLineA
    // alone.
    m_showLineA = true;
    emit markersChanged();
    if (!m_lineA)
        return;
    // The marker drops where the read-out cursor stands, or on the left edge when there is no
    // highlight box.
    m_lineA->setX(highlightBox() ? highlightBox()->x() : 0);
    showMeasureByX(m_lineA->x(), m_dispA);
    if (m_dispA)
        m_dispA->setVisible(true);
}

void SpectrumLineChartHelper::setBtnBPosition() {
    m_showLineB = true;
    emit markersChanged();
    if (!m_lineB)
        return;
    m_lineB->setX(highlightBox() ? highlightBox()->x() : 0);
    showMeasureByX(m_lineB->x(), m_dispB);
    if (m_dispB)
        m_dispB->setVisible(true);
}

void SpectrumLineChartHelper::updateMarkersDisplay() {
    // A marker that was never placed is skipped, so its display gets no reading from the line's
    // starting position.
    if (m_showLineA && m_lineA)
        showMeasureByX(m_lineA->x(), m_dispA);
    if (m_showLineB && m_lineB)
        showMeasureByX(m_lineB->x(), m_dispB);
    // Before any touch the highlight box stands at its initial place (the low edge), so the main
    // read-out shows that reading, as marker A placed before any touch does.
    if (highlightBox())
        showMeasureByX(highlightBox()->x(), m_measureDisp);
    else if (m_measureDisp)
        m_measureDisp->clear();
}

void SpectrumLineChartHelper::clearMarkersDisplay() {
    // Only the read-outs are emptied. Marker positions and flags stay, so updateMarkersDisplay can
    // fill them again.
    for (MeasureDisplay* d : {m_measureDisp.data(), m_dispA.data(), m_dispB.data()}) {
        if (d)
            d->clear();
    }
}

bool SpectrumLineChartHelper::chartKey(int key) {
    // A listed key counts as handled even when the step has no effect, for example without a
    // highlight box.
    switch (key) {
    case Qt::Key_Left:
        stepCursor(-1);
        return true;
    case Qt::Key_Right:
        stepCursor(1);
        return true;
    case Qt::Key_PageDown:
        stepCursorByDivisions(-1);
        return true;
    case Qt::Key_PageUp:
        stepCursorByDivisions(1);
        return true;
    case Qt::Key_A:
        setBtnAPosition();
        return true;
    case Qt::Key_B:
        setBtnBPosition();
        return true;
    default:
        return false;
    }
}

void SpectrumLineChartHelper::placeCursor(double x) {
    QQuickItem* box = highlightBox();
    // std::clamp below needs an upper bound that is not less than 0, which this width test
    // guarantees.
    if (!box || !(plotWidth() > 0))
        return;
    box->setVisible(true);
    box->setX(std::clamp(x, 0.0, plotWidth()));
    showMeasureByX(box->x(), m_measureDisp);
}

void SpectrumLineChartHelper::stepCursor(int points) {
    QQuickItem* box = highlightBox();
    if (!box || !appModel() || !(plotWidth() > 0) || points == 0)
        return;
    const double unit = appModel()->hUnit();
    const double low = appModel()->centerFrequency() - 5 * unit;
    // The first line with points decides and the loop returns from there; later lines are not
    // consulted.
    for (int line = 0; line < m_series.size(); ++line) {
        const LineSeries* s = m_series[line].data();
        if (!s || !s->dataProvider() || s->dataProvider()->empty())
            continue;
        const PointList& list = *s->dataProvider();
        // A hair above the cursor's frequency, so a cursor standing on a point finds that point, not
        // the one below it through rounding.
        const double f = getPosXByLocationX(box->x()) + unit * 1e-9;
        const int at = getIdxByPosX(f, line);
        const int last = int(list.size()) - 1;
        // A cursor with no point at or below it goes to the first point on a step up and to the
        // left edge on a step down. Otherwise the index stays within the list: from point 0, a
        // step of -1 remains on 0.
        const int to = at < 0 ? (points > 0 ? 0 : -1) : std::clamp(at + points, 0, last);
        if (to < 0)
            return placeCursor(0);
        // The inverse of getPosXByLocationX: with low 90, unit 2 and width 500, a point at 95
        // lands on 5 / 20 * 500 = 125. placeCursor then limits points that lie outside the plot.
        return placeCursor((list[std::size_t(to)].frequency - low) / (10 * unit) * plotWidth());
    }
    placeCursor(box->x() + points);
}

void SpectrumLineChartHelper::stepCursorByDivisions(int divisions) {
    if (QQuickItem* box = highlightBox())
        placeCursor(box->x() + divisions * plotWidth() / 10);
}

void SpectrumLineChartHelper::onTouchBegin(QPointF position) {
    if (m_series.isEmpty() || std::isnan(position.x()))
        return;
    // Has to come before the call to onTouchMove, which ignores positions while no touch is on.
    setOnTouch(true);
    if (QQuickItem* box = highlightBox()) {
        box->setVisible(true);
        box->setX(position.x() < 0 ? 0 : position.x());
    }
    onTouchMove(position);
}

void SpectrumLineChartHelper::onTouchMove(QPointF position) {
    if (!onTouch() || std::isnan(position.x()))
        return;
    // A finger left of the plot area reads the left edge.
    const double x = position.x() < 0 ? 0 : position.x();
    if (QQuickItem* box = highlightBox())
        box->setX(x);
    showMeasureByX(x, m_measureDisp);
}

void SpectrumLineChartHelper::onTouchEnd(QPointF) {
    // The highlight box and its reading are left where the last move put them.
    setOnTouch(false);
}

void SpectrumLineChartHelper::onPulldown() {
    // Toggled before the event is built, since the event carries the new state. The flag starts as
    // true, so the first press sends false.
    m_isPullDown = !m_isPullDown;
    emit isPullDownChanged();
    cEventDispatcher().dispatchEvent(std::make_shared<ShowHideSettingsEvent>(m_isPullDown));
    applyPullDownRotation();
    if (!m_isPullDown && chart())
        chart()->setVisible(false);
    // The redraw that follows a new size shows the plot area again; this one makes sure it is shown
    // also when no size change follows.
    defer([this] { refreshScreen(); });
}

void SpectrumLineChartHelper::applyPullDownRotation() {
    if (m_pullDownBtn)
        m_pullDownBtn->setRotation(m_isPullDown ? 180 : 0);
}

void SpectrumLineChartHelper::updateFrequencyTexts() {
    const Range r = getMinMaxX();
    // The edges come from the horizontal range and the centre straight from the model, in the
    // order the three text getters index them.
    const QString texts[3] = {NumberFormatUtils::twoDecimals(r.min),
                              appModel() ? NumberFormatUtils::twoDecimals(appModel()->centerFrequency())
                                         : QString(),
                              NumberFormatUtils::twoDecimals(r.max)};
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        // Comparing the formatted texts means a change too small to alter two decimals sends no
        // signal, and a change of all three sends just one.
        if (m_frequencyTexts[i] != texts[i]) {
            m_frequencyTexts[i] = texts[i];
            changed = true;
        }
    }
    if (changed)
        emit frequencyTextsChanged();
}
