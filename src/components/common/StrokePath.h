#pragma once

#include "MLPath.h"
#include "StrokeBuffers.h"
#include "StrokeInk.h"

#include <QColor>
#include <QQuickItem>
#include <QString>
#include <memory>
#include <optional>

// The charts' drawing surface: strokes M/L path data in the item's own coordinates. A piece of a
// single point draws nothing. Dense traces are reduced to what one device pixel column can show (with
// a one-pixel pen on the software renderer, the ink every segment's stroke leaves on each pixel;
// otherwise the lowest and highest point in each quarter of the column), so a trace of 100,000 points
// costs about as much to draw as a few points per pixel. It draws from the points of its path data
// (and the ink made with them, when given); the text is written only when `path` is read.
class StrokePath : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged FINAL)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor NOTIFY strokeChanged FINAL)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeChanged FINAL)
    Q_PROPERTY(qreal strokeOpacity READ strokeOpacity WRITE setStrokeOpacity NOTIFY strokeChanged FINAL)

public:
    explicit StrokePath(QQuickItem* parent = nullptr);

    // Written on the first read after a change of the path data, then kept.
    QString path() const;
    void setPath(const QString& text);
    // `ink`: the dense pieces' ink made with the path (see StrokeInk), used while the item's device
    // mapping is the one it was made for.
    void setPathData(MLPath path, std::shared_ptr<const StrokeInk> ink = nullptr);
    const MLPath& pathData() const { return m_path; }
    const std::shared_ptr<const StrokeInk>& inkData() const { return m_ink; }
    // The device mapping for which ink made with a path would be used now: on the software renderer
    // with a pen of one device pixel; none otherwise (or without a window).
    std::optional<DeviceMapping> inkMapping() const;

    // Scene-graph buffers shared with the chart's other traces and kept across refreshes; without
    // them each drawing has buffers of its own.
    void setBuffers(std::shared_ptr<StrokeBuffers> buffers);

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
    DeviceMapping deviceMapping(QQuickWindow* win) const;
    bool inksPixels(const DeviceMapping& m) const;

    MLPath m_path;
    std::shared_ptr<const StrokeInk> m_ink;
    mutable QString m_pathText;
    mutable bool m_pathTextValid = false;
    std::shared_ptr<StrokeBuffers> m_buffers;
    QColor m_strokeColor = Qt::black;
    qreal m_strokeWidth = 1;
    qreal m_strokeOpacity = 1;
    bool m_pathDirty = true;
    bool m_strokeDirty = true;
};
