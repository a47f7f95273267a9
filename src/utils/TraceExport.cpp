#include "TraceExport.h"

#include "model/SpectrumModel.h"

#include <QSaveFile>

TraceExport::TraceExport(QObject* parent)
    : QObject(parent), m_clock([] { return QDateTime::currentDateTimeUtc(); }) {}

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
    in.time = m_clock();
    if (!m_appModel)
        return in;
    in.displayMode = m_appModel->displayMode();
    const std::array<ModemOptionsVO*, 2> options{m_appModel->modemAOption(), m_appModel->modemBOption()};
    for (int i = 0; i < 2; ++i) {
        auto& line = in.lines[i];
        const ModemOptionsVO* option = options[i];
        if (!option)
            continue;
        line.address = option->ip();
        line.state = !option->isTurnOn() ? TraceCsvWriter::LineState::Off
                     : option->isHold()  ? TraceCsvWriter::LineState::Held
                                         : TraceCsvWriter::LineState::Live;
        if (line.state != TraceCsvWriter::LineState::Off && m_appModel->lineDP(i))
            line.points = *m_appModel->lineDP(i);
    }
    return in;
}

QByteArray TraceExport::csv() const {
    return TraceCsvWriter::write(input());
}

bool TraceExport::saveCsv(const QUrl& file) {
    if (!file.isLocalFile()) {
        setLastError(tr("Not a local file: %1").arg(file.toDisplayString()));
        return false;
    }
    QSaveFile out(file.toLocalFile());
    if (!out.open(QIODevice::WriteOnly)) {
        setLastError(out.errorString());
        return false;
    }
    const QByteArray bytes = csv();
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        setLastError(out.errorString());
        return false;
    }
    setLastError(QString());
    return true;
}

void TraceExport::setLastError(const QString& error) {
    if (m_lastError == error)
        return;
    m_lastError = error;
    emit lastErrorChanged();
}
