/*
 * Stores the colour, corner radius and part pointers of a button's face and signals their changes.
 */
#include "BtnBackGroundSkin.h"

BtnBackGroundSkin::BtnBackGroundSkin(QQuickItem* parent) : QQuickItem(parent) {
    setState(QStringLiteral("up"));
}

void BtnBackGroundSkin::setBackgroundColor(uint rgb) {
    // The top byte is cut before the tests, so 0xFF000000 counts as 0 and is ignored.
    rgb &= 0xFFFFFFu;
    if (rgb == 0 || rgb == m_backgroundColor)
        return;
    m_backgroundColor = rgb;
    emit backgroundColorChanged();
}

void BtnBackGroundSkin::setCornerRadius(qreal r) {
    if (m_cornerRadius == r)
        return;
    m_cornerRadius = r;
    emit cornerRadiusChanged();
}

void BtnBackGroundSkin::setLabelDisplay(QQuickItem* item) {
    m_labelDisplay = item;
    emit partsChanged();
}

void BtnBackGroundSkin::setIconDisplay(QQuickItem* item) {
    m_iconDisplay = item;
    emit partsChanged();
}
