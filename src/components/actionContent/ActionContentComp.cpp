#include "components/actionContent/ActionContentComp.h"

#include "business/SpectrumDelegate.h"
#include "model/SpectrumModel.h"

#include <QCoreApplication>
#include <QTimer>

ActionContentComp::ActionContentComp(QQuickItem* parent) : QQuickItem(parent) {}

SpectrumModel* ActionContentComp::appModel() const {
    return SpectrumModel::getInstance();
}

std::function<void()>& ActionContentComp::endApplication() {
    static std::function<void()> end = [] { QCoreApplication::quit(); };
    return end;
}

void ActionContentComp::serverConnectionClicked(QQuickItem* activeView) {
    emit serverConnectionRequested(activeView);
    emit closeDropDown();
}

void ActionContentComp::doExit() {
    // In the order A, B, even when both run the same modem; nobody waits for the answers.
    for (ModemOptionsVO* line : {appModel()->modemAOption(), appModel()->modemBOption()})
        if (line->isTurnOn())
            SpectrumDelegate::stopMonitorOnExit(line->ip());
    QTimer::singleShot(EXIT_DELAY_MS, this, [] { endApplication()(); });
}
