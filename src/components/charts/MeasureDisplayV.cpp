/*
 * Sets the implicit size, replacing the base constructor's width of 400.
 */
#include "MeasureDisplayV.h"

MeasureDisplayV::MeasureDisplayV(QQuickItem* parent) : MeasureDisplay(parent) {
    setImplicitWidth(280);
    setImplicitHeight(30);
}
