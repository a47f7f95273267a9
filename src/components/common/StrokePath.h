#pragma once

#include "MLPath.h"

#include <QColor>
#include <QQuickItem>
#include <QString>

// The charts' drawing surface: strokes M/L path data in the item's own coordinates. A piece of a
// single point draws nothing. Dense traces are reduced to what one device pixel column can show (the
// first and last point of the column and its lowest and highest), so a trace of 100,000 points costs
// about as much to draw as one point per pixel.
class StrokePath : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged FINAL)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor NOTIFY strokeChanged FINAL)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeChanged FINAL)
    Q_PROPERTY(qreal strokeOpacity READ strokeOpacity WRITE setStrokeOpacity NOTIFY strokeChanged FINAL)

public:
    explicit StrokePath(QQuickItem* parent = nullptr);

    QString path() const { return QString::fromLatin1(m_path.text()); }
    void setPath(const QString& text);
    // Takes path data whose points were made together with its text.
    void setPathData(MLPath path);
    const MLPath& pathData() const { return m_path; }

    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor& c);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal w);
    qreal strokeOpacity() const { return m_strokeOpacity; }
    void setStrokeOpacity(qreal o);

signals:
    void pathChanged();
    void strokeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    MLPath m_path;
    QColor m_strokeColor = Qt::black;
    qreal m_strokeWidth = 1;
    qreal m_strokeOpacity = 1;
    bool m_pathDirty = true;
    bool m_strokeDirty = true;
};
