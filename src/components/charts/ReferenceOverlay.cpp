/*
 * Turns the shown reference into an SVG path and a name, and compares it with the live sweeps at
 * the three read-outs. watchReadouts() ties the overlay to the current chart and model; a change
 * there that affects the view leads to viewChanged(), which rebuilds the path and ends in
 * refreshDeltas(). The read-outs' own signals lead to refreshDeltas() alone and are connected only
 * while a reference is shown. Both methods compare with the stored texts first, so bindings are
 * told only of real changes.
 */
#include "ReferenceOverlay.h"

#include "MeasureDisplay.h"
#include "model/ReferenceStore.h"
#include "model/SpectrumModel.h"
#include "utils/NumberFormatUtils.h"
#include "utils/measure/ReferenceDelta.h"

#include <algorithm>
#include <cmath>

ReferenceOverlay::ReferenceOverlay(QQuickItem* parent) : MeasureOverlayBase(parent) {
    connect(this, &MeasureOverlayBase::chartChanged, this, &ReferenceOverlay::watchReadouts);
    // The path is scaled to the item's height, so a new height needs a new path.
    connect(this, &QQuickItem::heightChanged, this, &ReferenceOverlay::viewChanged);
}

const ReferenceTrace* ReferenceOverlay::reference() const {
    SpectrumModel* m = model();
    return m ? m->references()->shown() : nullptr;
}

// Drops the connections to the former chart and model and makes them anew. It also runs when the
// chart's parts change, since the read-outs may then be other objects.
void ReferenceOverlay::watchReadouts() {
    for (const auto& c : std::as_const(m_watch))
        disconnect(c);
    m_watch.clear();
    // watchDisplays() does nothing when its state is unchanged, so it is switched off here;
    // otherwise viewChanged() below would leave the new read-outs unconnected.
    watchDisplays(false);
    SpectrumLineChartHelper* c = chart();
    if (!c)
        return;
    m_watch << connect(c, &SpectrumLineChartHelper::partsChanged, this, &ReferenceOverlay::watchReadouts);
    if (SpectrumModel* m = model()) {
        m_watch << connect(m->references(), &ReferenceStore::shownChanged, this,
                           &ReferenceOverlay::viewChanged);
        m_watch << connect(m, &RFModelCommon::vCenterChanged, this, &ReferenceOverlay::viewChanged);
        m_watch << connect(m, &RFModelCommon::vUnitChanged, this, &ReferenceOverlay::viewChanged);
    }
    viewChanged();
}

// The read-outs change at every touch move; without a reference there is no delta to follow them.
void ReferenceOverlay::watchDisplays(bool on) {
    if (on == m_readoutsWatched)
        return;
    for (const auto& c : std::as_const(m_displayWatch))
        disconnect(c);
    m_displayWatch.clear();
    m_readoutsWatched = on;
    SpectrumLineChartHelper* c = chart();
    if (!on || !c)
        return;
    for (MeasureDisplay* d : {c->measureDisp(), c->dispA(), c->dispB()}) {
        if (!d)
            continue;
        m_displayWatch << connect(d, &MeasureDisplay::frequencyChanged, this,
                                  &ReferenceOverlay::refreshDeltas);
        m_displayWatch << connect(d, &MeasureDisplay::lineAValueChanged, this,
                                  &ReferenceOverlay::refreshDeltas);
        m_displayWatch << connect(d, &MeasureDisplay::lineBValueChanged, this,
                                  &ReferenceOverlay::refreshDeltas);
    }
}

QString ReferenceOverlay::tracePath(const PointList& points, double minX, double maxX, double minY,
                                    double maxY, double width, double height) {
    QString out;
    // Written as negated comparisons so that a NaN bound is turned away too, along with empty
    // ranges and sizes.
    if (!(maxX > minX) || !(maxY > minY) || !(width > 0) || !(height > 0))
        return out;
    // Pixels per unit. With 500 to 600 across 100 pixels sx is 1, so a point at 530.4 falls in
    // column 30 and is drawn at x = 30.5.
    const double sx = width / (maxX - minX);
    const double sy = height / (maxY - minY);
    bool gap = true;
    // Each pixel column's lowest and highest, in the order met, so a dense trace costs a few points a
    // column; a sparse one keeps every point.
    long column = LONG_MIN;
    double lo = 0, hi = 0;
    // Writes the open column, if there is one, and closes it: a single point when its amplitudes
    // are equal, else a vertical stroke from lowest to highest. Amplitudes are measured down from
    // maxY, as y grows downwards: with 0 to -100 over 200 pixels, -30 lands at y = 60.
    const auto flush = [&] {
        if (column == LONG_MIN)
            return;
        const double x = double(column) + 0.5;
        out += (gap ? QStringLiteral("M ") : QStringLiteral("L ")) + NumberFormatUtils::shortest(x) +
               QLatin1Char(' ') + NumberFormatUtils::shortest((maxY - lo) * sy) + QLatin1Char(' ');
        if (hi != lo)
            out += QStringLiteral("L ") + NumberFormatUtils::shortest(x) + QLatin1Char(' ') +
                   NumberFormatUtils::shortest((maxY - hi) * sy) + QLatin1Char(' ');
        gap = false;
        column = LONG_MIN;
    };
    for (const auto& p : points) {
        if (!(p.frequency >= minX && p.frequency <= maxX))
            continue;
        if (std::isnan(p.amplitude)) {
            // The column so far is written before the gap is set, so it still joins the line
            // before it; the next point then starts with "M".
            flush();
            gap = true;
            continue;
        }
        const long c = long(std::floor((p.frequency - minX) * sx));
        if (c != column) {
            flush();
            column = c;
            lo = hi = p.amplitude;
        } else {
            lo = std::min(lo, p.amplitude);
            hi = std::max(hi, p.amplitude);
        }
    }
    // The last column is still open when the points run out.
    flush();
    return out;
}

void ReferenceOverlay::viewChanged() {
    const ReferenceTrace* ref = reference();
    QString path;
    SpectrumLineChartHelper* c = chart();
    if (ref && c) {
        const auto x = c->getMinMaxX();
        const auto y = c->getMinMaxY();
        path = tracePath(ref->points, x.min, x.max, y.min, y.max, width(), height());
    }
    // Comes before refreshDeltas(), so a read-out that changes from now on is followed.
    watchDisplays(ref && c);
    const QString name = ref ? ref->name : QString();
    if (path != m_pathText || name != m_name) {
        m_pathText = path;
        m_name = name;
        emit pathChanged();
    }
    refreshDeltas();
}

void ReferenceOverlay::sweepChanged(int) {
    // The read-outs refill after the driver's redraw; their changes bring the deltas.
}

// Works out one caption. A line without a sweep, or one whose difference comes back as NaN, is
// left out; if both are, the bare "Δ ref" remains. Without a reference, a chart or a frequency the
// caption is empty.
QString ReferenceOverlay::deltaText(MeasureDisplay* display) const {
    const ReferenceTrace* ref = reference();
    SpectrumLineChartHelper* c = chart();
    if (!ref || !c || !display || std::isnan(display->frequency()))
        return QString();
    QString parts[2];
    for (int line = 0; line < 2; ++line) {
        const SharedPointList sweep = shownSweep(line);
        if (!sweep)
            continue;
        const int idx = c->getIdxByPosX(display->frequency(), line);
        if (idx < 0 || idx >= int(sweep->size()))
            continue;
        const auto& p = (*sweep)[std::size_t(idx)];
        // Uses the frequency of the sweep's own point, not the read-out's, so both amplitudes
        // belong to the same frequency.
        const double d = ReferenceDelta::delta(p.frequency, p.amplitude, ref->points);
        // The plus starts at half of the last decimal shown: 0.52 gets one, while 0.004 does not,
        // as it is 0.00 to two decimals.
        if (!std::isnan(d))
            parts[line] = (d >= 0.005 ? QStringLiteral("+") : QString()) + NumberFormatUtils::twoDecimals(d);
    }
    if (parts[0].isEmpty() && parts[1].isEmpty())
        return QStringLiteral("\u0394 ref");
    QStringList out{QStringLiteral("\u0394 ref")};
    for (int line = 0; line < 2; ++line) {
        if (!parts[line].isEmpty())
            out << QStringLiteral("%1: %2").arg(line + 1).arg(parts[line]);
    }
    return out.join(QLatin1Char(' '));
}

void ReferenceOverlay::refreshDeltas() {
    SpectrumLineChartHelper* c = chart();
    const QString next[3] = {deltaText(c ? c->measureDisp() : nullptr), deltaText(c ? c->dispA() : nullptr),
                             deltaText(c ? c->dispB() : nullptr)};
    if (next[0] == m_deltas[0] && next[1] == m_deltas[1] && next[2] == m_deltas[2])
        return;
    for (int i = 0; i < 3; ++i)
        m_deltas[i] = next[i];
    emit deltasChanged();
}

// Tries the preferred place, then the places right of each rectangle from the leftmost on, then
// left of each from the rightmost back, and last below them all. A box 80 x 16 preferred at (24,
// 4) with a letter from x 50 to 62 and y 0 to 20 goes to x = 62 + 6 = 68 if the width is at least
// 152. At width 140 that is too far right, and left would be 50 - 6 - 80 = -36, so it goes below,
// to (24, 22).
QPointF ReferenceOverlay::clearSpot(QSizeF box, QPointF preferred, const QList<QRectF>& avoid, double width) {
    constexpr double gap = 6;
    constexpr double edge = 4;
    QList<QRectF> letters;
    for (const QRectF& r : avoid)
        if (!r.isEmpty())
            letters << r;
    // A place is clear when it keeps 4 from both ends of the row and overlaps no rectangle; the
    // 0.01 absorbs rounding.
    const auto clear = [&](QPointF at) {
        const QRectF r(at, box);
        if (r.left() < edge - 0.01 || r.right() > width - edge + 0.01)
            return false;
        return std::none_of(letters.cbegin(), letters.cend(),
                            [&r](const QRectF& l) { return r.intersects(l); });
    };
    if (clear(preferred))
        return preferred;
    std::sort(letters.begin(), letters.end(),
              [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    for (const QRectF& l : std::as_const(letters)) {
        // Never left of the preferred x, even when the rectangle ends well before it.
        const QPointF right(std::max(preferred.x(), l.right() + gap), preferred.y());
        if (clear(right))
            return right;
    }
    for (auto it = letters.crbegin(); it != letters.crend(); ++it) {
        const QPointF left(std::min(preferred.x(), it->left() - gap - box.width()), preferred.y());
        if (clear(left))
            return left;
    }
    // The last resort is not tested with clear(): it lies under the lowest rectangle, but may
    // still reach past the row's end.
    double below = preferred.y();
    for (const QRectF& l : std::as_const(letters))
        below = std::max(below, l.bottom() + 2);
    return {preferred.x(), below};
}

QPointF ReferenceOverlay::titleSpot(double titleWidth, double titleHeight, double plotWidth, QRectF letterA,
                                    QRectF letterB) const {
    return clearSpot({titleWidth, titleHeight}, {24, 4}, {letterA, letterB}, plotWidth);
}
