#pragma once

#include "BasicLineChartHelper.h"
#include "MLPath.h"
#include "MeasureDisplay.h"

#include <QPointer>
#include <QQmlComponent>
#include <QString>

class StrokePath;

// The spectrum chart's behaviour, shared by SpectrumLineChart (tablet) and SpectrumLineChartV (phone),
// whose QML files lay out the named parts: the grid with its centre cross, the eleven value labels,
// the redraw after a size change, the touch read-out, markers A and B, the status line and the
// pull-down button. Below the plot area the layouts show the frequencies of the left edge, the centre
// and the right edge (`leftFrequencyText` ...), which follow the model's horizontal scale.
class SpectrumLineChartHelper : public BasicLineChartHelper {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* grid READ grid WRITE setGrid NOTIFY partsChanged FINAL)
    Q_PROPERTY(QQuickItem* vLabelBar READ vLabelBar WRITE setVLabelBar NOTIFY partsChanged FINAL)
    Q_PROPERTY(QQmlComponent* vLabelComponent READ vLabelComponent WRITE setVLabelComponent NOTIFY
                   partsChanged FINAL)
    Q_PROPERTY(QList<QQuickItem*> vLabels READ vLabels NOTIFY vLabelsChanged FINAL)
    Q_PROPERTY(QQuickItem* lineA READ lineA WRITE setLineA NOTIFY partsChanged FINAL)
    Q_PROPERTY(QQuickItem* lineB READ lineB WRITE setLineB NOTIFY partsChanged FINAL)
    Q_PROPERTY(MeasureDisplay* measureDisp READ measureDisp WRITE setMeasureDisp NOTIFY partsChanged FINAL)
    Q_PROPERTY(MeasureDisplay* dispA READ dispA WRITE setDispA NOTIFY partsChanged FINAL)
    Q_PROPERTY(MeasureDisplay* dispB READ dispB WRITE setDispB NOTIFY partsChanged FINAL)
    Q_PROPERTY(QQuickItem* pullDownBtn READ pullDownBtn WRITE setPullDownBtn NOTIFY partsChanged FINAL)
    Q_PROPERTY(double oldChartWidth READ oldChartWidth NOTIFY chartSizeChanged FINAL)
    Q_PROPERTY(double oldChartHi READ oldChartHi NOTIFY chartSizeChanged FINAL)
    Q_PROPERTY(double chartWid READ chartWid NOTIFY chartSizeChanged FINAL)
    Q_PROPERTY(double chartHi READ chartHi NOTIFY chartSizeChanged FINAL)
    Q_PROPERTY(bool showLineA READ showLineA NOTIFY markersChanged FINAL)
    Q_PROPERTY(bool showLineB READ showLineB NOTIFY markersChanged FINAL)
    Q_PROPERTY(QString chartTitle READ chartTitle WRITE setChartTitle NOTIFY chartTitleChanged FINAL)
    Q_PROPERTY(bool isPullDown READ isPullDown NOTIFY isPullDownChanged FINAL)
    Q_PROPERTY(QString leftFrequencyText READ leftFrequencyText NOTIFY frequencyTextsChanged FINAL)
    Q_PROPERTY(QString centerFrequencyText READ centerFrequencyText NOTIFY frequencyTextsChanged FINAL)
    Q_PROPERTY(QString rightFrequencyText READ rightFrequencyText NOTIFY frequencyTextsChanged FINAL)

public:
    static constexpr int kLabelCount = 11;

    explicit SpectrumLineChartHelper(QQuickItem* parent = nullptr);

    void setAppModel(SpectrumModel* model) override;

    QQuickItem* grid() const { return m_grid; }
    void setGrid(QQuickItem* item);
    QQuickItem* vLabelBar() const { return m_vLabelBar; }
    void setVLabelBar(QQuickItem* item);
    QQmlComponent* vLabelComponent() const { return m_vLabelComponent; }
    void setVLabelComponent(QQmlComponent* component);
    QList<QQuickItem*> vLabels() const;
    QQuickItem* lineA() const { return m_lineA; }
    void setLineA(QQuickItem* item);
    QQuickItem* lineB() const { return m_lineB; }
    void setLineB(QQuickItem* item);
    MeasureDisplay* measureDisp() const { return m_measureDisp; }
    void setMeasureDisp(MeasureDisplay* d);
    MeasureDisplay* dispA() const { return m_dispA; }
    void setDispA(MeasureDisplay* d);
    MeasureDisplay* dispB() const { return m_dispB; }
    void setDispB(MeasureDisplay* d);
    QQuickItem* pullDownBtn() const { return m_pullDownBtn; }
    void setPullDownBtn(QQuickItem* item);

    double oldChartWidth() const { return m_oldChartWidth; }
    double oldChartHi() const { return m_oldChartHi; }
    double chartWid() const { return m_chartWid; }
    double chartHi() const { return m_chartHi; }
    bool showLineA() const { return m_showLineA; }
    bool showLineB() const { return m_showLineB; }
    QString chartTitle() const { return m_chartTitle; }
    void setChartTitle(const QString& title);
    bool isPullDown() const { return m_isPullDown; }
    QString leftFrequencyText() const { return m_frequencyTexts[0]; }
    QString centerFrequencyText() const { return m_frequencyTexts[1]; }
    QString rightFrequencyText() const { return m_frequencyTexts[2]; }

    // Path data of the grid (ten vertical lines, none at the right edge, then eleven horizontal ones)
    // and of the centre cross, for a plot area of w by h.
    static MLPath gridPath(double w, double h);
    static MLPath crossPath(double w, double h);

    // The frequency at a horizontal position, the inverse of the horizontal mapping; not limited.
    Q_INVOKABLE double getPosXByLocationX(double px) const;
    // Creates the eleven value labels once, then writes max - i * step with two decimals into each.
    Q_INVOKABLE void setVLabels();
    // Full redraw for the current size.
    Q_INVOKABLE void refreshScreen();

    // Fills `display` for the reading at px: the frequency, and the amplitude of each line that is on.
    Q_INVOKABLE void showMeasureByX(double px, MeasureDisplay* display);
    // Index of the point at or just below f in the line's points, which are taken as ascending; -1
    // when there is none, or when a point of frequency 0 or NaN is met before it.
    Q_INVOKABLE int getIdxByPosX(double f, int lineIdx) const;
    Q_INVOKABLE void setBtnAPosition();
    Q_INVOKABLE void setBtnBPosition();
    Q_INVOKABLE void updateMarkersDisplay();
    Q_INVOKABLE void clearMarkersDisplay();
    // The pull-down button: toggles isPullDown, asks for the settings panel to be shown or hidden, and
    // hides the plot area when the panel goes away, until the redraw that follows.
    Q_INVOKABLE void onPulldown();

    // The chart's keys while it has the focus: Left and Right move the read-out cursor (the highlight
    // box) to the previous or next point of the lines' sweep, Page Down and Page Up by one division
    // (a tenth of the plot) to lower or higher frequencies, A and B drop the markers at the cursor.
    // True when the key is one of these.
    Q_INVOKABLE bool chartKey(int key);
    // Moves the read-out cursor by `points` points of the first line that has any (by a pixel a point
    // when none has), within the plot area, and shows the reading there.
    Q_INVOKABLE void stepCursor(int points);
    // Moves the read-out cursor by `divisions` tenths of the plot area, within it.
    Q_INVOKABLE void stepCursorByDivisions(int divisions);

    void onTouchBegin(QPointF position) override;
    void onTouchMove(QPointF position) override;
    void onTouchEnd(QPointF position) override;

signals:
    void partsChanged();
    void vLabelsChanged();
    void chartSizeChanged();
    void markersChanged();
    void chartTitleChanged();
    void isPullDownChanged();
    void frequencyTextsChanged();

protected:
    void creationStep() override;
    void plotAreaResized() override;

private:
    void buildGrid();
    void createVLabels();
    void placeVLabels();
    void publishSize();
    void applyPullDownRotation();
    void updateFrequencyTexts();
    void watchModel();
    void placeCursor(double x);

    // What the point search knows of a line's list, noted once per arriving list: whether its
    // frequencies ascend up to the first 0 or NaN, and where that is. A list's frequencies are never
    // changed in place (the hold rule writes amplitudes into a new list), so the note holds while the
    // same list object with the same storage and size is searched.
    struct SearchNote {
        std::weak_ptr<PointList> list;
        const FrequencyLineChartPointVO* data = nullptr;
        std::size_t size = 0;
        QString field;
        bool ascending = false;
        std::size_t stop = 0; // first index below n - 1 of frequency 0 or NaN, else n - 1
        bool stopIsBad = false;
    };
    const SearchNote& searchNote(int lineIdx, const SharedPointList& points, const QString& field) const;
    mutable SearchNote m_searchNotes[2];

    QPointer<QQuickItem> m_grid;
    QPointer<QQuickItem> m_vLabelBar;
    QPointer<QQmlComponent> m_vLabelComponent;
    QList<QPointer<QQuickItem>> m_vLabels;
    QPointer<QQuickItem> m_lineA;
    QPointer<QQuickItem> m_lineB;
    QPointer<MeasureDisplay> m_measureDisp;
    QPointer<MeasureDisplay> m_dispA;
    QPointer<MeasureDisplay> m_dispB;
    QPointer<QQuickItem> m_pullDownBtn;
    double m_oldChartWidth;
    double m_oldChartHi;
    double m_chartWid = 0;
    double m_chartHi = 0;
    bool m_showLineA = false;
    bool m_showLineB = false;
    QString m_chartTitle;
    bool m_isPullDown = true;
    QString m_frequencyTexts[3];
    QMetaObject::Connection m_centerWatch;
    QMetaObject::Connection m_unitWatch;
};
