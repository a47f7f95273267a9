/*
 * Copies a line's current trace with its circumstances into a ReferenceTrace and hands that to the
 * model's ReferenceStore. canSave() is the shared condition: offeredLine() picks a line by it and
 * save() checks it again before reading anything. The outcome goes out on the event bus as well as
 * in the return value, except for "full", which is only returned.
 */
#include "ReferenceSaver.h"

#include "FrequencyChartBase.h"
#include "bus/EventBus.h"
#include "events/ShowAlertEvent.h"
#include "events/ShowMobilePromptEvent.h"
#include "model/ReferenceStore.h"
#include "model/SpectrumModel.h"

ReferenceSaver::ReferenceSaver(QObject* parent) : QObject(parent) {}

void ReferenceSaver::setDriver(FrequencyChartBase* driver) {
    if (m_driver == driver)
        return;
    m_driver = driver;
    emit driverChanged();
}

bool ReferenceSaver::canSave(int lineIdx) const {
    SpectrumModel* m = SpectrumModel::getInstance();
    ModemOptionsVO* option = m->modemOption(lineIdx);
    const SharedPointList points = m->lineDP(lineIdx);
    return option && option->isTurnOn() && points && !points->empty();
}

int ReferenceSaver::offeredLine(int wanted) const {
    const int line = wanted == 1 ? 1 : 0;
    return canSave(line) || !canSave(1 - line) ? line : 1 - line;
}

QString ReferenceSaver::defaultName(int lineIdx) const {
    ModemOptionsVO* option = SpectrumModel::getInstance()->modemOption(lineIdx);
    return ReferenceFile::defaultName(option ? option->ip() : QString(), QDateTime::currentDateTime());
}

QString ReferenceSaver::save(int lineIdx, const QString& name, bool dropOldest) {
    auto& bus = bus::EventBus::instance();
    const auto refused = [&bus](const QString& why) {
        bus.dispatchEvent(std::make_shared<ShowAlertEvent>(why, tr("Not saved")));
        return why;
    };
    SpectrumModel* m = SpectrumModel::getInstance();
    if (!canSave(lineIdx))
        return refused(tr("Line %1 has no trace to save.").arg(lineIdx + 1));
    ReferenceStore* store = m->references();
    // Returned without an alert, so that the caller can ask and call again with dropOldest set.
    if (store->full() && !dropOldest)
        return QStringLiteral("full");
    ReferenceTrace trace;
    // canSave() has just found the option and the points, so both are used without a check.
    trace.modem = m->modemOption(lineIdx)->ip();
    trace.time = QDateTime::currentDateTime();
    // A blank name falls back to one made from the address and time, which therefore have to be
    // set first.
    trace.name =
        name.trimmed().isEmpty() ? ReferenceFile::defaultName(trace.modem, trace.time) : name.trimmed();
    trace.line = lineIdx + 1;
    trace.displayMode = m->displayMode();
    if (m_driver)
        trace.profile = m_driver->currentProfile();
    trace.points = *m->lineDP(lineIdx);
    const QString id = store->save(trace, dropOldest);
    if (id.isEmpty())
        return refused(store->lastError());
    bus.dispatchEvent(std::make_shared<ShowMobilePromptEvent>(tr("Saved as reference: %1").arg(trace.name)));
    return QString();
}
