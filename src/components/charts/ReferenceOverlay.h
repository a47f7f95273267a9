#pragma once

#include "MeasureOverlayBase.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

class MeasureDisplay;
struct ReferenceTrace;

// The reference shown over the chart: its trace as SVG path text across this item (the look draws it
// dashed; it is no entry of the chart's `series`), and the "Δ ref" texts the layouts show beside the
// main and marker read-outs: each line's amplitude there minus the reference's at that point's
// frequency, interpolated between its points, empty outside its range or for a line that is off.
class ReferenceOverlay : public MeasureOverlayBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(ReferenceOverlayBase)
    Q_PROPERTY(bool shown READ shown NOTIFY pathChanged FINAL)
    Q_PROPERTY(QString name READ name NOTIFY pathChanged FINAL)
    Q_PROPERTY(QString pathText READ pathText NOTIFY pathChanged FINAL)
    Q_PROPERTY(QString mainDelta READ mainDelta NOTIFY deltasChanged FINAL)
    Q_PROPERTY(QString markerADelta READ markerADelta NOTIFY deltasChanged FINAL)
    Q_PROPERTY(QString markerBDelta READ markerBDelta NOTIFY deltasChanged FINAL)

public:
    explicit ReferenceOverlay(QQuickItem* parent = nullptr);

    bool shown() const { return !m_name.isEmpty(); }
    QString name() const { return m_name; }
    QString pathText() const { return m_pathText; }
    QString mainDelta() const { return m_deltas[0]; }
    QString markerADelta() const { return m_deltas[1]; }
    QString markerBDelta() const { return m_deltas[2]; }

    // The caption for one read-out's place: "Δ ref 1: +0.52  2: -0.10"; empty without a reference.
    QString deltaText(MeasureDisplay* display) const;
    // The path of a trace over a plot `width` x `height` showing [minX, maxX] x [minY, maxY]: points in
    // view in order, a gap at points without amplitude; where there are more points than pixel
    // columns, each column's lowest and highest.
    static QString tracePath(const PointList& points, double minX, double maxX, double minY, double maxY,
                             double width, double height);
    // Where a box (the reference's name) stands in a row `width` wide: at `preferred` unless it would
    // cover one of `avoid` (the markers' letters); then in that row right of them, else left of them,
    // else below them.
    static QPointF clearSpot(QSizeF box, QPointF preferred, const QList<QRectF>& avoid, double width);
    // The name's place over this plot, clear of the two markers' letters (empty when not placed).
    Q_INVOKABLE QPointF titleSpot(double titleWidth, double titleHeight, double plotWidth, QRectF letterA,
                                  QRectF letterB) const;

signals:
    void pathChanged();
    void deltasChanged();

protected:
    void sweepChanged(int lineIdx) override;
    void viewChanged() override;

private:
    const ReferenceTrace* reference() const;
    void watchReadouts();
    void watchDisplays(bool on);
    void refreshDeltas();

    QString m_name;
    QString m_pathText;
    QString m_deltas[3];
    QList<QMetaObject::Connection> m_watch;
    QList<QMetaObject::Connection> m_displayWatch;
    bool m_readoutsWatched = false;
};
