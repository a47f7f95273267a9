#pragma once

#include "ChartPlotArea.h"
#include "SpectrumLineChartHelper.h"

#include <QList>
#include <QMetaObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTimer>

class QQuickItem;

// Moves and zooms the chart by gestures, fits the vertical scale to the traces and tells when a trace
// has left the plot. Every value it sets is one the setting controls offer. While a gesture lasts
// only the model's values change (the chart is redrawn, the controls show them); when it ends each
// changed setting's bus event is raised once, as if chosen from its control's list, so the driver
// re-profiles a line at most once per changed horizontal setting. A double tap returns to the values
// in force before the last gesture.
//
// Two fingers (or the middle button): a horizontal pinch steps H. Unit, a vertical one V. Unit; the
// fingers' middle moving drags H. Center along its grid and V. Center through its list. Ctrl + wheel
// steps H. Unit, Shift + wheel V. Unit; a burst of wheel turns ends a short while after the last.
class ChartNavigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SpectrumLineChartHelper* chart READ chart WRITE setChart NOTIFY chartChanged FINAL)
    // "▲ line 1 above", "▼ line 2 below", or empty while the line's trace is on the plot.
    Q_PROPERTY(QString lineAMark READ lineAMark NOTIFY marksChanged FINAL)
    Q_PROPERTY(QString lineBMark READ lineBMark NOTIFY marksChanged FINAL)
    Q_PROPERTY(bool lineAAbove READ lineAAbove NOTIFY marksChanged FINAL)
    Q_PROPERTY(bool lineBAbove READ lineBAbove NOTIFY marksChanged FINAL)
    Q_PROPERTY(bool gestureActive READ gestureActive NOTIFY gestureActiveChanged FINAL)

public:
    // The id the bus events of gestures and Fit carry: no control's own, so every control follows.
    static inline const QString SOURCE_ID = QStringLiteral("chartNavigator");
    // Below this many units apart along an axis, the fingers' spread on it is not a pinch.
    static constexpr double minPinchSpan = 40;
    static constexpr int wheelEndMs = 400;

    struct Scale {
        double hUnit = 0;
        double centerFrequency = 0;
        double vUnit = 0;
        double vCenter = 0;
        bool operator==(const Scale&) const = default;
    };

    explicit ChartNavigator(QObject* parent = nullptr);

    SpectrumLineChartHelper* chart() const { return m_chart; }
    void setChart(SpectrumLineChartHelper* chart);
    QString lineAMark() const { return m_marks[0]; }
    QString lineBMark() const { return m_marks[1]; }
    bool lineAAbove() const { return m_above[0]; }
    bool lineBAbove() const { return m_above[1]; }
    bool gestureActive() const { return m_gesture; }

    // The smallest offered V. Unit and a V. Center that show every point of the lines that are on
    // with half a division to spare; nothing without a point to show.
    Q_INVOKABLE void fit();
    // Back to the values before the last gesture (once).
    Q_INVOKABLE void undoLastGesture();
    // Tells screen readers that an edge mark appeared.
    Q_INVOKABLE void announce(QQuickItem* mark);

    void beginGesture(QPointF first, QPointF second);
    void moveGesture(QPointF first, QPointF second);
    void endGesture();
    void turnWheel(ChartPlotArea::WheelAxis axis, int angleDelta);
    // Ends a burst of wheel turns now (otherwise a short while after the last).
    void endWheel();

    Scale current() const;

signals:
    void chartChanged();
    void marksChanged();
    void gestureActiveChanged();

private:
    void connectPlotArea();
    void watchModel();
    void apply(const Scale& scale);
    void announceChanges(const Scale& from, const Scale& to);
    void updateMarks();

    QPointer<SpectrumLineChartHelper> m_chart;
    QList<QMetaObject::Connection> m_connections;
    QList<QMetaObject::Connection> m_modelConnections;
    QList<double> m_hUnits, m_centres, m_vUnits, m_vCentres;
    bool m_gesture = false;
    Scale m_start;
    QPointF m_first0, m_second0;
    bool m_wheeling = false;
    Scale m_wheelStart;
    int m_wheelAngle[2] = {0, 0};
    QTimer m_wheelEnd;
    bool m_canUndo = false;
    Scale m_beforeLast;
    QString m_marks[2];
    bool m_above[2] = {false, false};
};
