/*
 * Drives a single-use address pop-up: suggestions are copied from the model, a pick fills the
 * field, and submit or cancel ends it. One flag, m_okRun, is shared by submit, cancel and close
 * and is never reset, so the first of them wins and a closed pop-up cannot be used again.
 */
#include "InputPopBox.h"

#include "utils/Constants.h"

InputPopBox::InputPopBox(QQuickItem* parent) : QQuickItem(parent), m_appModel(SpectrumModel::getInstance()) {}

void InputPopBox::setAppModel(SpectrumModel* m) {
    if (m_appModel == m)
        return;
    m_appModel = m;
    emit appModelChanged();
    fillSuggestions();
}

void InputPopBox::setIp(const QString& v) {
    if (m_ip == v)
        return;
    m_ip = v;
    emit ipChanged();
}

void InputPopBox::setLineIdx(int v) {
    if (m_lineIdx == v)
        return;
    m_lineIdx = v;
    emit lineIdxChanged();
}

void InputPopBox::setPopupPosition(QPointF p) {
    if (m_popupPosition == p)
        return;
    m_popupPosition = p;
    emit popupGeometryChanged();
}

void InputPopBox::setPopupWidth(double w) {
    if (m_popupWidth == w)
        return;
    m_popupWidth = w;
    emit popupGeometryChanged();
}

void InputPopBox::componentComplete() {
    QQuickItem::componentComplete();
    // Repeats the fill for a pop-up created from QML, once its initial properties are set.
    fillSuggestions();
}

void InputPopBox::fillSuggestions() {
    QStringList out;
    if (m_appModel) {
        for (const QVariant& entry : m_appModel->pastModemIP())
            out.append(entry.toMap().value(Constants::MODEM_IP).toString());
    }
    if (out == m_suggestions)
        return;
    m_suggestions = out;
    emit suggestionsChanged();
}

void InputPopBox::chooseSuggestion(int row) {
    if (row < 0 || row >= m_suggestions.size())
        return;
    setIp(m_suggestions[row]);
}

void InputPopBox::submit() {
    // Enter and OK may both arrive (a tap on OK while the field still takes Enter): one run only.
    if (m_okRun)
        return;
    m_okRun = true;
    // The handler has to call close() itself; until then the pop-up stays open and further submits
    // or cancels do nothing.
    if (m_okHandler)
        m_okHandler();
    else
        close();
}

void InputPopBox::cancel() {
    if (m_okRun)
        return;
    m_okRun = true;
    close();
}

void InputPopBox::open() {
    if (m_opened)
        return;
    m_opened = true;
    emit openedChanged();
}

void InputPopBox::close() {
    if (m_opened) {
        m_opened = false;
        emit openedChanged();
    }
    // Covers a direct close() by the opener: a late Enter must not run the handler before the
    // deletion happens.
    m_okRun = true;
    emit closed();
    // Deferred to the event loop, so close() may be called from within the handler or a signal of
    // this object.
    deleteLater();
}
