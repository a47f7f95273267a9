#pragma once

#include <QPointer>
#include <QQuickItem>
#include <qqmlregistration.h>

class BasicLineChartHelper;
class StrokePath;

// Veils one line's trace while it is stale: the same path drawn over it, wider, in the plot's colour
// and partly transparent, so the trace shows faded without touching the series' own opacity.
class TraceVeil : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BasicLineChartHelper* chart READ chart WRITE setChart NOTIFY chartChanged FINAL)
    Q_PROPERTY(int lineIdx READ lineIdx WRITE setLineIdx NOTIFY lineIdxChanged FINAL)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged FINAL)

public:
    explicit TraceVeil(QQuickItem* parent = nullptr);

    BasicLineChartHelper* chart() const { return m_chart; }
    void setChart(BasicLineChartHelper* chart);
    int lineIdx() const { return m_lineIdx; }
    void setLineIdx(int line);
    bool active() const { return m_active; }
    void setActive(bool active);

signals:
    void chartChanged();
    void lineIdxChanged();
    void activeChanged();

private:
    void follow();
    void copyPath();

    QPointer<BasicLineChartHelper> m_chart;
    int m_lineIdx = 0;
    bool m_active = false;
    StrokePath* m_veil = nullptr;
    QMetaObject::Connection m_seriesWatch;
    QMetaObject::Connection m_pathWatch;
};
