/*
 * Measures the level of each channel in view for up to two chart lines and turns the results into
 * the lists, tilt texts and verdict that the look reads. Data flows one way: measureLine() stores
 * a line's levels in m_levels and m_lineOn, then publish() joins them with the limits and the
 * shown reference, places the texts and announces a change. Because publish() works from the
 * stored levels, a change of sweep, of view or of what measuring() returns has to pass through
 * measureLine() first. Changes that touch only texts, placement or the reference call publish()
 * alone.
 */
#include "ChannelLevelOverlay.h"

#include "model/LevelLimits.h"
#include "model/ReferenceStore.h"
#include "model/SpectrumModel.h"
#include "utils/measure/LabelPlacement.h"
#include "utils/measure/LimitsVerdict.h"
#include "utils/measure/MeasureFormat.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QVariantMap>

ChannelLevelOverlay::ChannelLevelOverlay(QQuickItem* parent) : MeasureOverlayBase(parent) {
    connect(this, &MeasureOverlayBase::chartChanged, this, &ChannelLevelOverlay::watchStores);
    // The texts stay inside the plot's height.
    connect(this, &QQuickItem::heightChanged, this, &ChannelLevelOverlay::publish);
}

void ChannelLevelOverlay::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
    // Switching can change what measuring() returns, so both lines are measured again. Turned off
    // with no limits set, the stored levels become empty and the published lists follow.
    viewChanged();
}

void ChannelLevelOverlay::setUnit(const QString& unit) {
    if (m_unit == unit)
        return;
    m_unit = unit;
    emit unitChanged();
    publish();
}

void ChannelLevelOverlay::setFontSize(int size) {
    if (m_fontSize == size)
        return;
    m_fontSize = size;
    emit fontSizeChanged();
    publish();
}

void ChannelLevelOverlay::setKeepClearOf(const QVariantList& items) {
    if (m_keepClearOf == items)
        return;
    m_keepClearOf = items;
    watchLayers();
    emit keepClearOfChanged();
    publish();
}

void ChannelLevelOverlay::watchLayers() {
    // Without dropping the old connections first, an item named in two successive lists would call
    // publish() twice for each move.
    for (const auto& c : std::as_const(m_layerWatch))
        disconnect(c);
    m_layerWatch.clear();
    // A layer moves with its own geometry and with that of the items it sits in (a marker's letter
    // rides on its line), up to the plot this overlay covers.
    QQuickItem* plot = parentItem();
    for (const QVariant& v : std::as_const(m_keepClearOf)) {
        // A value that is no QQuickItem casts to null and is skipped. The climb ends at the plot,
        // or at the topmost item when the layer does not sit inside the plot.
        for (auto* item = qobject_cast<QQuickItem*>(v.value<QObject*>()); item && item != plot;
             item = item->parentItem()) {
            for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                                &QQuickItem::heightChanged, &QQuickItem::visibleChanged})
                m_layerWatch << connect(item, signal, this, &ChannelLevelOverlay::publish);
        }
    }
}

// Treats the texts of one band as a single column, asks LabelPlacement for a height per column and
// writes the answers back into the bands' maps.
void ChannelLevelOverlay::placeLabels(QVariantList& bands) const {
    if (bands.isEmpty())
        return;
    QFont font = QGuiApplication::font();
    // QFont accepts only pixel sizes above zero, hence the floor of 1.
    font.setPixelSize(std::max(1, m_fontSize));
    const QFontMetricsF metrics(font);
    std::vector<LabelPlacement::Band> labelBands;
    labelBands.reserve(std::size_t(bands.size()));
    for (const QVariant& v : std::as_const(bands)) {
        const QVariantMap b = v.toMap();
        LabelPlacement::Band slot{b.value(QStringLiteral("x")).toDouble(),
                                  b.value(QStringLiteral("width")).toDouble(), 0, 0};
        for (const char* key : {"levelA", "levelB"}) {
            const QString text = b.value(QLatin1String(key)).toString();
            if (text.isEmpty())
                continue;
            // A pixel to spare for rounding in the text's own layout.
            slot.textWidth = std::max(slot.textWidth, std::ceil(metrics.horizontalAdvance(text)) + 1);
            // The two texts stand one above the other, so heights add up while the width is that
            // of the wider one: a font height of 13.2 counts as 14 per text, 28 for both.
            slot.textHeight += std::ceil(metrics.height());
        }
        labelBands.push_back(slot);
    }
    std::vector<QRectF> layers;
    for (const QVariant& v : m_keepClearOf) {
        auto* item = qobject_cast<QQuickItem*>(v.value<QObject*>());
        // Hidden or empty layers block nothing. The others are mapped into this overlay's
        // coordinates, the same ones the bands use.
        if (item && item->isVisible() && item->width() > 0 && item->height() > 0)
            layers.push_back(item->mapRectToItem(this, QRectF(0, 0, item->width(), item->height())));
    }
    // Keeps 4 pixels free at the top and bottom, so a height of 300 leaves 4 to 296. The loop
    // below reads the result by band index, so it relies on one entry per band in the same order.
    const auto places = LabelPlacement::place(labelBands, 4, height() - 4, layers);
    for (qsizetype i = 0; i < bands.size(); ++i) {
        QVariantMap b = bands[i].toMap();
        const auto& y = places[std::size_t(i)];
        b.insert(QStringLiteral("labelShown"), y.has_value());
        b.insert(QStringLiteral("labelY"), y.value_or(0));
        // toMap() gave a copy, so the changed map has to be put back into the list.
        bands[i] = b;
    }
}

void ChannelLevelOverlay::watchStores() {
    for (const auto& c : std::as_const(m_storeWatch))
        disconnect(c);
    m_storeWatch.clear();
    SpectrumModel* m = model();
    if (!m)
        return;
    // Limits can switch measuring on or off, so the lines must be measured again. A new reference
    // needs only publish(), which works out the reference's levels on each run.
    m_storeWatch << connect(m->levelLimits(), &LevelLimits::limitsChanged, this,
                            &ChannelLevelOverlay::viewChanged);
    m_storeWatch << connect(m->references(), &ReferenceStore::shownChanged, this,
                            &ChannelLevelOverlay::publish);
}

// Limits alone keep the measuring going while the overlay is inactive, since the outlines and the
// verdict need the levels.
bool ChannelLevelOverlay::measuring() const {
    SpectrumModel* m = model();
    return m && (m_active || m->levelLimits()->active());
}

void ChannelLevelOverlay::measureLine(int lineIdx) {
    const SharedPointList sweep = shownSweep(lineIdx);
    const auto range = viewRange();
    // Records that the line is shown even when nothing is measured. The levels are emptied when
    // measuring is off, so no old figures remain for publish().
    m_lineOn[std::size_t(lineIdx)] = sweep != nullptr;
    m_levels[std::size_t(lineIdx)] = sweep && measuring()
                                         ? ChannelLevels::levelsInView(*sweep, range.min, range.max)
                                         : std::vector<ChannelLevels::Level>{};
}

void ChannelLevelOverlay::sweepChanged(int lineIdx) {
    // Skipping is right only once nothing is left on show. With measuring off but old bands or a
    // verdict still published, one more pass clears them.
    if (!measuring() && m_bands.isEmpty() && m_verdict.isEmpty())
        return;
    measureLine(lineIdx == 1 ? 1 : 0);
    publish();
}

void ChannelLevelOverlay::viewChanged() {
    measureLine(0);
    measureLine(1);
    publish();
}

// Rebuilds all results from the stored levels and emits one signal if any of them differs from
// what was last published. Without a model it uses default limits and no reference.
void ChannelLevelOverlay::publish() {
    SpectrumModel* m = model();
    const LimitsVerdict::Limits limits = m ? m->levelLimits()->limits() : LimitsVerdict::Limits{};
    const ReferenceTrace* reference = m ? m->references()->shown() : nullptr;
    const auto range = viewRange();
    // The reference is measured over the same range as the lines, which lets the loop below pair
    // channels by index.
    const std::vector<ChannelLevels::Level> refLevels =
        reference && measuring() ? ChannelLevels::levelsInView(reference->points, range.min, range.max)
                                 : std::vector<ChannelLevels::Level>{};

    QVariantList bands, rows;
    QStringList tilts;
    std::vector<LimitsVerdict::Line> lines;
    // Both lines' channels are the same (the view's); a line that is off has none.
    const std::vector<ChannelLevels::Level>& any = !m_levels[0].empty() ? m_levels[0] : m_levels[1];
    for (std::size_t c = 0; c < any.size(); ++c) {
        const ChannelLevels::Level& channel = any[c];
        QString level[2], delta[2];
        bool outlined = false;
        for (std::size_t line = 0; line < 2; ++line) {
            if (c >= m_levels[line].size())
                continue;
            const ChannelLevels::Level& l = m_levels[line][c];
            level[line] = MeasureFormat::oneDecimal(l.level);
            const auto check = LimitsVerdict::check(l, limits);
            outlined =
                outlined || check == LimitsVerdict::Check::Below || check == LimitsVerdict::Check::Above;
            // Both levels must exist before tenths() is dereferenced. Subtracting whole tenths
            // makes the difference agree with figures of one decimal: 123 and 101 tenths give 2.2.
            if (c < refLevels.size() && refLevels[c].hasLevel() && l.hasLevel())
                delta[line] = MeasureFormat::signedOneDecimal(
                    double(*MeasureFormat::tenths(l.level) - *MeasureFormat::tenths(refLevels[c].level)) /
                    10);
        }
        // Cuts the band to the plot: edges at -20 and 60 pixels give a band from 0 that is 60
        // wide.
        const double x0 = std::max(0.0, xOf(channel.lowEdge));
        const double x1 = std::min(width(), xOf(channel.highEdge));
        // While inactive the level texts are left blank, so a band carries only its outline; the
        // rows below keep their texts. startsAtEdge is false for a channel the left side of the
        // view cuts, such as 576 to 582 in a view from 579.
        bands.append(QVariantMap{{QStringLiteral("x"), x0},
                                 {QStringLiteral("width"), std::max(0.0, x1 - x0)},
                                 {QStringLiteral("levelA"), m_active ? level[0] : QString()},
                                 {QStringLiteral("levelB"), m_active ? level[1] : QString()},
                                 {QStringLiteral("outlined"), outlined},
                                 {QStringLiteral("startsAtEdge"), channel.lowEdge >= range.min}});
        rows.append(QVariantMap{
            {QStringLiteral("name"), ChannelLevels::channelName(channel.lowEdge, channel.highEdge)},
            {QStringLiteral("low"), channel.lowEdge},
            {QStringLiteral("high"), channel.highEdge},
            {QStringLiteral("levelA"), level[0]},
            {QStringLiteral("levelB"), level[1]},
            {QStringLiteral("deltaA"), delta[0]},
            {QStringLiteral("deltaB"), delta[1]}});
    }
    for (std::size_t line = 0; line < 2; ++line) {
        if (!m_lineOn[line] || m_levels[line].empty())
            continue;
        LimitsVerdict::Line measured{int(line) + 1, m_levels[line], ChannelLevels::tilt(m_levels[line])};
        // The tilt text is taken before `measured` is moved into `lines` below.
        const QString tilt = ChannelLevels::tiltText(measured.lineNumber, measured.tilt);
        if (!tilt.isEmpty())
            tilts << tilt;
        lines.push_back(std::move(measured));
    }
    // Must come before the comparison: it adds labelShown and labelY to the maps, and without them
    // fresh bands would never equal the stored ones.
    placeLabels(bands);
    const QString verdict = LimitsVerdict::verdict(lines, limits, m_unit);
    const bool hasReference = reference != nullptr;
    if (bands == m_bands && rows == m_rows && tilts == m_tilts && verdict == m_verdict &&
        hasReference == m_hasReference)
        return;
    // All results are stored before the signal, so a handler reading several of them sees one
    // consistent set.
    m_bands = bands;
    m_rows = rows;
    m_tilts = tilts;
    m_verdict = verdict;
    m_hasReference = hasReference;
    emit measuresChanged();
}

QString ChannelLevelOverlay::tableCsv() const {
    QString out = QStringLiteral("Channel low (MHz),Channel high (MHz),Line 1 level,Line 2 level");
    if (m_hasReference)
        out += QStringLiteral(",Line 1 \u0394 ref,Line 2 \u0394 ref");
    out += QLatin1Char('\n');
    for (const QVariant& v : m_rows) {
        const QVariantMap r = v.toMap();
        // Ten significant digits keep fractional edges, while 576 is written plainly as 576. A
        // line that is off leaves its cell empty, so the columns stay aligned with the header.
        QStringList cells{QString::number(r.value("low").toDouble(), 'g', 10),
                          QString::number(r.value("high").toDouble(), 'g', 10), r.value("levelA").toString(),
                          r.value("levelB").toString()};
        if (m_hasReference)
            cells << r.value("deltaA").toString() << r.value("deltaB").toString();
        out += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out;
}
