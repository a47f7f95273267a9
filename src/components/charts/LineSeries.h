#pragma once

#include "ChartDotVO.h"
#include "StrokePath.h"
#include "TraceBuffers.h"
#include "vo/FrequencyLineChartPointVO.h"

#include <QQuickItem>
#include <QString>
#include <memory>

// One line's drawn trace. Its point list is the very list the model holds for the line, so clear()
// empties the model's list as well. Line 0 draws in 0x0000FF, line 1 in 0x009592; the opacity is
// given to the series as a whole and again to the stroke (0.8 shows at 0.64).
class LineSeries : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Traces are made by the monitoring view")
    Q_PROPERTY(int lineIdx READ lineIdx CONSTANT FINAL)
    Q_PROPERTY(QString xField READ xField WRITE setXField NOTIFY xFieldChanged FINAL)
    Q_PROPERTY(QString yField READ yField WRITE setYField NOTIFY yFieldChanged FINAL)
    Q_PROPERTY(bool showDot READ showDot WRITE setShowDot NOTIFY showDotChanged FINAL)
    Q_PROPERTY(uint lineColor READ lineColor CONSTANT FINAL)
    Q_PROPERTY(int strokeWidth READ strokeWidth CONSTANT FINAL)
    Q_PROPERTY(StrokePath* path READ path NOTIFY pathChanged FINAL)
    Q_PROPERTY(QQuickItem* dotHolder READ dotHolder NOTIFY pathChanged FINAL)
    Q_PROPERTY(QString pathText READ pathText NOTIFY pathChanged FINAL)

public:
    explicit LineSeries(int lineIdx = 0, int strokeWidth = 1, double opacity = 1,
                        QQuickItem* parent = nullptr);

    int lineIdx() const { return m_lineIdx; }
    uint lineColor() const { return m_lineColor; }
    int strokeWidth() const { return m_strokeWidth; }

    SharedPointList dataProvider() const { return m_dataProvider; }
    void setDataProvider(SharedPointList list);
    // Points held now (0 without a list).
    std::size_t pointCount() const { return m_dataProvider ? m_dataProvider->size() : 0; }

    QString xField() const { return m_xField; }
    void setXField(const QString& f);
    QString yField() const { return m_yField; }
    void setYField(const QString& f);
    // The value of the named point field ("frequency" or "amplitude"); NaN for any other name.
    static double fieldValue(const FrequencyLineChartPointVO& point, const QString& field);

    bool showDot() const { return m_showDot; }
    void setShowDot(bool on);

    StrokePath* path() const { return m_path; }
    QQuickItem* dotHolder() const { return m_dotHolder; }
    // The trace's path text, written on the first read after a drawing (in one pass over the same
    // positions the drawing surface draws from) and kept until the next; never by a frame.
    // pathChanged reaches listeners only: no signal is sent per refresh when nobody listens.
    QString pathText() const;
    // The positions last drawn; after a drawing straight from points, made on this request.
    SharedChartDotList dotPositionProvider() const;

    // Buffers kept across refreshes, from the chart that accepted the series; without them the
    // series allocates its own at every drawing.
    void setBuffers(std::shared_ptr<TraceBuffers> buffers);

    // Rebuilds the trace from positions, W being the plot area's width: points with 0 <= x <= W are
    // drawn, a NaN y breaks the trace, positions outside the width are left out without a break.
    void drawLine(const SharedChartDotList& dots, double plotWidth);
    // The same drawing straight from the points, mapped by the chart into `trace` in one pass (the
    // path drawLine would build from their positions); the positions are made only when asked for.
    void drawTrace(const SharedPointList& points, TraceBuffers::Trace& trace, double plotWidth);
    // Empties the drawing, the last positions and the point list.
    Q_INVOKABLE void clear();

signals:
    void xFieldChanged();
    void yFieldChanged();
    void showDotChanged();
    void pathChanged();

private:
    void makeChildren();
    void announcePath();

    int m_lineIdx;
    int m_strokeWidth;
    uint m_lineColor;
    SharedPointList m_dataProvider;
    QString m_xField = QStringLiteral("frequency");
    QString m_yField = QStringLiteral("amplitude");
    bool m_showDot = false;
    StrokePath* m_path = nullptr;
    QQuickItem* m_dotHolder = nullptr;
    mutable SharedChartDotList m_dotPositionProvider;
    // The list and scale of a drawing straight from points, whose positions are not made yet.
    std::weak_ptr<PointList> m_tracedList;
    TraceBuffers::Scale m_tracedScale{};
    std::shared_ptr<TraceBuffers> m_buffers;
};
