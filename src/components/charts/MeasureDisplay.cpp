/*
 * Keeps three numbers with their formatted texts and pushes each text straight to the items
 * registered for it. A setter stores the value and text, updates the views and then signals, so a
 * signal handler already reads the new state. Views are held by guarded pointers and may be
 * destroyed without being removed first.
 */
#include "MeasureDisplay.h"

#include "ReadoutText.h"
#include "utils/NumberFormatUtils.h"

#include <algorithm>

MeasureDisplay::MeasureDisplay(QQuickItem* parent)
    : QQuickItem(parent), m_frequency(qQNaN()), m_lineAValue(qQNaN()), m_lineBValue(qQNaN()) {
    setImplicitWidth(400);
}

// Every write shows again, also an equal value: a cleared text is filled by the next reading.
void MeasureDisplay::setFrequency(double f) {
    m_frequency = f;
    m_frequencyText = NumberFormatUtils::twoDecimals(f);
    showText(0, m_frequencyText);
    emit frequencyChanged();
}

void MeasureDisplay::setLineAValue(double v) {
    m_lineAValue = v;
    m_lineAText = NumberFormatUtils::twoDecimals(v);
    showText(1, m_lineAText);
    emit lineAValueChanged();
}

void MeasureDisplay::setLineBValue(double v) {
    m_lineBValue = v;
    m_lineBText = NumberFormatUtils::twoDecimals(v);
    showText(2, m_lineBText);
    emit lineBValueChanged();
}

void MeasureDisplay::setFontSize(int size) {
    if (m_fontSize == size)
        return;
    m_fontSize = size;
    emit fontSizeChanged();
}

// Going through the setters empties the registered views and sends the change signals as well.
void MeasureDisplay::clear() {
    setFrequency(qQNaN());
    setLineAValue(qQNaN());
    setLineBValue(qQNaN());
}

// A new view gets the current text at once instead of waiting for the next reading.
void MeasureDisplay::addView(int part, ReadoutText* view) {
    if (part < 0 || part > 2 || !view)
        return;
    m_views[part].emplace_back(view);
    view->setText(textOf(part));
}

// Drops the view from all three parts, and sweeps out entries whose view has been destroyed.
void MeasureDisplay::removeView(ReadoutText* view) {
    for (auto& views : m_views)
        views.erase(std::remove_if(views.begin(), views.end(),
                                   [view](const QPointer<ReadoutText>& v) { return !v || v == view; }),
                    views.end());
}

QString MeasureDisplay::textOf(int part) const {
    return part == 0 ? m_frequencyText : part == 1 ? m_lineAText : m_lineBText;
}

void MeasureDisplay::showText(int part, const QString& text) {
    for (const QPointer<ReadoutText>& view : m_views[part])
        if (view)
            view->setText(text);
}
