/*
 * Takes touch or the left mouse button, depending on the input mode, and re-emits press, move and
 * release as signals with local positions. Press and release also keep a flag, so that a grab lost
 * in between still ends the gesture with inputEnded.
 */
#include "ChartPlotArea.h"

#include <QMouseEvent>
#include <QTouchEvent>

ChartPlotArea::ChartPlotArea(QQuickItem* parent) : QQuickItem(parent) {}

// Qt's own acceptance settings follow the mode, so switching to one kind of input turns the other
// off.
void ChartPlotArea::setInputMode(InputMode mode) {
    m_inputMode = mode;
    setAcceptTouchEvents(mode == InputMode::Touch);
    setAcceptedMouseButtons(mode == InputMode::Mouse ? Qt::LeftButton : Qt::NoButton);
}

void ChartPlotArea::touchEvent(QTouchEvent* event) {
    if (m_inputMode != InputMode::Touch) {
        event->ignore();
        return;
    }
    for (const QEventPoint& point : event->points()) {
        switch (point.state()) {
        case QEventPoint::Pressed:
            m_touchDown = true;
            emit inputBegan(point.position());
            break;
        case QEventPoint::Updated:
            emit inputMoved(point.position());
            break;
        case QEventPoint::Released:
            m_touchDown = false;
            emit inputEnded(point.position());
            break;
        default:
            break;
        }
    }
    event->accept();
}

void ChartPlotArea::mousePressEvent(QMouseEvent* event) {
    if (m_inputMode != InputMode::Mouse || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_mouseDown = true;
    emit inputBegan(event->position());
    event->accept();
}

void ChartPlotArea::mouseMoveEvent(QMouseEvent* event) {
    if (m_inputMode != InputMode::Mouse) {
        event->ignore();
        return;
    }
    emit inputMoved(event->position());
    event->accept();
}

void ChartPlotArea::mouseReleaseEvent(QMouseEvent* event) {
    if (m_inputMode != InputMode::Mouse) {
        event->ignore();
        return;
    }
    // Cleared before the signal, so an ungrab following the release does not report a second end.
    m_mouseDown = false;
    emit inputEnded(event->position());
    event->accept();
}

void ChartPlotArea::mouseUngrabEvent() {
    // A grab taken away (a flick starting, a pop-up) ends the press where it was.
    if (m_mouseDown) {
        m_mouseDown = false;
        // NaN marks an end without a known position; receivers must test for it, since comparisons
        // with NaN are false.
        emit inputEnded(QPointF(qQNaN(), qQNaN()));
    }
}

void ChartPlotArea::touchUngrabEvent() {
    if (m_touchDown) {
        m_touchDown = false;
        emit inputEnded(QPointF(qQNaN(), qQNaN()));
    }
}
