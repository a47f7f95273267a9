#include "components/charts/PlotDescription.h"

#include "components/common/NumberFormatUtils.h"

#include <algorithm>

PlotDescription::PlotDescription(QObject* parent) : QObject(parent) {
    setAppModel(SpectrumModel::getInstance());
}

void PlotDescription::setAppModel(SpectrumModel* model) {
    if (m_appModel == model)
        return;
    m_appModel = model;
    watchLines();
    emit appModelChanged();
}

void PlotDescription::watchLines() {
    for (const auto& c : std::as_const(m_watches))
        disconnect(c);
    m_watches.clear();
    if (m_appModel) {
        SpectrumModel* m = m_appModel;
        m_watches << connect(m, &RFModelCommon::lineDPListChanged, this, &PlotDescription::update)
                  << connect(m, &RFModelCommon::modemAOptionChanged, this, &PlotDescription::watchLines)
                  << connect(m, &RFModelCommon::modemBOptionChanged, this, &PlotDescription::watchLines);
        for (ModemOptionsVO* line : {m->modemAOption(), m->modemBOption()}) {
            if (!line)
                continue;
            m_watches << connect(line, &ModemOptionsVO::runningIPChanged, this, &PlotDescription::update);
        }
    }
    update();
}

QString PlotDescription::describe(const RFModelCommon& model) {
    QStringList parts;
    for (int i = 0; i < 2; ++i) {
        const ModemOptionsVO* line = model.modemOption(i);
        const QString name = QStringLiteral("Line %1").arg(i + 1);
        if (!line || !line->isTurnOn()) {
            parts << name + QStringLiteral(": off");
            continue;
        }
        const SharedPointList points = model.lineDP(i);
        const QString head = name + QLatin1Char(' ') + line->ip() + QStringLiteral(": ");
        if (!points || points->empty()) {
            parts << head + QStringLiteral("no data");
            continue;
        }
        const auto [low, high] = std::minmax_element(
            points->begin(), points->end(), [](const auto& a, const auto& b) { return a.frequency < b.frequency; });
        parts << head + QStringLiteral("%1 points, %2 to %3 MHz")
                            .arg(points->size())
                            .arg(NumberFormatUtils::shortest(low->frequency),
                                 NumberFormatUtils::shortest(high->frequency));
    }
    return parts.join(QStringLiteral(". ")) + QLatin1Char('.');
}

void PlotDescription::update() {
    const QString t = m_appModel ? describe(*m_appModel) : QString();
    if (t == m_text)
        return;
    m_text = t;
    emit textChanged();
}
