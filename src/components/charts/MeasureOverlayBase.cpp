/*
 * Keeps a set of signal connections in step with a chart and the model behind it, and turns their
 * signals into two calls that a subclass answers: one for a line's new sweep, one for whatever
 * alters the view. Setting a chart, or the chart getting another model, rebuilds the model's
 * connections first and then asks for a refresh. The reading methods go through the chart at each
 * call, so without a chart they give null, an empty range or 0.
 */
#include "MeasureOverlayBase.h"

#include "model/SpectrumModel.h"

MeasureOverlayBase::MeasureOverlayBase(QQuickItem* parent) : QQuickItem(parent) {}

void MeasureOverlayBase::setChart(SpectrumLineChartHelper* chart) {
    if (m_chart == chart)
        return;
    // This drops every connection from the old chart to this object, those a subclass made
    // included, so a subclass has to connect again on chartChanged.
    if (m_chart)
        disconnect(m_chart, nullptr, this, nullptr);
    m_chart = chart;
    if (chart) {
        connect(chart, &BasicLineChartHelper::appModelChanged, this, [this] {
            watchModel();
            viewChanged();
        });
        // The driver's series arrive after the model's list: a series set for a line whose list
        // did not change (a scale redraw) changes nothing here.
    }
    watchModel();
    emit chartChanged();
    viewChanged();
}

SpectrumModel* MeasureOverlayBase::model() const {
    return m_chart ? m_chart->appModel() : nullptr;
}

SharedPointList MeasureOverlayBase::shownSweep(int lineIdx) const {
    SpectrumModel* m = model();
    if (!m)
        return nullptr;
    ModemOptionsVO* option = m->modemOption(lineIdx);
    if (!option || !option->isTurnOn())
        return nullptr;
    return m->lineDP(lineIdx);
}

BasicLineChartHelper::Range MeasureOverlayBase::viewRange() const {
    return m_chart ? m_chart->getMinMaxX() : BasicLineChartHelper::Range{0, 0};
}

double MeasureOverlayBase::xOf(double frequency) const {
    const auto range = viewRange();
    // An empty or reversed range would divide by zero or mirror the positions, so such a range
    // puts every frequency at 0.
    if (!(range.max > range.min))
        return 0;
    // With a range of 500 to 700 and a width of 800, 550 lands at 50 / 200 * 800 = 200. Nothing is
    // clamped: a frequency outside the range gives a position outside the item.
    return (frequency - range.min) / (range.max - range.min) * width();
}

void MeasureOverlayBase::watchModel() {
    for (const auto& c : std::as_const(m_modelWatch))
        disconnect(c);
    m_modelWatch.clear();
    SpectrumModel* m = model();
    if (!m)
        return;
    m_modelWatch << connect(m, &RFModelCommon::centerFrequencyChanged, this,
                            &MeasureOverlayBase::viewChanged);
    m_modelWatch << connect(m, &RFModelCommon::hUnitChanged, this, &MeasureOverlayBase::viewChanged);
    m_modelWatch << connect(m, &RFModelCommon::lineDPListChanged, this,
                            [this](int lineIdx) { sweepChanged(lineIdx); });
    // Fresh line options (a new home screen) are watched in place of the replaced ones.
    for (auto changed : {&RFModelCommon::modemAOptionChanged, &RFModelCommon::modemBOptionChanged})
        m_modelWatch << connect(
            m, changed, this,
            [this] {
                // The option objects were replaced, so their switch signals must be connected
                // anew. This also drops and remakes the connection that brought the call here.
                watchModel();
                viewChanged();
            },
            Qt::QueuedConnection);
    for (ModemOptionsVO* option : {m->modemAOption(), m->modemBOption()}) {
        if (option)
            m_modelWatch << connect(option, &ModemOptionsVO::isTurnOnChanged, this,
                                    &MeasureOverlayBase::viewChanged);
    }
}

void MeasureOverlayBase::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Positions across the item depend on its width alone, so a change of height asks for no
    // refresh.
    if (newGeometry.width() != oldGeometry.width())
        viewChanged();
}
