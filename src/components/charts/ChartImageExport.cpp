/*
 * Saves a driver's chart as a PNG picture. The input overloads gather what the chart shows, one
 * for the live driver and one for a playback; savePng chooses between them by the object's real
 * type, has ChartRecordPainter draw the result and writes it through QSaveFile.
 */
#include "ChartImageExport.h"

#include "ChartRecordPainter.h"
#include "FrequencyChartBase.h"
#include "PlaybackDriver.h"
#include "ReportExport.h"
#include "model/ReferenceStore.h"
#include "model/SpectrumModel.h"

#include <QImageWriter>
#include <QSaveFile>

ChartImageExport::ChartImageExport(QObject* parent)
    : QObject(parent), m_clock([] { return QDateTime::currentDateTime(); }) {}

SpectrumReport::Input ChartImageExport::input(FrequencyChartBase* driver) const {
    SpectrumReport::Input in = ReportExport::describe(driver, m_clock());
    // Without a driver, or with one that has no model, the shared model supplies the unit and the
    // reference.
    SpectrumModel* model = driver && driver->appModel() ? driver->appModel() : SpectrumModel::getInstance();
    in.amplitudeUnit = model->amplitudeUnit();
    if (const ReferenceTrace* shown = model->references() ? model->references()->shown() : nullptr) {
        in.reference = shown->points;
        in.referenceName = shown->name;
    }
    return in;
}

SpectrumReport::Input ChartImageExport::input(PlaybackDriver* playback) const {
    ReportExport report;
    report.setClock(m_clock);
    return report.input(playback);
}

bool ChartImageExport::savePng(QObject* driver, const QUrl& file) {
    // A URL that is not local becomes an empty path, so one test refuses both cases.
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    if (path.isEmpty())
        return fail(tr("Not a local file: %1").arg(file.toDisplayString()), path);
    auto* live = qobject_cast<FrequencyChartBase*>(driver);
    auto* playback = qobject_cast<PlaybackDriver*>(driver);
    if (!live && !playback)
        return fail(tr("Nothing to save: no chart is shown"), path);
    const QImage image = ChartRecordPainter::render(live ? input(live) : input(playback));
    // Written all or nothing, so a failed save never leaves half a file under the chosen name.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString(), path);
    QImageWriter writer(&out, "png");
    if (!writer.write(image)) {
        out.cancelWriting();
        return fail(writer.errorString(), path);
    }
    if (!out.commit())
        return fail(out.errorString(), path);
    // Cleared before the signal, because lastError notifies through finished and a binding reads
    // it again at that moment.
    m_lastError.clear();
    emit finished(true, path);
    return true;
}

// Always returns false, so a caller can record the error and leave in one statement.
bool ChartImageExport::fail(const QString& error, const QString& path) {
    m_lastError = error;
    emit finished(false, path);
    return false;
}
