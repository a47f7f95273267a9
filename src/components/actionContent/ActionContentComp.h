#pragma once

#include "model/SpectrumModel.h"

#include <QQuickItem>
#include <functional>

// The menu on the action side of every screen: asks for the server settings, or leaves the application
// after asking the server to stop the monitors that are still on.
class ActionContentComp : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(ActionContentCompBase)
    Q_PROPERTY(SpectrumModel* appModel READ appModel CONSTANT FINAL)

public:
    static constexpr int EXIT_DELAY_MS = 500;

    explicit ActionContentComp(QQuickItem* parent = nullptr);

    SpectrumModel* appModel() const;

    // `activeView` is the view on top of the stack; it goes with the request.
    Q_INVOKABLE void serverConnectionClicked(QQuickItem* activeView);
    Q_INVOKABLE void doExit();

    // What ends the application; tests replace it.
    static std::function<void()>& endApplication();

signals:
    void serverConnectionRequested(QQuickItem* activeView);
    void closeDropDown();
};
