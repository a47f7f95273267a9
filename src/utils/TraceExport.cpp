/*
 * Gathers the model's current state, the profile, the markers and the clock's time into one writer
 * input, and saves the resulting CSV where a file dialog points. saveCsv drives the whole path:
 * chosenFile resolves the choice, csv joins the trace part from input() with the measurements, and
 * report tells the outcome. The export folder links one save to the next: it completes relative
 * choices, and a successful save moves it.
 */
#include "TraceExport.h"

#include "model/LevelLimits.h"
#include "model/ReferenceStore.h"
#include "model/SpectrumModel.h"
#include "utils/Constants.h"
#include "utils/measure/MeasureCsv.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

// The clock is set from the start because calling an empty std::function throws.
TraceExport::TraceExport(QObject* parent)
    : QObject(parent), m_clock([] { return QDateTime::currentDateTimeUtc(); }) {}

// The QPointer becomes null when a given model is destroyed, so the export then falls back to the
// application's model.
SpectrumModel* TraceExport::appModel() const {
    return m_appModel ? m_appModel.data() : SpectrumModel::getInstance();
}

void TraceExport::setAppModel(SpectrumModel* model) {
    if (m_appModel == model)
        return;
    m_appModel = model;
    emit appModelChanged();
}

void TraceExport::setProfileValues(int minimum, int maximum, int span, int bins) {
    m_profile = SpectrumAnalysisProfile(minimum, maximum, span, bins);
}

TraceCsvWriter::Input TraceExport::input() const {
    TraceCsvWriter::Input in;
    in.profile = m_profile;
    in.exportTime = m_clock();
    const SpectrumModel* model = appModel();
    in.displayMode = model->displayMode();
    in.amplitudeUnit = model->amplitudeUnit();
    const std::array<ModemOptionsVO*, 2> options{model->modemAOption(), model->modemBOption()};
    for (int i = 0; i < 2; ++i) {
        auto& line = in.lines[i];
        const ModemOptionsVO* option = options[i];
        if (!option)
            continue;
        line.address = option->ip();
        // Off is tested first, so a line that is held and then turned off counts as Off. A missing
        // option leaves the line at its defaults: off, with no address.
        line.state = !option->isTurnOn() ? TraceCsvWriter::LineState::Off
                     : option->isHold()  ? TraceCsvWriter::LineState::Held
                                         : TraceCsvWriter::LineState::Live;
        if (line.state != TraceCsvWriter::LineState::Off && model->lineDP(i)) {
            line.points = *model->lineDP(i);
            line.sweepTime = model->lineArrival(i);
        }
    }
    if (m_markers)
        in.markers = m_markers();
    return in;
}

QByteArray TraceExport::csv() const {
    QByteArray out = TraceCsvWriter::write(input());
    // The field measurements follow while the channel view is on (the switch's remembered state is
    // what the home screen shows), a reference is shown or limits are set.
    SpectrumModel* model = appModel();
    MeasureCsv::Input measures;
    for (int i = 0; i < 2; ++i) {
        const ModemOptionsVO* option = model->modemOption(i);
        // A plain pointer to the model's points, so they must stay alive until MeasureCsv::write
        // returns.
        if (option && option->isTurnOn() && model->lineDP(i))
            measures.lines[std::size_t(i)] = model->lineDP(i).get();
    }
    // Ten horizontal units around the centre: a centre of 600 and a unit of 10 give 550 to 650.
    measures.minX = model->centerFrequency() - 5 * model->hUnit();
    measures.maxX = model->centerFrequency() + 5 * model->hUnit();
    measures.limits = model->levelLimits()->limits();
    measures.amplitudeUnit = model->amplitudeUnit();
    measures.reference = model->references()->shown();
    measures.channelView = model->rememberedBoolean(Constants::SHOW_CHANNELS).value_or(false);
    out += MeasureCsv::write(measures);
    return out;
}

// Converted to UTC before formatting because the Z is literal text: a clock at 01:15:30+01:00
// gives 001530Z.
QString TraceExport::suggestedFileName(const QString& suffix) const {
    const QString stamp = m_clock().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    return QStringLiteral("spectrum-%1.%2").arg(stamp, suffix);
}

QUrl TraceExport::exportFolder() const {
    if (!m_exportFolder.isEmpty())
        return m_exportFolder;
    // The default is worked out at each call and not stored, so setting an empty URL brings it
    // back.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(folder);
}

void TraceExport::setExportFolder(const QUrl& folder) {
    if (m_exportFolder == folder)
        return;
    m_exportFolder = folder;
    emit exportFolderChanged();
}

QUrl TraceExport::suggestedFile(const QString& suffix) const {
    return QUrl::fromLocalFile(QDir(exportFolder().toLocalFile()).filePath(suggestedFileName(suffix)));
}

QUrl TraceExport::chosenFile(const QUrl& selected) const {
    QString path;
    if (selected.isLocalFile())
        path = selected.toLocalFile();
    else if (selected.scheme().isEmpty())
        path = selected.path();
    if (path.isEmpty())
        return {};
    const QString folder = QDir(exportFolder().toLocalFile()).absolutePath();
    // "<folder>//<path>": the dialog put its folder before an absolute path the user typed (no real
    // path holds an empty part).
    const qsizetype typed = path.lastIndexOf(QStringLiteral("//"));
    // Keeps the second slash, so the rest is absolute: "/home/u//tmp/a.csv" has the pair at 7, and
    // mid(8) gives "/tmp/a.csv".
    if (typed >= 0)
        path = path.mid(typed + 1);
    if (QDir::isRelativePath(path))
        path = QDir(folder).filePath(path);
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

void TraceExport::rememberFolderOf(const QString& path) {
    if (!path.isEmpty())
        setExportFolder(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

bool TraceExport::saveCsv(const QUrl& selected) {
    const QUrl file = chosenFile(selected);
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    if (path.isEmpty())
        return report(false, tr("Not a local file: %1").arg(selected.toDisplayString()), path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so any
    // earlier return leaves an existing file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return report(false, out.errorString(), path);
    const QByteArray bytes = csv();
    if (out.write(bytes) != bytes.size() || !out.commit())
        return report(false, out.errorString(), path);
    // Reached only after the commit, so a failed save does not move the folder.
    rememberFolderOf(path);
    return report(true, QString(), path);
}

// The error is set before the signal, so a handler of finished reads the current lastError;
// success clears it with an empty text. A repeated error emits finished again, but not
// lastErrorChanged.
bool TraceExport::report(bool ok, const QString& error, const QString& path) {
    setLastError(error);
    emit finished(ok, path);
    return ok;
}

void TraceExport::setLastError(const QString& error) {
    if (m_lastError == error)
        return;
    m_lastError = error;
    emit lastErrorChanged();
}
