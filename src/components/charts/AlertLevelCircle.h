/*
 * Declares a dot whose colour follows from its alert level. The colour is computed from the level
 * on request, so one change signal serves both properties.
 */
#pragma once

#include <QColor>
#include <QQuickItem>
#include <QString>

class QQuickPaintedItem;

// A dot coloured by a point's alert level, centred on the item's own origin.
class AlertLevelCircle : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString alertLevel READ alertLevel WRITE setAlertLevel NOTIFY alertLevelChanged FINAL)
    Q_PROPERTY(qreal radius READ radius CONSTANT FINAL)
    Q_PROPERTY(QColor color READ color NOTIFY alertLevelChanged FINAL)

public:
    explicit AlertLevelCircle(const QString& alertLevel = QString(), QQuickItem* parent = nullptr);

    static QColor colorFor(const QString& alertLevel);

    QString alertLevel() const { return m_alertLevel; }
    void setAlertLevel(const QString& level);
    qreal radius() const { return m_radius; }
    QColor color() const { return colorFor(m_alertLevel); }
    // Defined in the source file, where QQuickPaintedItem is complete and converts to QQuickItem.
    QQuickItem* circle() const;

signals:
    void alertLevelChanged();

private:
    void redraw();

    QString m_alertLevel;
    qreal m_radius = 3;
    // A child of this item, replaced by redraw(); pointers from circle() do not outlast a level
    // change.
    QQuickPaintedItem* m_circle = nullptr;
};
