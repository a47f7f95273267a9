/*
 * Selects the display mode without keeping a copy of it: reads and picks both go to the attached
 * model, whose change signal is passed on as the selector's own.
 */
#include "HoldMinMaxComp.h"

HoldMinMaxComp::HoldMinMaxComp(QQuickItem* parent) : QQuickItem(parent) {
    setImplicitHeight(HEIGHT);
    setAppModel(SpectrumModel::getInstance());
}

void HoldMinMaxComp::setAppModel(SpectrumModel* m) {
    if (m_appModel == m)
        return;
    // Without this, mode changes of the previous model would still be passed on here.
    disconnect(m_modeConnection);
    m_appModel = m;
    if (m)
        m_modeConnection =
            connect(m, &RFModelCommon::displayModeChanged, this, &HoldMinMaxComp::displayModeChanged);
    emit appModelChanged();
    emit displayModeChanged();
}

QString HoldMinMaxComp::displayMode() const {
    return m_appModel ? m_appModel->displayMode() : QString();
}

void HoldMinMaxComp::choose(const QString& mode) {
    if (mode != LIVE && mode != MAX && mode != MIN)
        return;
    if (m_appModel)
        m_appModel->setDisplayMode(mode);
    emit displayModeChangedEvent(std::make_shared<const DisplayModeChangedEvent>(mode));
}
