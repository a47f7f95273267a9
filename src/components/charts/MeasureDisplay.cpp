/*
 * Stores three readings with their formatted texts. Each setter writes value and text before its
 * signal, because both properties share that signal and listeners may read either.
 */
#include "MeasureDisplay.h"

#include "utils/NumberFormatUtils.h"

MeasureDisplay::MeasureDisplay(QQuickItem* parent)
    : QQuickItem(parent), m_frequency(qQNaN()), m_lineAValue(qQNaN()), m_lineBValue(qQNaN()) {
    setImplicitWidth(400);
}

// Every write shows again, also an equal value: a cleared text is filled by the next reading.
void MeasureDisplay::setFrequency(double f) {
    m_frequency = f;
    m_frequencyText = NumberFormatUtils::twoDecimals(f);
    emit frequencyChanged();
}

void MeasureDisplay::setLineAValue(double v) {
    m_lineAValue = v;
    m_lineAText = NumberFormatUtils::twoDecimals(v);
    emit lineAValueChanged();
}

void MeasureDisplay::setLineBValue(double v) {
    m_lineBValue = v;
    m_lineBText = NumberFormatUtils::twoDecimals(v);
    emit lineBValueChanged();
}

void MeasureDisplay::setFontSize(int size) {
    if (m_fontSize == size)
        return;
    m_fontSize = size;
    emit fontSizeChanged();
}

// Goes through the setters, so all three signals are sent and a listening MarkerDelta recomputes
// as well.
void MeasureDisplay::clear() {
    setFrequency(qQNaN());
    setLineAValue(qQNaN());
    setLineBValue(qQNaN());
}
