#pragma once

#include "utils/AlertPresenter.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlregistration.h>
#include <memory>

class ActionContentComp;
class SpectrumController;
class SpectrumROService;
class TerminationSignals;

// The application: wires the front controller and the remote-object registry, then opens the view
// stack on the sign-in screen. It presents the alerts that commands raise directly by emitting
// alertRequested, which the main window connects (it is given the application as its `application`).
// Every way out of the application takes the menu's exit path (stop the poll timer, stop line A, then
// line B, end 500 ms later): closing the window, and the desktop session or the terminal ending it
// (SIGTERM, SIGHUP, SIGINT).
class Ambrelix : public QObject, public AlertPresenter {
    Q_OBJECT
    QML_NAMED_ELEMENT(AmbrelixApplication)
    QML_UNCREATABLE("The application is made by main().")

public:
    // Every layout is given in units of this density class.
    static constexpr int applicationDPI = 240;

    explicit Ambrelix(QObject* parent = nullptr);
    ~Ambrelix() override;

    // Loads the main window. False when the QML could not be loaded.
    bool start();

    SpectrumController* controller() const { return m_controller.get(); }
    SpectrumROService* remoteObjectService() const { return m_remoteObjectService.get(); }
    QQmlApplicationEngine& engine() { return m_engine; }

    void showAlert(const QString& message, const QString& title) override;

    // Leaves as the menu's exit does; the window is refused closing until that is done.
    void leave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void alertRequested(const QString& message, const QString& title);

private:
    void exposeToAssistiveTechnology();
    ActionContentComp* actionContent() const;
    // The desktop window opens where it was left (or at most of the screen) and is remembered on leaving.
    void placeWindow();
    void rememberWindow();

    std::unique_ptr<SpectrumController> m_controller;
    std::unique_ptr<SpectrumROService> m_remoteObjectService;
    QQmlApplicationEngine m_engine;
    std::unique_ptr<TerminationSignals> m_terminationSignals;
};
