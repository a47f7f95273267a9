/*
 * Captures a Quick item as an image and writes it to a local PNG file. savePng checks the request
 * and starts the grab, whose result is held in m_pending; that pointer is also the busy state.
 * When the grab is ready, the slot empties m_pending and passes the image to write. Failures go
 * through fail, so each ends in finished(false) with lastError already set.
 */
#include "ChartImageExport.h"

#include <QImageWriter>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSaveFile>
#include <cmath>
#include <utility>

ChartImageExport::ChartImageExport(QObject* parent) : QObject(parent) {}

QSize ChartImageExport::targetSize(const QQuickItem* item) {
    if (!item || !item->window() || item->width() <= 0 || item->height() <= 0)
        return {};
    const qreal ratio = item->window()->effectiveDevicePixelRatio();
    // Rounded up so a fractional size loses no edge: 100.5 wide at a ratio of 1.5 is 150.75,
    // giving 151 pixels.
    return QSize(int(std::ceil(item->width() * ratio)), int(std::ceil(item->height() * ratio)));
}

bool ChartImageExport::savePng(QQuickItem* item, const QUrl& file) {
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    // Checked before anything else, so a second request cannot replace the grab in progress.
    if (busy()) {
        fail(tr("An image is being saved"), path);
        return false;
    }
    if (path.isEmpty()) {
        fail(tr("Not a local file: %1").arg(file.toDisplayString()), path);
        return false;
    }
    const QSize size = targetSize(item);
    if (size.isEmpty()) {
        fail(tr("Nothing to save: the chart is not shown"), path);
        return false;
    }
    auto grab = item->grabToImage(size);
    if (!grab) {
        fail(tr("The chart cannot be captured now"), path);
        return false;
    }
    m_pending = grab;
    emit busyChanged();
    // Queued, so the result is released after its own signal is over; the slot holds nothing of the
    // result, so the connection does not keep it alive.
    connect(
        grab.data(), &QQuickItemGrabResult::ready, this,
        [this, path] {
            // Emptied before the signal, so handlers of busyChanged already read busy() as false.
            const QSharedPointer<QQuickItemGrabResult> result = std::exchange(m_pending, {});
            emit busyChanged();
            if (!result) {
                fail(tr("The capture was lost"), path);
                return;
            }
            write(result->image(), path);
        },
        Qt::QueuedConnection);
    return true;
}

void ChartImageExport::write(const QImage& image, const QString& path) {
    // Written all or nothing, so a failed save never leaves half a file under the chosen name.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        fail(out.errorString(), path);
        return;
    }
    QImageWriter writer(&out, "png");
    if (!writer.write(image)) {
        // Without this, the commit that QSaveFile needs could still replace the target with a
        // partial image.
        out.cancelWriting();
        fail(writer.errorString(), path);
        return;
    }
    if (!out.commit()) {
        fail(out.errorString(), path);
        return;
    }
    // Cleared before the signal, because finished is also the notification for lastError.
    m_lastError.clear();
    emit finished(true, path);
}

void ChartImageExport::fail(const QString& error, const QString& path) {
    m_lastError = error;
    emit finished(false, path);
}
