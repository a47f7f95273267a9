/*
 * Puts into words what the plot shows, one sentence for each of two lines, and signals when the
 * wording changes. Each line's sentence is cached with a key made of its switch, address, list and
 * list size. A new list goes straight to lineChanged, which rewrites that line's sentence, while
 * another model, other options or another running address pass through update, which discards both
 * sentences first.
 */
#include "components/charts/PlotDescription.h"

#include "utils/NumberFormatUtils.h"

#include <algorithm>

PlotDescription::PlotDescription(QObject* parent) : QObject(parent) {
    // Starts on the application's shared model; setAppModel can put another in its place.
    setAppModel(SpectrumModel::getInstance());
}

void PlotDescription::setAppModel(SpectrumModel* model) {
    if (m_appModel == model)
        return;
    m_appModel = model;
    watchLines();
    emit appModelChanged();
}

// Also runs as a slot when a line's options are replaced: the signals of the new option object
// have to be connected in place of the old one's. It ends in update, since the new options may
// differ in switch or address.
void PlotDescription::watchLines() {
    for (const auto& c : std::as_const(m_watches))
        disconnect(c);
    m_watches.clear();
    if (m_appModel) {
        SpectrumModel* m = m_appModel;
        m_watches << connect(m, &RFModelCommon::lineDPListChanged, this, &PlotDescription::lineChanged)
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

QString PlotDescription::describeLine(const RFModelCommon& model, int i) {
    const ModemOptionsVO* line = model.modemOption(i);
    const QString name = QStringLiteral("Line %1").arg(i + 1);
    if (!line || !line->isTurnOn())
        return name + QStringLiteral(": off");
    const SharedPointList points = model.lineDP(i);
    const QString head = name + QLatin1Char(' ') + line->ip() + QStringLiteral(": ");
    if (!points || points->empty())
        return head + QStringLiteral("no data");
    // A fetched sweep's range was taken while it was read; any other list is scanned.
    const std::optional<FrequencySpan> known = model.lineFrequencySpan(i);
    // The list is known to hold points by now, so a scan has at least one frequency to take the
    // range from.
    const FrequencySpan span = known ? *known : FrequencySpan::of(*points);
    return head + QStringLiteral("%1 points, %2 to %3 MHz")
                      .arg(points->size())
                      .arg(NumberFormatUtils::shortest(span.low), NumberFormatUtils::shortest(span.high));
}

QString PlotDescription::describe(const RFModelCommon& model) {
    return describeLine(model, 0) + QStringLiteral(". ") + describeLine(model, 1) + QLatin1Char('.');
}

PlotDescription::LineKey PlotDescription::keyOf(int i) const {
    LineKey k;
    const ModemOptionsVO* line = m_appModel ? m_appModel->modemOption(i) : nullptr;
    if (!line)
        return k;
    k.on = line->isTurnOn();
    k.ip = line->ip();
    const SharedPointList points = m_appModel->lineDP(i);
    // The pointer serves for comparison only: the key does not keep the list alive and must not be
    // used to read it. The size helps to tell lists apart should a new one get a freed one's
    // address.
    k.list = points.get();
    k.size = points ? points->size() : 0;
    return k;
}

void PlotDescription::update() {
    // With both parts invalid, the -1 below, which matches no line, still has both described
    // again.
    m_parts[0].valid = m_parts[1].valid = false;
    lineChanged(-1);
}

// A line's result re-describes that line; the other one's part is kept while its state and list are
// the same (scanning 100,000 frequencies again at every result of the other line is what it saves).
void PlotDescription::lineChanged(int changed) {
    if (!m_appModel) {
        setText(QString());
        return;
    }
    for (int i = 0; i < 2; ++i) {
        Part& part = m_parts[i];
        const LineKey key = keyOf(i);
        if (i == changed || !part.valid || !(part.key == key)) {
            part.text = describeLine(*m_appModel, i);
            part.key = key;
            part.valid = true;
        }
    }
    setText(m_parts[0].text + QStringLiteral(". ") + m_parts[1].text + QLatin1Char('.'));
}

void PlotDescription::setText(const QString& t) {
    // Results often leave the wording as it was, and then no signal is sent. The text is stored
    // before the signal, so a listener reads the new one.
    if (t == m_text)
        return;
    m_text = t;
    emit textChanged();
}
