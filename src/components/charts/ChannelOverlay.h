#pragma once

#include "BasicLineChartHelper.h"
#include "FrequencyLineChartPointVO.h"
#include "vo/ChannelVO.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <vector>

// The 6 MHz channel grid over the plot area (edges at 54 + 6k MHz), each channel's band tinted by the
// worst alert level among the points of the lines shown (ALERT over WARNING over OK; any other level
// only where nothing better is known, in grey). A channel without points shows its edges only.
//
// It is a layer of its own above the plot area, not a child of the chart's grid: the chart's redraw
// removes every child of the grid. It follows the chart's series, its scale and its own width; the look
// (ChannelOverlay.qml) draws `bands`.
class ChannelOverlay : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(ChannelOverlayBase)
    Q_PROPERTY(BasicLineChartHelper* chart READ chart WRITE setChart NOTIFY chartChanged FINAL)
    Q_PROPERTY(QVariantList bands READ bands NOTIFY bandsChanged FINAL)
    // What the tints mean, for the legend: {color, label}, worst first, grey last.
    Q_PROPERTY(QVariantList legend READ legend CONSTANT FINAL)

public:
    static constexpr double kFirstEdge = ChannelVO::FIRST_LOWER_EDGE;
    static constexpr double kChannelWidth = ChannelVO::BANDWIDTH;

    enum Rank { NoPoints = -1, Unknown = 0, Ok = 1, Warning = 2, Alert = 3 };

    // One channel that holds points: its edges and the worst level found.
    struct ChannelTint {
        int channel; // k of the lower edge 54 + 6k
        Rank rank;
        bool operator==(const ChannelTint&) const = default;
    };
    // One channel in view, in plot coordinates.
    struct Band {
        double x;
        double width;
        double lowEdge;
        Rank rank;
        bool startsAtEdge; // false where the view cuts the channel on the left
    };

    explicit ChannelOverlay(QQuickItem* parent = nullptr);

    static Rank rankOf(const QString& alertLevel);
    // The level text of a rank ("" for a channel without points).
    static QString levelOf(Rank rank);
    static QColor colorFor(Rank rank);
    static QVariantList legend();
    // The channel of a frequency (half-open: an edge belongs to the channel above it); -1 below 54 or NaN.
    static int channelOf(double frequency);
    // The tinted channels of the given sweeps, ascending.
    static std::vector<ChannelTint> channelTints(const std::vector<const PointList*>& sweeps);
    // Every channel overlapping [minX, maxX], mapped onto a plot `width` wide and clipped to it.
    static std::vector<Band> bandsInView(const std::vector<ChannelTint>& tints, double minX, double maxX,
                                         double width);

    BasicLineChartHelper* chart() const { return m_chart; }
    void setChart(BasicLineChartHelper* chart);
    QVariantList bands() const { return m_bands; }

    // Recomputes the bands from the chart's current series and scale.
    Q_INVOKABLE void refreshBands();

signals:
    void chartChanged();
    void bandsChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void watchModel();

    QPointer<BasicLineChartHelper> m_chart;
    QList<QMetaObject::Connection> m_modelWatch;
    QVariantList m_bands;
};
