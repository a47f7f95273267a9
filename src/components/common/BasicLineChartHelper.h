#pragma once

#include "ChartDotVO.h"
#include "ChartPlotArea.h"
#include "LineSeries.h"
#include "TraceBuffers.h"
#include "model/SpectrumModel.h"
#include "model/TraceWork.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <array>
#include <memory>
#include <vector>

class PreparedTrace;

namespace bus {
class EventBus;
}

// The base of the line charts: the plot area (`chart`), the scales read from the model at every
// drawing, the held traces and the wiring of touch or mouse input. The creation step runs once the
// component is complete and its plot area has a size.
//
// Series given to `series` and accepted become the chart's: they are shown in `seriesHolder`, owned
// by it, and deleted once a later accepted setting leaves them out. Series that were never accepted
// stay with their maker. Keep references to series in QPointer. Accepted series share the chart's
// buffers, which are kept from one refresh to the next.
class BasicLineChartHelper : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the spectrum charts")
    Q_PROPERTY(SpectrumModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
    Q_PROPERTY(ChartPlotArea* chart READ chart WRITE setChart NOTIFY chartChanged FINAL)
    Q_PROPERTY(
        QQuickItem* seriesHolder READ seriesHolder WRITE setSeriesHolder NOTIFY seriesHolderChanged FINAL)
    Q_PROPERTY(
        QQuickItem* highlightBox READ highlightBox WRITE setHighlightBox NOTIFY highlightBoxChanged FINAL)
    Q_PROPERTY(QList<LineSeries*> series READ series WRITE setSeries NOTIFY seriesChanged FINAL)
    Q_PROPERTY(bool onTouch READ onTouch NOTIFY onTouchChanged FINAL)
    Q_PROPERTY(bool isCreationComplete READ isCreationComplete NOTIFY isCreationCompleteChanged FINAL)

public:
    struct Range {
        double min;
        double max;
    };

    explicit BasicLineChartHelper(QQuickItem* parent = nullptr);
    ~BasicLineChartHelper() override;

    SpectrumModel* appModel() const { return m_appModel; }
    virtual void setAppModel(SpectrumModel* model);
    ChartPlotArea* chart() const { return m_chart; }
    void setChart(ChartPlotArea* chart);
    QQuickItem* seriesHolder() const { return m_seriesHolder; }
    void setSeriesHolder(QQuickItem* holder);
    QQuickItem* highlightBox() const { return m_highlightBox; }
    void setHighlightBox(QQuickItem* box);

    QList<LineSeries*> series() const;
    // Accepts the traces and draws them; a setting without any point is ignored as a whole.
    void setSeries(const QList<LineSeries*>& list);

    bool onTouch() const { return m_onTouch; }
    bool isCreationComplete() const { return m_isCreationComplete; }
    bus::EventBus& cEventDispatcher() const;

    // The reference list: the first non-empty point list of the series last accepted or drawn.
    SharedPointList dp() const { return m_dp; }
    // The positions last mapped or drawn (made on this request when the drawing needed none).
    SharedChartDotList dotsPositionList() const;

    // Plot area size (0 without one).
    double plotWidth() const;
    double plotHeight() const;

    // The visible vertical range: vCenter -/+ 5 vUnit.
    Range getMinMaxY() const;
    // The visible horizontal range: centerFrequency -/+ 5 hUnit.
    Range getMinMaxX() const;
    // Maps points into the plot area, in list order, unclamped; NaN amplitudes give NaN y and "N_A".
    SharedChartDotList getDotsList(const PointList& points);

    // What the point search needs to know of a list's frequencies (TraceMapping.h), found in the
    // same pass that maps it.
    using FrequencyOrder = ::FrequencyOrder;
    // The order of a list this chart mapped, while the list holds the same storage and size (the
    // model never changes a list's frequencies in place: the hold rule writes a new list); else null.
    const FrequencyOrder* frequencyOrder(const SharedPointList& points) const;
    // On the interface thread, when a fetch for `line` goes out: the work of mapping its next trace
    // on the reply reader's thread, for the current scale, size and device mapping of the line's
    // drawing (see PreparedTrace); null while the chart cannot draw yet or draws the line with dots.
    std::shared_ptr<TraceWork> prepareTrace(int line);
    // Redraws every held series of more than one point for the current scale and size; nothing while
    // no held series has more than one point or the plot area has no width or height.
    Q_INVOKABLE virtual void drawChart();

    virtual void onTouchBegin(QPointF position);
    virtual void onTouchMove(QPointF position);
    virtual void onTouchEnd(QPointF position);

signals:
    void appModelChanged();
    void chartChanged();
    void seriesHolderChanged();
    void highlightBoxChanged();
    void seriesChanged();
    void onTouchChanged();
    void isCreationCompleteChanged();

protected:
    void componentComplete() override;
    // The creation step: wires input (touch where the device has a touch screen, else the mouse).
    virtual void creationStep();
    // A change of the plot area's width or height after the creation step.
    virtual void plotAreaResized() {}
    void setOnTouch(bool on);
    // Runs `step` once the current pass of layout and event handling is over.
    void defer(std::function<void()> step);

    QList<QPointer<LineSeries>> m_series;

private:
    // getDotsList for a held list, reusing the positions last mapped from it while neither it nor the
    // scales and size changed.
    SharedChartDotList mappedDots(const SharedPointList& points);
    // The trace of a held list at the current scale and size, drawn in one pass from its points and
    // kept while neither it nor the scales and size changed; with `device`, with the ink of its
    // dense pieces for that device mapping.
    TraceBuffers::Trace& tracedList(const SharedPointList& points,
                                    const std::optional<DeviceMapping>& device);
    TraceBuffers::Scale currentScale() const;
    void noteOrder(const SharedPointList& points, const FrequencyOrder& order);
    void watchPlotArea();
    void tryCreation();

    struct OrderNote {
        std::weak_ptr<PointList> list;
        const FrequencyLineChartPointVO* data = nullptr;
        std::size_t size = 0;
        FrequencyOrder order;
    };
    // The order found by the last getDotsList, and the notes kept per mapped list.
    FrequencyOrder m_lastOrder;
    std::array<OrderNote, 4> m_orderNotes;
    // The list last drawn straight from its points, at what scale (its positions are made on request).
    std::weak_ptr<PointList> m_lastTraced;
    TraceBuffers::Scale m_lastTracedScale{};
    std::size_t m_nextOrderNote = 0;

    SpectrumModel* m_appModel = nullptr;
    QPointer<ChartPlotArea> m_chart;
    QPointer<QQuickItem> m_seriesHolder;
    QPointer<QQuickItem> m_highlightBox;
    SharedPointList m_dp;
    SharedChartDotList m_dotsPositionList;
    std::shared_ptr<TraceBuffers> m_buffers = std::make_shared<TraceBuffers>();
    // The works handed out with buffers of the pools, let go of those when the chart goes.
    std::vector<std::weak_ptr<PreparedTrace>> m_lentWork;
    bool m_onTouch = false;
    bool m_isCreationComplete = false;
    bool m_componentComplete = false;
    QMetaObject::Connection m_widthWatch;
    QMetaObject::Connection m_heightWatch;
};
