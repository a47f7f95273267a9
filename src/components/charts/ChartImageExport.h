#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSharedPointer>
#include <QString>
#include <QUrl>
#include <qqmlregistration.h>

class QImage;
class QQuickItemGrabResult;

// Writes an item (the chart) to a PNG file at the screen's resolution: the item's size times the
// window's device pixel ratio. The grab is asynchronous (the scene graph renders it at the next
// frame); `finished` reports the outcome. One save at a time.
class ChartImageExport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    Q_PROPERTY(QString lastError READ lastError NOTIFY finished FINAL)

public:
    explicit ChartImageExport(QObject* parent = nullptr);

    // The pixel size a grab of `item` gets; empty while it has no window or no size.
    static QSize targetSize(const QQuickItem* item);

    bool busy() const { return !m_pending.isNull(); }
    QString lastError() const { return m_lastError; }

    // Starts writing `item` to the local `file`; false (and `finished(false, ...)`) when it cannot start.
    Q_INVOKABLE bool savePng(QQuickItem* item, const QUrl& file);

signals:
    void busyChanged();
    void finished(bool ok, const QString& path);

private:
    void write(const QImage& image, const QString& path);
    void fail(const QString& error, const QString& path);

    QSharedPointer<QQuickItemGrabResult> m_pending;
    QString m_lastError;
};
