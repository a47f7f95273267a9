#pragma once

#include <QPointF>
#include <QQuickItem>

// The plot area of a chart: takes touch points or the mouse, as its chart wires it, and reports each
// as begin, move and end in its own coordinates. Every touch point is reported alike.
class ChartPlotArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    enum class InputMode { None, Touch, Mouse };

    explicit ChartPlotArea(QQuickItem* parent = nullptr);

    InputMode inputMode() const { return m_inputMode; }
    void setInputMode(InputMode mode);

signals:
    void inputBegan(QPointF position);
    void inputMoved(QPointF position);
    void inputEnded(QPointF position);

protected:
    void touchEvent(QTouchEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void touchUngrabEvent() override;

private:
    InputMode m_inputMode = InputMode::None;
    bool m_mouseDown = false;
    bool m_touchDown = false;
};
