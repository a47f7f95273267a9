/*
 * Turns touch, mouse and wheel events into read-out, double-tap, gesture and zoom-wheel signals. A
 * first press starts a read-out, or a double tap if it follows closely on the last tap; a second
 * finger ends the read-out and starts a gesture, and a middle-button drag is reported as a gesture
 * too. The input mode decides which events are taken. The handlers share the press and tap state,
 * so a release, a lost grab and the next press must all leave it consistent.
 */
#include "ChartPlotArea.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWheelEvent>

ChartPlotArea::ChartPlotArea(QQuickItem* parent) : QQuickItem(parent) {}

void ChartPlotArea::setInputMode(InputMode mode) {
    m_inputMode = mode;
    setAcceptTouchEvents(mode == InputMode::Touch);
    // The middle button pans wherever a mouse is used; the left one reads out on a mouse-driven chart.
    setAcceptedMouseButtons(mode == InputMode::Mouse   ? Qt::LeftButton | Qt::MiddleButton
                            : mode == InputMode::Touch ? Qt::MiddleButton
                                                       : Qt::NoButton);
}

// A match uses up the stored tap, so a third quick tap starts afresh instead of giving a second
// double tap. The reach is at least 4: with a hint of 0, a press 3 away still counts and one 5
// away does not.
bool ChartPlotArea::isSecondTap(QPointF position, bool touch) {
    const QStyleHints* hints = QGuiApplication::styleHints();
    const int distance = touch ? hints->touchDoubleTapDistance() : hints->mouseDoubleClickDistance();
    if (!m_lastTap.isValid() || m_lastTap.elapsed() > hints->mouseDoubleClickInterval() ||
        QLineF(position, m_lastTapAt).length() > qMax(distance, 4)) {
        return false;
    }
    m_lastTap.invalidate();
    return true;
}

// The clock starts at release, so the double-click interval runs from the end of the first tap to
// the next press.
void ChartPlotArea::noteTapEnded(QPointF position) {
    // A press that slid is a read-out move, not a tap.
    if (m_tapMoved) {
        m_lastTap.invalidate();
        return;
    }
    m_lastTap.start();
    m_lastTapAt = position;
}

// Clearing the second id makes a repeated call silent, so lifting the remaining finger does not
// report the end again.
void ChartPlotArea::endGesture() {
    if (m_firstId >= 0 && m_secondId >= 0)
        emit gestureEnded();
    m_secondId = -1;
}

void ChartPlotArea::touchEvent(QTouchEvent* event) {
    if (m_inputMode != InputMode::Touch) {
        event->ignore();
        return;
    }
    // One event can carry several points. Two fingers landing together go through both press
    // branches in turn: inputBegan, inputEnded, then gestureBegan.
    for (const QEventPoint& point : event->points()) {
        const int id = point.id();
        switch (point.state()) {
        case QEventPoint::Pressed:
            // While a gesture is on, further fingers match neither branch and are left out.
            if (!m_touchDown && !m_gesture) {
                m_firstId = id;
                m_first = point.position();
                m_pressAt = m_first;
                m_tapMoved = false;
                m_touchDown = true;
                m_swallowing = isSecondTap(m_first, true);
                if (m_swallowing)
                    emit doubleTapped(m_first);
                else
                    emit inputBegan(m_first);
            } else if (m_secondId < 0 && !m_gesture) {
                // The second finger: the read-out move ends where the first finger is.
                m_secondId = id;
                m_second = point.position();
                m_gesture = true;
                // A tap made before the gesture must not pair with one made after it.
                m_lastTap.invalidate();
                // A swallowed press sent no inputBegan, so there is no read-out to end.
                if (!m_swallowing)
                    emit inputEnded(m_first);
                emit gestureBegan(m_first, m_second);
            }
            break;
        case QEventPoint::Updated:
            if (id == m_firstId)
                m_first = point.position();
            else if (id == m_secondId)
                m_second = point.position();
            else
                break;
            // Points are handled one by one: if both fingers moved in this event, the first signal
            // pairs the new place of one with the old place of the other.
            if (m_gesture) {
                if (m_secondId >= 0)
                    emit gestureMoved(m_first, m_second);
            } else if (m_touchDown) {
                // Once set, this holds until the next press, so sliding away and back is still no
                // tap.
                if (QLineF(m_first, m_pressAt).length() > QGuiApplication::styleHints()->startDragDistance())
                    m_tapMoved = true;
                if (!m_swallowing)
                    emit inputMoved(m_first);
            }
            break;
        case QEventPoint::Released:
            if (m_gesture) {
                if (id == m_firstId || id == m_secondId) {
                    // Where the finger left is where the gesture ends (moves may come merged).
                    if (m_secondId >= 0) {
                        (id == m_firstId ? m_first : m_second) = point.position();
                        emit gestureMoved(m_first, m_second);
                    }
                    // endGesture() tests both ids, so the first one may be cleared only
                    // afterwards.
                    endGesture();
                    if (id == m_firstId)
                        m_firstId = -1;
                }
                // The gesture is over once every finger is up; a finger left down reads nothing.
                if (event->isEndEvent()) {
                    m_gesture = false;
                    m_touchDown = false;
                    m_firstId = -1;
                    m_swallowing = false;
                }
            } else if (id == m_firstId) {
                m_touchDown = false;
                m_firstId = -1;
                if (m_swallowing)
                    m_swallowing = false;
                else {
                    // The release point is used, not m_first, which holds the last reported move.
                    emit inputEnded(point.position());
                    noteTapEnded(point.position());
                }
            }
            break;
        default:
            break;
        }
    }
    // Qt sends the later updates of a touch only to an item that accepted its start.
    event->accept();
}

void ChartPlotArea::mousePressEvent(QMouseEvent* event) {
    // Panning is refused while the left button holds a read-out. Both gesture points are the
    // cursor, so their distance stays 0 and only the shift between moves carries information.
    if (event->button() == Qt::MiddleButton && m_inputMode != InputMode::None && !m_mouseDown) {
        m_panning = true;
        emit gestureBegan(event->position(), event->position());
        event->accept();
        return;
    }
    if (m_inputMode != InputMode::Mouse || event->button() != Qt::LeftButton || m_panning) {
        event->ignore();
        return;
    }
    m_mouseDown = true;
    m_pressAt = event->position();
    m_tapMoved = false;
    // Decided once at the press; the moves and the release that follow obey this flag.
    m_swallowing = isSecondTap(event->position(), false);
    if (m_swallowing)
        emit doubleTapped(event->position());
    else
        emit inputBegan(event->position());
    event->accept();
}

void ChartPlotArea::mouseMoveEvent(QMouseEvent* event) {
    if (m_panning) {
        emit gestureMoved(event->position(), event->position());
        event->accept();
        return;
    }
    if (m_inputMode != InputMode::Mouse) {
        event->ignore();
        return;
    }
    if (QLineF(event->position(), m_pressAt).length() > QGuiApplication::styleHints()->startDragDistance())
        m_tapMoved = true;
    if (!m_swallowing)
        emit inputMoved(event->position());
    event->accept();
}

void ChartPlotArea::mouseReleaseEvent(QMouseEvent* event) {
    if (m_panning && event->button() == Qt::MiddleButton) {
        m_panning = false;
        emit gestureEnded();
        event->accept();
        return;
    }
    if (m_inputMode != InputMode::Mouse || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_mouseDown = false;
    if (m_swallowing) {
        m_swallowing = false;
    } else {
        emit inputEnded(event->position());
        noteTapEnded(event->position());
    }
    event->accept();
}

// After an ordinary release the flags are already clear, so an ungrab that follows emits nothing.
void ChartPlotArea::mouseUngrabEvent() {
    if (m_panning) {
        m_panning = false;
        emit gestureEnded();
    }
    // A grab taken away (a flick starting, a pop-up) ends the press where it was.
    if (m_mouseDown) {
        m_mouseDown = false;
        m_swallowing = false;
        // NaN says that no end position is known. The press is not noted as a tap either.
        emit inputEnded(QPointF(qQNaN(), qQNaN()));
    }
}

void ChartPlotArea::touchUngrabEvent() {
    // With one finger of the gesture already lifted, its end has been reported and endGesture()
    // stays silent.
    if (m_gesture) {
        endGesture();
        m_gesture = false;
        m_firstId = -1;
        m_touchDown = false;
        m_swallowing = false;
        return;
    }
    if (m_touchDown) {
        m_touchDown = false;
        m_firstId = -1;
        // Copied first, because the state is reset before the signal goes out.
        const bool swallowed = m_swallowing;
        m_swallowing = false;
        if (!swallowed)
            emit inputEnded(QPointF(qQNaN(), qQNaN()));
    }
}

void ChartPlotArea::wheelEvent(QWheelEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Some platforms turn a wheel with Shift held into a horizontal one.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (m_inputMode == InputMode::None || delta == 0 || !(mods & (Qt::ControlModifier | Qt::ShiftModifier))) {
        event->ignore(); // the plain wheel scrolls the page
        return;
    }
    // Ctrl wins when both keys are held. A delta of (0, 120) with Ctrl gives Horizontal and 120;
    // with Shift, whether it arrives as (0, 120) or (120, 0), it gives Vertical and 120.
    emit wheelTurned(mods & Qt::ControlModifier ? WheelAxis::Horizontal : WheelAxis::Vertical, delta);
    event->accept();
}
