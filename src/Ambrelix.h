#pragma once

#include "utils/AlertPresenter.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlregistration.h>
#include <memory>

class SpectrumController;
class SpectrumROService;

// The application: wires the front controller and the remote-object registry, then opens the view
// stack on the sign-in screen. It presents the alerts that commands raise directly by emitting
// alertRequested, which the main window connects (it is given the application as its `application`).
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

signals:
    void alertRequested(const QString& message, const QString& title);

private:
    void exposeToAssistiveTechnology();

    std::unique_ptr<SpectrumController> m_controller;
    std::unique_ptr<SpectrumROService> m_remoteObjectService;
    QQmlApplicationEngine m_engine;
};
