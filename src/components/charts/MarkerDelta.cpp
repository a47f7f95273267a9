/*
 * Keeps the difference texts of two read-outs current. Changes to a marker, a flag or a watched
 * value all end in update(), which recomputes everything and signals if the result differs.
 * Markers are held as QPointer, so one destroyed elsewhere reads as null and makes active() false.
 */
#include "MarkerDelta.h"

#include "MeasureDisplay.h"
#include "utils/NumberFormatUtils.h"

MarkerDelta::MarkerDelta(QObject* parent) : QObject(parent) {}

MarkerDelta::Texts MarkerDelta::compute(const Reading& a, const Reading& b, bool lineAOn, bool lineBOn) {
    // NaN on either side gives NaN, which the formatter writes as an empty text.
    Texts t;
    // B minus A, so the sign shows direction: 575.75 at B and 573.25 at A give 2.5, swapped
    // markers -2.5.
    t.frequency = NumberFormatUtils::twoDecimals(b.frequency - a.frequency);
    if (lineAOn)
        t.lineA = NumberFormatUtils::twoDecimals(b.lineA - a.lineA);
    if (lineBOn)
        t.lineB = NumberFormatUtils::twoDecimals(b.lineB - a.lineB);
    return t;
}

void MarkerDelta::setMarkerA(MeasureDisplay* display) {
    if (m_markerA == display)
        return;
    // Drops all connections from the old display, so its later readings no longer trigger
    // update().
    if (m_markerA)
        disconnect(m_markerA, nullptr, this, nullptr);
    m_markerA = display;
    watch(display);
    emit inputsChanged();
    update();
}

void MarkerDelta::setMarkerB(MeasureDisplay* display) {
    if (m_markerB == display)
        return;
    if (m_markerB)
        disconnect(m_markerB, nullptr, this, nullptr);
    m_markerB = display;
    watch(display);
    emit inputsChanged();
    update();
}

void MarkerDelta::watch(MeasureDisplay* display) {
    if (!display)
        return;
    connect(display, &MeasureDisplay::frequencyChanged, this, &MarkerDelta::update);
    connect(display, &MeasureDisplay::lineAValueChanged, this, &MarkerDelta::update);
    connect(display, &MeasureDisplay::lineBValueChanged, this, &MarkerDelta::update);
    // Queued, so update() runs from the event loop once the destructor is over; the pointer is
    // null by then and the texts become empty.
    connect(display, &QObject::destroyed, this, &MarkerDelta::update, Qt::QueuedConnection);
}

void MarkerDelta::setFlag(bool& member, bool v) {
    if (member == v)
        return;
    member = v;
    emit inputsChanged();
    update();
}

void MarkerDelta::setPlacedA(bool placed) {
    setFlag(m_placedA, placed);
}
void MarkerDelta::setPlacedB(bool placed) {
    setFlag(m_placedB, placed);
}
void MarkerDelta::setLineAOn(bool on) {
    setFlag(m_lineAOn, on);
}
void MarkerDelta::setLineBOn(bool on) {
    setFlag(m_lineBOn, on);
}

void MarkerDelta::update() {
    Texts next;
    if (active()) {
        const Reading a{m_markerA->frequency(), m_markerA->lineAValue(), m_markerA->lineBValue()};
        const Reading b{m_markerB->frequency(), m_markerB->lineAValue(), m_markerB->lineBValue()};
        next = compute(a, b, m_lineAOn, m_lineBOn);
    }
    // The texts alone are not enough: two placed markers without readings give the same empty
    // texts as inactive ones, yet active, which shares this signal, has changed.
    if (next == m_texts && active() == m_wasActive)
        return;
    m_texts = next;
    m_wasActive = active();
    emit textsChanged();
}
