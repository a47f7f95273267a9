#pragma once

#include "SpectrumLineChartHelper.h"

#include <QPointer>
#include <QQuickItem>
#include <qqmlregistration.h>

class SpectrumModel;

// What the measuring overlays over the plot area share: they follow the chart's model by themselves,
// the way ChannelOverlay does: a line's new trace list (`sweepChanged`, right when the model holds
// it), the scale, the lines switched on or off and fresh line options (`viewChanged`), and the
// overlay's own width. Not drawn itself.
class MeasureOverlayBase : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(MeasureOverlay)
    QML_UNCREATABLE("The base of the measuring overlays")
    Q_PROPERTY(SpectrumLineChartHelper* chart READ chart WRITE setChart NOTIFY chartChanged FINAL)

public:
    explicit MeasureOverlayBase(QQuickItem* parent = nullptr);

    SpectrumLineChartHelper* chart() const { return m_chart; }
    void setChart(SpectrumLineChartHelper* chart);

    SpectrumModel* model() const;
    // The line's current trace while the line is on; null otherwise.
    SharedPointList shownSweep(int lineIdx) const;
    BasicLineChartHelper::Range viewRange() const;
    // Where a frequency lies across this item's width.
    double xOf(double frequency) const;

signals:
    void chartChanged();

protected:
    virtual void sweepChanged(int lineIdx) = 0;
    virtual void viewChanged() = 0;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void watchModel();

    QPointer<SpectrumLineChartHelper> m_chart;
    QList<QMetaObject::Connection> m_modelWatch;
};
