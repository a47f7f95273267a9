/*
 * Holds the state a setting row shows and signals a change only when a setter brings a different
 * value. The title is the exception to plain storage: it is looked up in the model by data field
 * until a text is set, so changes of model or field also announce the title.
 */
#include "IconButtonInput.h"

IconButtonInput::IconButtonInput(QQuickItem* parent)
    : QQuickItem(parent), m_appModel(SpectrumModel::getInstance()) {
    setImplicitHeight(ROW_HEIGHT);
}

void IconButtonInput::setAppModel(SpectrumModel* m) {
    if (m_appModel == m)
        return;
    m_appModel = m;
    emit appModelChanged();
    emit titleTxtChanged();
}

void IconButtonInput::setDataField(const QString& v) {
    if (m_dataField == v)
        return;
    m_dataField = v;
    emit dataFieldChanged();
    // A title set by the screen hides the model's, so a new field then leaves the shown title as
    // it was.
    if (m_titleTxt.isEmpty())
        emit titleTxtChanged();
}

void IconButtonInput::setControlId(const QString& v) {
    if (m_controlId == v)
        return;
    m_controlId = v;
    emit controlIdChanged();
}

void IconButtonInput::setValueText(const QString& v) {
    if (m_valueText == v)
        return;
    m_valueText = v;
    emit valueTextChanged();
}

QString IconButtonInput::titleTxt() const {
    if (!m_titleTxt.isEmpty() || !m_appModel)
        return m_titleTxt;
    return m_appModel->itemTitles().value(m_dataField).toString();
}

void IconButtonInput::setTitleTxt(const QString& v) {
    if (m_titleTxt == v)
        return;
    m_titleTxt = v;
    emit titleTxtChanged();
}

void IconButtonInput::setLabelText(const QString& v) {
    if (m_labelText == v)
        return;
    m_labelText = v;
    emit labelTextChanged();
}

void IconButtonInput::setIcon(const QUrl& v) {
    if (m_icon == v)
        return;
    m_icon = v;
    emit iconChanged();
}

void IconButtonInput::setFontSize(uint v) {
    if (m_fontSize == v)
        return;
    m_fontSize = v;
    emit fontSizeChanged();
}

// Signals even when the same entry is chosen again; once set, the flag stays true.
void IconButtonInput::setSelectedItem(const LabelValueObject& item) {
    m_selectedItem = item;
    m_hasSelectedItem = true;
    emit selectedItemChanged();
}
