/*
 * Holds one line's options and signals only real changes.
 */
#include "vo/ModemOptionsVO.h"

// Any name other than MODEM_B gets index 0.
ModemOptionsVO::ModemOptionsVO(const QString& modemName, QObject* parent)
    : QObject(parent), m_modemName(modemName), m_lineIdx(modemName == MODEM_B ? 1 : 0) {}

void ModemOptionsVO::setMonitorSuccess(bool v) {
    if (m_monitorSuccess == v)
        return;
    m_monitorSuccess = v;
    emit monitorSuccessChanged();
}

void ModemOptionsVO::setIp(const QString& v) {
    // Qt treats null and empty strings as equal, so the second test lets a change between them
    // through.
    if (m_ip == v && m_ip.isNull() == v.isNull())
        return;
    m_ip = v;
    emit ipChanged();
    if (m_isTurnOn)
        emit runningIPChanged();
}

void ModemOptionsVO::setIsTurnOn(bool v) {
    if (m_isTurnOn == v)
        return;
    m_isTurnOn = v;
    emit isTurnOnChanged();
    // The running address depends on the switch as well as on the address, so both setters
    // announce it.
    emit runningIPChanged();
}

void ModemOptionsVO::setIsHold(bool v) {
    if (m_isHold == v)
        return;
    m_isHold = v;
    emit isHoldChanged();
}
