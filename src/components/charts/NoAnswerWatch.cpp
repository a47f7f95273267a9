/*
 * Keeps a record of facts for each of two lines and works out from it, the clock and the refresh
 * time which lines are silent and what the banner reads. Bus events and arriving sweeps write the
 * facts; check, which a timer also runs, is the one place that turns them into the shown state and
 * signals a change. Index 1 is the second line, and any other line number in an event or sweep
 * counts as the first.
 */
#include "NoAnswerWatch.h"

#include "bus/EventBus.h"
#include "events/getData/FetchDataEvent.h"
#include "events/getData/FetchFailEvent.h"
#include "events/getData/FetchSuccessEvent.h"
#include "model/SpectrumModel.h"

#include <QAccessible>
#include <QDateTime>

NoAnswerWatch::NoAnswerWatch(QObject* parent)
    : QObject(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    // Silence is the absence of events, so no signal announces it: the check has to repeat, four
    // times a second at 250 ms. The timer starts in setAppModel.
    m_timer.setInterval(kCheckMs);
    connect(&m_timer, &QTimer::timeout, this, &NoAnswerWatch::check);
    listen();
}

// The clock must be callable, since check calls it at once. Times stored earlier are kept and
// compared with the new clock's.
void NoAnswerWatch::setClock(Clock clock) {
    m_clock = std::move(clock);
    check();
}

void NoAnswerWatch::listen() {
    auto& bus = bus::EventBus::instance();
    // The fetches are the application's lines: a view's own model (a recording played back) has none.
    const auto fetches = [this] { return !m_appModel || !m_appModel->isDetached(); };
    // Ahead of the fetch commands, which may report a failure while the request is being raised.
    for (const QString& type : {FetchDataEvent::EVENT_TYPE, FetchDataEvent::EVENT_TYPE_B})
        bus.addEventListener(
            type, this,
            [this, fetches](const bus::EventPtr& e) {
                if (!fetches())
                    return;
                const auto* fetch = static_cast<const FetchDataEvent*>(e.get());
                Facts& f = m_facts[fetch->lineIdx == 1 ? 1 : 0];
                f.fetchOutstanding = true;
                f.fetchSentMs = m_clock();
            },
            1);
    bus.addEventListener(FetchFailEvent::EVENT_TYPE, this, [this, fetches](const bus::EventPtr& e) {
        if (!fetches())
            return;
        Facts& f = m_facts[static_cast<const FetchFailEvent*>(e.get())->lineIdx == 1 ? 1 : 0];
        // A failure leaves waitingSinceMs alone, so the wait still counts from the last sweep or
        // from the switching on.
        f.fetchOutstanding = false;
        f.lastFetchFailed = true;
        check();
    });
    bus.addEventListener(FetchSuccessEvent::EVENT_TYPE, this, [this, fetches](const bus::EventPtr& e) {
        if (!fetches())
            return;
        Facts& f = m_facts[static_cast<const FetchSuccessEvent*>(e.get())->lineIdx == 1 ? 1 : 0];
        // An answer clears the failure but does not restart the wait; that takes a sweep with
        // points in it, through sweepArrived.
        f.fetchOutstanding = false;
        f.lastFetchFailed = false;
        check();
    });
}

void NoAnswerWatch::setAppModel(SpectrumModel* model) {
    if (m_appModel == model)
        return;
    disconnect(m_sweeps);
    m_appModel = model;
    if (model)
        m_sweeps = connect(model, &RFModelCommon::lineDPListChanged, this, [this](int line) {
            // A missing or empty list is no sweep: it must not restart the wait or end a silence.
            const SharedPointList list = m_appModel->lineDP(line);
            if (list && !list->empty())
                sweepArrived(line == 1 ? 1 : 0);
        });
    m_timer.start();
    emit appModelChanged();
    check();
}

void NoAnswerWatch::setAnnouncer(QObject* item) {
    if (m_announcer == item)
        return;
    m_announcer = item;
    emit announcerChanged();
}

void NoAnswerWatch::sweepArrived(int line) {
    Facts& f = m_facts[line];
    f.lastSweepMs = f.waitingSinceMs = m_clock();
    f.lastFetchFailed = false;
    f.fetchOutstanding = false;
    check();
}

void NoAnswerWatch::check() {
    const qint64 now = m_clock();
    const double refresh = m_appModel ? m_appModel->refreshTime() : 0;
    std::array<bool, 2> silent{false, false};
    qint64 since = 0;
    for (int i = 0; i < 2; ++i) {
        const ModemOptionsVO* o =
            m_appModel ? (i == 1 ? m_appModel->modemBOption() : m_appModel->modemAOption()) : nullptr;
        const bool on = o && o->isTurnOn();
        Facts& f = m_facts[i];
        // A line switched on starts waiting now, with nothing failed yet.
        if (on && !f.wasOn)
            f = Facts{true, now, false, false, 0, 0};
        // Remembered for the next pass, so that the facts are reset on the change from off to on
        // and not at each check.
        f.wasOn = on;
        const ServerSilence::Line line{
            on, o && o->isHold(), f.waitingSinceMs, f.lastFetchFailed, f.fetchOutstanding, f.fetchSentMs};
        silent[i] = ServerSilence::isSilent(line, now, refresh);
        // With both lines silent the later start wins: waits since 1,000 and 4,000 give 4,000, the
        // moment from which neither line has had a sweep.
        if (silent[i])
            since = std::max(since, f.waitingSinceMs);
    }
    const QString text = silent[0] || silent[1] ? ServerSilence::bannerText(since, refresh) : QString();
    // Most ticks change nothing, and this return keeps them from signalling. A different text for
    // the same silent lines still counts as a change.
    if (silent == m_silent && text == m_bannerText)
        return;
    // Taken before the old text is overwritten. Only the step from no banner to a banner raises an
    // alert; a later change of its text does not.
    const bool appears = m_bannerText.isEmpty() && !text.isEmpty();
    m_silent = silent;
    m_bannerText = text;
    emit stateChanged();
#if QT_CONFIG(accessibility)
    if (appears && m_announcer && QAccessible::isActive()) {
        QAccessibleEvent alert(m_announcer, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
#endif
}
