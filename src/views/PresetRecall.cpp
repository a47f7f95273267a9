/*
 * Turns the model's present settings and the home screen's channel view into a preset, and plays a
 * preset back through the home screen's controls. A stored preset and one given whole meet in
 * apply(), which compares with the model, acts on the controls and gathers the titles of values it
 * could not set into one message. The home is a weak pointer, so it can become null at any time
 * and is tested before use. Lines are indexed 0 for modemA and 1 for modemB.
 */
#include "views/PresetRecall.h"

#include "components/elements/IconLabelCallout.h"
#include "components/elements/ModemItemInput.h"
#include "model/SpectrumModel.h"
#include "views/HomeViewHelper.h"

PresetRecall::PresetRecall(QObject* parent) : QObject(parent) {}

void PresetRecall::setHome(HomeViewHelper* home) {
    if (m_home == home)
        return;
    m_home = home;
    emit homeChanged();
}

void PresetRecall::setMessage(const QString& message) {
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged();
}

// Scale values, averaging and lines come from the model, so they are captured even without a home;
// the channel view is read from the home screen and is stored as off without one. A line without
// options is saved as off with an empty address.
ChartPreset PresetRecall::snapshot(const QString& name) const {
    SpectrumModel* model = SpectrumModel::getInstance();
    ChartPreset p;
    p.name = name;
    p.hUnit = model->hUnit();
    p.centerFrequency = model->centerFrequency();
    p.vUnit = model->vUnit();
    p.vCenter = model->vCenter();
    p.averaging = model->averageSweeps();
    p.showChannels = m_home && m_home->showChannels();
    for (int line = 0; line < 2; ++line) {
        const ModemOptionsVO* opts = model->modemOption(line);
        p.isTurnOn[line] = opts && opts->isTurnOn();
        p.ip[line] = opts ? opts->ip() : QString();
    }
    return p;
}

bool PresetRecall::saveCurrent(const QString& name) {
    const QString clean = PresetBook::cleanName(name);
    if (clean.isEmpty()) {
        setMessage(
            QStringLiteral("A preset needs a name of 1 to %1 characters.").arg(PresetBook::MAX_NAME_LENGTH));
        return false;
    }
    PresetBook::getInstance()->save(snapshot(clean));
    setMessage(QString());
    return true;
}

bool PresetRecall::recall(const QString& name) {
    const auto preset = PresetBook::getInstance()->preset(name);
    if (!preset) {
        setMessage(QStringLiteral("There is no preset \"%1\".").arg(name));
        return false;
    }
    return apply(*preset);
}

// Offered means an exact match in the control's list: with values 1, 2 and 5, wanting 2 chooses
// row 1, while wanting 3 returns false and changes nothing. A value that is already current
// succeeds even without a control.
bool PresetRecall::choose(IconLabelCallout* control, double current, double wanted) {
    if (current == wanted)
        return true;
    if (!control)
        return false;
    const QList<LabelValueObject> list = control->dataProvider();
    for (qsizetype row = 0; row < list.size(); ++row)
        if (list[row].value == wanted) {
            control->chooseIndex(int(row));
            return true;
        }
    return false;
}

void PresetRecall::applyLine(ModemItemInput* input, int line, const ChartPreset& preset) {
    if (!input)
        return;
    const ModemOptionsVO* opts = SpectrumModel::getInstance()->modemOption(line);
    if (preset.isTurnOn[line]) {
        input->setIp(preset.ip[line]);
        input->goSubmitIP();
        return;
    }
    // Switched off on the address it runs, then the field shows the preset's.
    if (opts && opts->isTurnOn())
        input->onChecked(false);
    input->setIp(preset.ip[line]);
}

bool PresetRecall::apply(const ChartPreset& preset) {
    SpectrumModel* model = SpectrumModel::getInstance();
    HomeViewHelper* home = m_home;
    QStringList skipped;
    // A failed choice only notes the setting's title and the recall goes on, so one value that is
    // not offered does not hold back the rest.
    const auto take = [&](IconLabelCallout* control, double current, double wanted, const char* titleKey) {
        if (!choose(control, current, wanted))
            skipped << model->itemTitles().value(QString::fromLatin1(titleKey)).toString();
    };
    take(home ? home->hUnitInput() : nullptr, model->hUnit(), preset.hUnit, "hUnit");
    take(home ? home->centerInput() : nullptr, model->centerFrequency(), preset.centerFrequency,
         "centerFrequency");
    take(home ? home->vUnitInput() : nullptr, model->vUnit(), preset.vUnit, "vUnit");
    take(home ? home->vCenterInput() : nullptr, model->vCenter(), preset.vCenter, "vCenter");
    if (home)
        home->setShowChannels(preset.showChannels);
    // As its control chooses it: remembered, and only a value the control offers.
    if (preset.averaging && *preset.averaging != model->averageSweeps()) {
        // The cast drops a fraction and the comparison then rejects it: 4.5 becomes 4, differs,
        // and is reported as skipped. A preset without averaging leaves the model's value alone.
        const int sweeps = int(*preset.averaging);
        if (*preset.averaging == sweeps && SpectrumModel::averageChoices().contains(sweeps))
            model->chooseAverageSweeps(sweeps);
        else
            skipped << QStringLiteral("averaging");
    }
    applyLine(home ? home->modemA() : nullptr, 0, preset);
    applyLine(home ? home->modemB() : nullptr, 1, preset);
    if (skipped.isEmpty())
        setMessage(QString());
    else
        setMessage(QStringLiteral("Preset \"%1\": not offered here, kept as it was: %2.")
                       .arg(preset.name, skipped.join(QStringLiteral(", "))));
    return skipped.isEmpty();
}
