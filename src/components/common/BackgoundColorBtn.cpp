/*
 * Turns mouse, touch and hover events into a pressed and a hovered flag, from which the name of
 * the skin's state is derived. A change of a flag, of the skin or of the enabled state goes
 * through applyState, which hands the name to the skin and then signals it. Size and colour take
 * another path: setters and geometry changes request a polish, and updatePolish passes both to the
 * skin before the next frame.
 */
#include "BackgoundColorBtn.h"

#include <QMouseEvent>
#include <QTouchEvent>

BackgoundColorBtn::BackgoundColorBtn(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    setAcceptHoverEvents(true);
}

void BackgoundColorBtn::setBackgroundColor(uint rgb) {
    if (m_backgroundColor == rgb)
        return;
    m_backgroundColor = rgb;
    emit backgroundColorChanged();
    polish();
}

void BackgoundColorBtn::setSkin(BtnBackGroundSkin* skin) {
    if (m_skin == skin)
        return;
    m_skin = skin;
    // This changes the visual parent alone; the QObject owner of the skin stays as it was.
    if (m_skin && m_skin->parentItem() != this)
        m_skin->setParentItem(this);
    emit skinChanged();
    applyState();
    polish();
}

void BackgoundColorBtn::setLabel(const QString& text) {
    if (m_label == text)
        return;
    m_label = text;
    emit labelChanged();
}

// The order of the tests is the priority: a button both pressed and hovered reports "down", and a
// disabled one "disabled" whatever its flags.
QString BackgoundColorBtn::skinState() const {
    if (!isEnabled())
        return QStringLiteral("disabled");
    if (m_pressed)
        return QStringLiteral("down");
    if (m_hovered)
        return QStringLiteral("over");
    return QStringLiteral("up");
}

void BackgoundColorBtn::updatePolish() {
    // The button's own layout first (the skin fills it), then the colour goes to the skin.
    if (m_skin) {
        m_skin->setPosition(QPointF(0, 0));
        m_skin->setSize(size());
        m_skin->setBackgroundColor(m_backgroundColor);
    }
}

void BackgoundColorBtn::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    polish();
}

void BackgoundColorBtn::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemEnabledHasChanged) {
        // Dropping the press here means that a release arriving later emits no click, and that the
        // button is not "down" when enabled again.
        if (!isEnabled())
            m_pressed = false;
        applyState();
    }
}

void BackgoundColorBtn::applyState() {
    if (m_skin)
        m_skin->setState(skinState());
    emit skinStateChanged();
}

void BackgoundColorBtn::setPressed(bool down) {
    if (m_pressed == down)
        return;
    m_pressed = down;
    applyState();
}

void BackgoundColorBtn::setHovered(bool over) {
    if (m_hovered == over)
        return;
    m_hovered = over;
    applyState();
}

void BackgoundColorBtn::mousePressEvent(QMouseEvent* event) {
    setPressed(true);
    event->accept();
}

void BackgoundColorBtn::mouseReleaseEvent(QMouseEvent* event) {
    const bool inside = contains(event->position());
    // The press is remembered before setPressed clears it, and clicked comes last, so its handlers
    // already see the button released.
    const bool wasDown = m_pressed;
    setPressed(false);
    event->accept();
    if (wasDown && inside)
        emit clicked();
}

// A lost grab cancels the press without a click.
void BackgoundColorBtn::mouseUngrabEvent() {
    setPressed(false);
}

void BackgoundColorBtn::touchEvent(QTouchEvent* event) {
    // One finger presses the button; the press counts when it is lifted inside.
    if (event->points().isEmpty()) {
        event->ignore();
        return;
    }
    const QEventPoint& point = event->points().constFirst();
    switch (point.state()) {
    case QEventPoint::Pressed:
        setPressed(true);
        break;
    case QEventPoint::Released: {
        const bool wasDown = m_pressed;
        setPressed(false);
        if (wasDown && contains(point.position()))
            emit clicked();
        break;
    }
    // Moves change nothing: a finger may slide out and back, since only the place of the release
    // is tested.
    default:
        break;
    }
    event->accept();
}

void BackgoundColorBtn::touchUngrabEvent() {
    setPressed(false);
}

void BackgoundColorBtn::hoverEnterEvent(QHoverEvent*) {
    setHovered(true);
}

void BackgoundColorBtn::hoverLeaveEvent(QHoverEvent*) {
    setHovered(false);
}
