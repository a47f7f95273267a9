/*
 * Runs the drop-down of a setting control: opening it finds the current value's row, moving shifts
 * the highlight alone, and choosing a row commits. A commit signals on the control and writes the
 * model field, then raises the bus event, then updates the control's own value and closes.
 * setValue touches neither model nor bus, so a control can follow another without echoing it.
 */
#include "IconLabelCallout.h"

#include "SettingValueLists.h"

#include <algorithm>
#include <cmath>
#include <limits>

IconLabelCallout::IconLabelCallout(QQuickItem* parent)
    : IconButtonInput(parent), m_value(std::numeric_limits<double>::quiet_NaN()) {}

void IconLabelCallout::setValue(double v) {
    // NaN, the starting value, differs from itself, so two NaNs are matched explicitly; otherwise
    // setting NaN again would emit valueChanged.
    const bool same = m_value == v || (std::isnan(m_value) && std::isnan(v));
    m_value = v;
    setValueText(SettingValueLists::textOf(v));
    if (!same)
        emit valueChanged();
}

void IconLabelCallout::setDataProvider(const QList<LabelValueObject>& list) {
    m_dataProvider = list;
    setSelectedIndex(-1);
    emit dataProviderChanged();
}

QStringList IconLabelCallout::labels() const {
    QStringList out;
    out.reserve(m_dataProvider.size());
    for (const auto& e : m_dataProvider)
        out.append(e.label);
    return out;
}

void IconLabelCallout::setCalloutWidth(double v) {
    if (m_calloutWidth == v)
        return;
    m_calloutWidth = v;
    emit calloutWidthChanged();
}

void IconLabelCallout::setCalloutHeight(double v) {
    if (m_calloutHeight == v)
        return;
    m_calloutHeight = v;
    emit calloutHeightChanged();
}

int IconLabelCallout::lookupIndex(double v) const {
    for (int i = 0; i < m_dataProvider.size(); ++i) {
        if (m_dataProvider[i].value == v)
            return i;
        // Relies on ascending values: with 100, 200, 300 a lookup of 250 stops at 300 and returns
        // row 1, the 200.
        if (i > 0 && m_dataProvider[i - 1].value < v && m_dataProvider[i].value > v)
            return i - 1;
    }
    return -1;
}

void IconLabelCallout::openCallout() {
    setCalloutOpen(true);
    const int row = lookupIndex(m_value);
    setSelectedIndex(row);
    if (row >= 0)
        emit scrollToRow(row);
}

void IconLabelCallout::closeCallout() {
    setCalloutOpen(false);
}

void IconLabelCallout::moveSelection(int step) {
    const int count = int(m_dataProvider.size());
    if (!m_calloutOpen || count == 0 || step == 0)
        return;
    // With five rows and none selected, a step of 1 goes from -1 to row 0, and a step of -1 from 5
    // to row 4.
    const int from = m_selectedIndex >= 0 ? m_selectedIndex : (step > 0 ? -1 : count);
    const int row = std::clamp(from + step, 0, count - 1);
    setSelectedIndex(row);
    emit showRow(row);
}

void IconLabelCallout::chooseSelected() {
    if (m_calloutOpen && m_selectedIndex >= 0)
        chooseIndex(m_selectedIndex);
}

double IconLabelCallout::calloutY(double buttonTop, double buttonHeight, double calloutHeight,
                                  double windowHeight) {
    if (buttonTop + buttonHeight + calloutHeight <= windowHeight)
        return buttonHeight;
    if (buttonTop - calloutHeight >= 0)
        return -calloutHeight;
    // Window 600, button top 300 and height 70, callout 420: neither side fits, so 180 - 300 gives
    // -120, and the list spans 180 to 600.
    return std::max(0.0, windowHeight - calloutHeight) - buttonTop;
}

void IconLabelCallout::chooseIndex(int row) {
    if (row < 0 || row >= m_dataProvider.size())
        return;
    setSelectedIndex(row);
    // The list may change under a listener below, so keep the chosen entry.
    const LabelValueObject entry = m_dataProvider[row];
    const QString text = SettingValueLists::textOf(entry.value);
    // Sent before the text, model and value are updated, so a listener can still read the previous
    // value here.
    emit valueChangeEvent(std::make_shared<const ValueChangeEvent>(this));
    setValueText(text);
    if (SpectrumModel* model = appModel(); model && !dataField().isEmpty()) {
        const QByteArray field = dataField().toUtf8();
        // setProperty with an undeclared name would add a dynamic property to the model, so
        // unknown fields are skipped.
        if (model->metaObject()->indexOfProperty(field.constData()) >= 0)
            model->setProperty(field.constData(), entry.value);
    }
    emit iconButtonInputEvent(
        std::make_shared<const IconButtonInputEvent>(dataField() + QStringLiteral("Changed"), text));
    setSelectedItem(entry);
    raiseBusEvent(entry.value);
    setValue(entry.value);
    setCalloutOpen(false);
}

void IconLabelCallout::itemChange(ItemChange change, const ItemChangeData& data) {
    IconButtonInput::itemChange(change, data);
    // Leaving a window also reports a scene change, with a null window; the flag keeps later
    // re-entries from repeating the setup.
    if (change == ItemSceneChange && data.window && !m_shown) {
        m_shown = true;
        firstShown();
    }
}

void IconLabelCallout::raiseBusEvent(double) {}

void IconLabelCallout::firstShown() {}

void IconLabelCallout::setSelectedIndex(int row) {
    if (m_selectedIndex == row)
        return;
    m_selectedIndex = row;
    emit selectedIndexChanged();
}

void IconLabelCallout::setCalloutOpen(bool open) {
    if (m_calloutOpen == open)
        return;
    m_calloutOpen = open;
    emit calloutOpenChanged();
}
