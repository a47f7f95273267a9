/*
 * Searches a sweep for peaks, moves one of the chart's two markers onto the peak found, and keeps
 * the rows of the peak table for each line. Both search commands run the same search, which
 * records the frequency it found so that the next call passes over it; a fresh start merely
 * empties that record first. Markers are moved by way of the chart's highlight box, while signals
 * from the chart and its marker lines tell which marker was placed last. A flag keeps the finder's
 * own moves from being taken for a user's.
 */
#include "PeakFinder.h"

#include "model/SpectrumModel.h"
#include "utils/NumberFormatUtils.h"
#include "utils/measure/PeakSearch.h"

#include <QVariantMap>
#include <cmath>

PeakFinder::PeakFinder(QQuickItem* parent) : MeasureOverlayBase(parent) {
    // Changing the chart drops the old chart's connections to this object, so the marker watch is
    // rebuilt each time.
    connect(this, &MeasureOverlayBase::chartChanged, this, &PeakFinder::watchMarkers);
}

void PeakFinder::setTableOpen(bool open) {
    if (m_tableOpen == open)
        return;
    m_tableOpen = open;
    emit tableOpenChanged();
    // Opening fills the rows from the current sweeps; closing empties them, because refreshRows
    // reads no sweep for a closed table.
    viewChanged();
}

void PeakFinder::setStatus(const QString& status) {
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void PeakFinder::watchMarkers() {
    for (const auto& c : std::as_const(m_markerWatch))
        disconnect(c);
    m_markerWatch.clear();
    SpectrumLineChartHelper* c = chart();
    if (!c)
        return;
    // The present state is the baseline: a marker already visible when the watch begins does not
    // count as newly shown.
    m_shownA = c->showLineA();
    m_shownB = c->showLineB();
    // A marker button press announces itself, then moves its line: the line that moves next (or the
    // marker first shown) is the one placed last. A width change moves both lines without a press.
    m_markerWatch << connect(c, &SpectrumLineChartHelper::markersChanged, this, [this] {
        SpectrumLineChartHelper* ch = chart();
        if (!ch || m_moving)
            return;
        if (ch->showLineA() && !m_shownA)
            m_selected = 0, emit selectedMarkerChanged();
        else if (ch->showLineB() && !m_shownB)
            m_selected = 1, emit selectedMarkerChanged();
        m_shownA = ch->showLineA();
        m_shownB = ch->showLineB();
        // Armed by a press and spent by the first line that moves. With both markers shown and A
        // selected, a press that moves B sets this to 1, B's new x selects 1 and clears it, and a
        // later move from a width change finds 0 and is ignored.
        m_pendingMarkerMove = 1;
    });
    // The marker lines may be other items now, so the whole watch is rebuilt, this connection
    // included.
    m_markerWatch << connect(c, &SpectrumLineChartHelper::partsChanged, this, &PeakFinder::watchMarkers);
    for (int marker = 0; marker < 2; ++marker) {
        QQuickItem* line = marker == 0 ? c->lineA() : c->lineB();
        if (!line)
            continue;
        m_markerWatch << connect(line, &QQuickItem::xChanged, this, [this, marker] {
            if (!m_pendingMarkerMove || m_moving)
                return;
            m_pendingMarkerMove = 0;
            if (m_selected != marker) {
                m_selected = marker;
                emit selectedMarkerChanged();
            }
        });
    }
}

bool PeakFinder::peak() {
    m_visited.clear();
    return search();
}

// The visited list is kept. While it is empty, this finds the same peak as peak() would.
bool PeakFinder::nextPeak() {
    return search();
}

bool PeakFinder::search() {
    // Line 1's sweep, line 2's while line 1 is off.
    SharedPointList sweep = shownSweep(0);
    if (!sweep || sweep->empty())
        sweep = shownSweep(1);
    const QString marker = m_selected == 1 ? QStringLiteral("B") : QStringLiteral("A");
    if (!sweep || sweep->empty()) {
        setStatus(QStringLiteral("No sweep to search"));
        return false;
    }
    const auto range = viewRange();
    const auto found = PeakSearch::next(*sweep, range.min, range.max, m_visited);
    if (!found) {
        // With nothing visited the view holds no peak at all; otherwise those it holds have been
        // used up. The visited list stays, so calling again gives the same answer until the sweep
        // or view changes or peak() is called.
        setStatus(m_visited.empty() ? QStringLiteral("No peak in view") : QStringLiteral("No further peak"));
        return false;
    }
    m_visited.push_back(found->frequency);
    moveSelectedMarker(found->frequency);
    setStatus(QStringLiteral("Marker %1: peak at %2 MHz, %3")
                  .arg(marker, NumberFormatUtils::twoDecimals(found->frequency),
                       NumberFormatUtils::twoDecimals(found->amplitude)));
    return true;
}

void PeakFinder::moveSelectedMarker(double frequency) {
    SpectrumLineChartHelper* c = chart();
    if (!c || !c->highlightBox() || !c->chart())
        return;
    // The chart places a marker where the highlight stands: stand it on the peak for the press and
    // back where it was, without a read-out of its own (the main read-out keeps its values).
    const auto range = c->getMinMaxX();
    const double w = c->plotWidth();
    // Written as negated comparisons so that a NaN also returns here, before any division.
    if (!(range.max > range.min) || !(w > 0))
        return;
    // With a range of 500 to 700 and a width of 1000, a peak at 603.25 gives 103.25 / 200 * 1000 =
    // 516.25. The loop below then nudges x up by the smallest possible steps, eight at most, if
    // rounding left it short.
    double x = (frequency - range.min) / (range.max - range.min) * w;
    // The read-out shows the point at or below the position's frequency: never fall just short of it.
    for (int i = 0; i < 8 && c->getPosXByLocationX(x) < frequency; ++i)
        x = std::nextafter(x, INFINITY);
    QQuickItem* box = c->highlightBox();
    const double before = box->x();
    // Set before the box moves and cleared after it is back, so the marker handlers ignore all
    // signals raised in between.
    m_moving = true;
    box->setX(x);
    if (m_selected == 1)
        c->setBtnBPosition();
    else
        c->setBtnAPosition();
    box->setX(before);
    m_moving = false;
    // The handler that normally records these was held off during the move. Without this, the next
    // markersChanged would take a marker shown here for a newly shown one.
    m_shownA = c->showLineA();
    m_shownB = c->showLineB();
}

void PeakFinder::refreshRows(int lineIdx) {
    QVariantList rows;
    const SharedPointList sweep = m_tableOpen ? shownSweep(lineIdx) : nullptr;
    if (sweep) {
        const auto range = viewRange();
        for (const auto& p : PeakSearch::table(*sweep, range.min, range.max))
            rows.append(
                QVariantMap{{QStringLiteral("frequency"), NumberFormatUtils::twoDecimals(p.frequency)},
                            {QStringLiteral("amplitude"), NumberFormatUtils::twoDecimals(p.amplitude)}});
    }
    // Rows are compared as formatted texts, so a sweep whose peaks read the same to two decimals
    // does not signal the table.
    if (rows == m_rows[lineIdx])
        return;
    m_rows[lineIdx] = rows;
    emit rowsChanged();
}

void PeakFinder::sweepChanged(int lineIdx) {
    // A closed table with no rows has nothing to update, which spares a sweep's arrival any work
    // here.
    if (m_tableOpen || !m_rows[lineIdx == 1 ? 1 : 0].isEmpty())
        refreshRows(lineIdx == 1 ? 1 : 0);
}

void PeakFinder::viewChanged() {
    refreshRows(0);
    refreshRows(1);
}

QString PeakFinder::tableCsv() const {
    QString out = QStringLiteral("Line,Peak,Frequency (MHz),Amplitude\n");
    for (int line = 0; line < 2; ++line) {
        int n = 0;
        for (const QVariant& v : m_rows[line]) {
            const QVariantMap r = v.toMap();
            out += QStringLiteral("%1,%2,%3,%4\n")
                       .arg(line + 1)
                       .arg(++n)
                       .arg(r.value("frequency").toString(), r.value("amplitude").toString());
        }
    }
    return out;
}
