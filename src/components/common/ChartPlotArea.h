#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QQuickItem>

// The plot area of a chart: takes touch points or the mouse, as its chart wires it, and reports each
// as begin, move and end in its own coordinates. While one finger is down every touch point is
// reported alike. A second finger ends that and starts a gesture of two fingers, reported until the
// fingers lift; on the desktop the middle button pans and Ctrl or Shift with the wheel zooms. A second
// tap (or click) soon after a first one at about the same place is a double tap: it is reported as
// such and moves nothing else.
class ChartPlotArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    enum class InputMode { None, Touch, Mouse };
    enum class WheelAxis { Horizontal, Vertical };

    explicit ChartPlotArea(QQuickItem* parent = nullptr);

    InputMode inputMode() const { return m_inputMode; }
    void setInputMode(InputMode mode);

signals:
    void inputBegan(QPointF position);
    void inputMoved(QPointF position);
    void inputEnded(QPointF position);
    // Two fingers, or the middle button (given as both points).
    void gestureBegan(QPointF first, QPointF second);
    void gestureMoved(QPointF first, QPointF second);
    void gestureEnded();
    void wheelTurned(ChartPlotArea::WheelAxis axis, int angleDelta);
    void doubleTapped(QPointF position);

protected:
    void touchEvent(QTouchEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void touchUngrabEvent() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // A press that completes a double tap: true when it did (the press is then not reported).
    bool isSecondTap(QPointF position, bool touch);
    void noteTapEnded(QPointF position);
    void endGesture();

    InputMode m_inputMode = InputMode::None;
    bool m_mouseDown = false;
    bool m_touchDown = false;
    bool m_panning = false;
    // From a second finger until every finger is up.
    bool m_gesture = false;
    int m_firstId = -1;
    int m_secondId = -1;
    QPointF m_first, m_second;
    // The press being swallowed because it completed a double tap.
    bool m_swallowing = false;
    QElapsedTimer m_lastTap;
    QPointF m_lastTapAt;
    bool m_tapMoved = false;
    QPointF m_pressAt;
};
