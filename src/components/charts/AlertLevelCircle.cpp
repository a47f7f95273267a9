/*
 * Shows an alert level as a small coloured disc. The outer item holds the level and maps it to a
 * colour; a painted child does the drawing. The child's colour is fixed when it is built, so a
 * changed level replaces the child instead of repainting it.
 */
#include "AlertLevelCircle.h"

#include <QPainter>
#include <QQuickPaintedItem>

namespace {

// The drawn disc: filled and outlined in one colour.
class CircleShape : public QQuickPaintedItem {
public:
    CircleShape(QColor color, qreal radius, QQuickItem* parent)
        : QQuickPaintedItem(parent), m_color(color), m_radius(radius) {
        // One unit of room on each side for the outline. Radius 3 gives an 8 by 8 item at (-4,
        // -4), whose centre falls on the parent's origin.
        const qreal extent = 2 * radius + 2;
        setSize(QSizeF(extent, extent));
        setPosition(QPointF(-extent / 2, -extent / 2));
        setAntialiasing(true);
    }

    void paint(QPainter* painter) override {
        painter->setRenderHint(QPainter::Antialiasing, true);
        QPen pen(m_color);
        pen.setWidthF(1);
        painter->setPen(pen);
        painter->setBrush(m_color);
        painter->drawEllipse(QPointF(width() / 2, height() / 2), m_radius, m_radius);
    }

private:
    QColor m_color;
    qreal m_radius;
};

} // namespace

AlertLevelCircle::AlertLevelCircle(const QString& alertLevel, QQuickItem* parent)
    : QQuickItem(parent), m_alertLevel(alertLevel) {
    redraw();
}

QColor AlertLevelCircle::colorFor(const QString& alertLevel) {
    if (alertLevel == QLatin1String("OK"))
        return QColor(0x6C, 0xD7, 0x00);
    if (alertLevel == QLatin1String("WARNING"))
        return QColor(0xFF, 0xFF, 0x00);
    if (alertLevel == QLatin1String("ALERT"))
        return QColor(0xEE, 0x00, 0x00);
    // Grey for an empty level and for any text not matched exactly, including other letter case.
    return QColor(0x99, 0x99, 0x99);
}

void AlertLevelCircle::setAlertLevel(const QString& level) {
    if (m_alertLevel == level && m_circle)
        return;
    m_alertLevel = level;
    redraw();
    emit alertLevelChanged();
}

QQuickItem* AlertLevelCircle::circle() const {
    return m_circle;
}

void AlertLevelCircle::redraw() {
    // A new level replaces the former circle.
    delete m_circle;
    m_circle = new CircleShape(colorFor(m_alertLevel), m_radius, this);
}
