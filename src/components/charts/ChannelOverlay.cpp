/*
 * Divides the visible frequency axis into channels of equal width and tints each by the worst
 * alert level among the points of the lines shown. All updates end in refreshBands(), which
 * gathers the sweeps, has channelTints() reduce them to one rank per channel and bandsInView()
 * turn those into pixel bands, then publishes the list if it changed. setChart() and watchModel()
 * keep the connections that lead there, and these must be renewed whenever the chart, its model or
 * the model's line options are replaced.
 */
#include "ChannelOverlay.h"

#include "AlertLevelCircle.h"
#include "model/SpectrumModel.h"

#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <map>

ChannelOverlay::ChannelOverlay(QQuickItem* parent) : QQuickItem(parent) {}

ChannelOverlay::Rank ChannelOverlay::rankOf(const QString& alertLevel) {
    if (alertLevel == QLatin1String("ALERT"))
        return Alert;
    if (alertLevel == QLatin1String("WARNING"))
        return Warning;
    if (alertLevel == QLatin1String("OK"))
        return Ok;
    // The match is exact and case-sensitive; any other text, an empty one included, counts as
    // Unknown. That differs from NoPoints, which stands for a channel without a single point.
    return Unknown;
}

QString ChannelOverlay::levelOf(Rank rank) {
    switch (rank) {
    case Alert:
        return QStringLiteral("ALERT");
    case Warning:
        return QStringLiteral("WARNING");
    case Ok:
        return QStringLiteral("OK");
    case Unknown:
        return QStringLiteral("N_A");
    // NoPoints falls through to the empty string, so a band without points carries no level name.
    case NoPoints:
        break;
    }
    return QString();
}

QColor ChannelOverlay::colorFor(Rank rank) {
    if (rank == NoPoints)
        return QColor(Qt::transparent);
    // The same colours as the alert dots.
    return AlertLevelCircle::colorFor(levelOf(rank));
}

QVariantList ChannelOverlay::legend() {
    QVariantList out;
    // NoPoints has no entry, as it is drawn transparent. Colours come from colorFor(), so the
    // legend and the bands agree.
    const std::pair<Rank, const char*> entries[] = {
        {Alert, "Alert"}, {Warning, "Warning"}, {Ok, "OK"}, {Unknown, "No level"}};
    for (const auto& [rank, label] : entries)
        out.append(QVariantMap{{QStringLiteral("color"), colorFor(rank)},
                               {QStringLiteral("label"), QString::fromLatin1(label)}});
    return out;
}

int ChannelOverlay::channelOf(double frequency) {
    // The negated comparison also turns away NaN, for which every ordering test is false.
    if (!(frequency >= kFirstEdge) || !std::isfinite(frequency))
        return -1;
    // A channel includes its lower edge but not its upper: 2.5 widths above the first edge gives
    // 2, and exactly 3 widths gives 3.
    const double k = std::floor((frequency - kFirstEdge) / kChannelWidth);
    // The bound comes before the cast because converting a double beyond the range of int is
    // undefined.
    return k > 1e6 ? -1 : int(k);
}

std::vector<ChannelOverlay::ChannelTint>
ChannelOverlay::channelTints(const std::vector<const PointList*>& sweeps) {
    // The map's ascending keys give the order that bandsInView() needs for its single pass over
    // the tints.
    std::map<int, Rank> worst;
    for (const PointList* sweep : sweeps) {
        if (!sweep)
            continue;
        for (const auto& p : *sweep) {
            const int k = channelOf(p.frequency);
            if (k < 0)
                continue;
            const Rank r = rankOf(p.alertLevel);
            // The first point of a channel sets its rank and later ones can only raise it. This
            // relies on the Rank values growing with severity.
            auto [it, inserted] = worst.try_emplace(k, r);
            if (!inserted && r > it->second)
                it->second = r;
        }
    }
    std::vector<ChannelTint> out;
    out.reserve(worst.size());
    for (const auto& [k, r] : worst)
        out.push_back({k, r});
    return out;
}

std::vector<ChannelOverlay::Band> ChannelOverlay::bandsInView(const std::vector<ChannelTint>& tints,
                                                              double minX, double maxX, double width) {
    std::vector<Band> out;
    // Written as negations so that NaN fails too; an empty range would otherwise divide by zero
    // below.
    if (!(maxX > minX) || !(width > 0) || !std::isfinite(minX) || !std::isfinite(maxX))
        return out;
    const double scale = width / (maxX - minX);
    // No channel lies below the first edge, so counting starts at 0. For a view entirely below it,
    // `last` is negative and the loop does not run.
    const int first = std::max(0, int(std::floor((minX - kFirstEdge) / kChannelWidth)));
    const int last = int(std::floor((maxX - kFirstEdge) / kChannelWidth));
    auto tint = tints.begin();
    for (int k = first; k <= last; ++k) {
        const double low = kFirstEdge + kChannelWidth * k;
        const double high = low + kChannelWidth;
        // With channels 60 pixels wide and a view starting halfway into one, its low edge falls at
        // -30 and is cut to 0, leaving a band of 30 with startsAtEdge false.
        const double x0 = std::max(0.0, (low - minX) * scale);
        const double x1 = std::min(width, (high - minX) * scale);
        // Drops the channel that merely begins at maxX, which `last` includes when maxX lies
        // exactly on an edge.
        if (x1 <= x0)
            continue;
        // Tints and channels both ascend, so the iterator never has to go back. A channel without
        // a tint still gets a band, with rank NoPoints.
        while (tint != tints.end() && tint->channel < k)
            ++tint;
        const Rank rank = (tint != tints.end() && tint->channel == k) ? tint->rank : NoPoints;
        out.push_back({x0, x1 - x0, low, rank, low >= minX});
    }
    return out;
}

void ChannelOverlay::setChart(BasicLineChartHelper* chart) {
    if (m_chart == chart)
        return;
    // Cuts every connection from the old chart to this item. Those to its model are held
    // separately and are dropped by watchModel().
    if (m_chart)
        disconnect(m_chart, nullptr, this, nullptr);
    m_chart = chart;
    if (chart) {
        connect(chart, &BasicLineChartHelper::seriesChanged, this, &ChannelOverlay::refreshBands);
        connect(chart, &BasicLineChartHelper::appModelChanged, this, [this] {
            watchModel();
            refreshBands();
        });
    }
    // Also runs for a null chart: the old model's connections go, and refreshBands() then
    // publishes an empty list.
    watchModel();
    emit chartChanged();
    refreshBands();
}

void ChannelOverlay::watchModel() {
    for (const auto& c : std::as_const(m_modelWatch))
        disconnect(c);
    m_modelWatch.clear();
    SpectrumModel* model = m_chart ? m_chart->appModel() : nullptr;
    if (!model)
        return;
    m_modelWatch << connect(model, &RFModelCommon::centerFrequencyChanged, this,
                            &ChannelOverlay::refreshBands);
    m_modelWatch << connect(model, &RFModelCommon::hUnitChanged, this, &ChannelOverlay::refreshBands);
    m_modelWatch << connect(model, &RFModelCommon::lineDPListChanged, this, &ChannelOverlay::refreshBands);
    // Fresh line options (a new home screen) are watched in place of the replaced ones.
    for (auto changed : {&RFModelCommon::modemAOptionChanged, &RFModelCommon::modemBOptionChanged})
        m_modelWatch << connect(
            model, changed, this,
            [this] {
                // Queued, so this runs after the model has finished emitting; watchModel()
                // disconnects the very connection that led here.
                watchModel();
                refreshBands();
            },
            Qt::QueuedConnection);
    for (ModemOptionsVO* option : {model->modemAOption(), model->modemBOption()}) {
        if (option)
            m_modelWatch << connect(option, &ModemOptionsVO::isTurnOnChanged, this,
                                    &ChannelOverlay::refreshBands);
    }
}

void ChannelOverlay::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only the width enters the bands' calculation, so a change in height alone needs no work.
    if (newGeometry.width() != oldGeometry.width())
        refreshBands();
}

void ChannelOverlay::refreshBands() {
    std::vector<Band> bands;
    if (m_chart) {
        SpectrumModel* model = m_chart->appModel();
        std::vector<const PointList*> sweeps;
        for (LineSeries* s : m_chart->series()) {
            if (!s || !s->dataProvider())
                continue;
            // Only the lines shown: a switched-off line keeps no say in the tint.
            ModemOptionsVO* option = !model              ? nullptr
                                     : s->lineIdx() == 1 ? model->modemBOption()
                                                         : model->modemAOption();
            // A line without a model or option counts as shown.
            if (option && !option->isTurnOn())
                continue;
            // These plain pointers are used only within this call; the series must hold their data
            // until channelTints() returns.
            sweeps.push_back(s->dataProvider().get());
        }
        const auto range = m_chart->getMinMaxX();
        bands = bandsInView(channelTints(sweeps), range.min, range.max, width());
    }
    QVariantList next;
    next.reserve(qsizetype(bands.size()));
    for (const Band& b : bands) {
        next.append(QVariantMap{{QStringLiteral("x"), b.x},
                                {QStringLiteral("width"), b.width},
                                {QStringLiteral("lowEdge"), b.lowEdge},
                                {QStringLiteral("level"), levelOf(b.rank)},
                                {QStringLiteral("tinted"), b.rank != NoPoints},
                                {QStringLiteral("startsAtEdge"), b.startsAtEdge},
                                {QStringLiteral("color"), colorFor(b.rank)}});
    }
    // A new sweep often leaves every tint as it was; comparing first spares the look a needless
    // rebuild.
    if (next == m_bands)
        return;
    m_bands = next;
    emit bandsChanged();
}
