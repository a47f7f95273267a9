#pragma once

#include "business/SpectrumROService.h"

#include <QString>
#include <QUrl>
#include <memory>

class FrequencyChartBase;
class ModemOptionsVO;
class QQuickView;
class ServiceLocatorStrategy;
class SpectrumController;
class SpectrumLineChartHelper;

namespace testsupport {

// The commands against a real server through the real remoting layer: the controller and a sign-in
// as the simulator's user; and, for the driver's tests, the stand-in home screen with its chart view in
// a window and the lines switched on and off as their inputs do it. A check that fails inside a step
// fails the calling test.
class DriverHost {
public:
    DriverHost();
    ~DriverHost();
    DriverHost(const DriverHost&) = delete;
    DriverHost& operator=(const DriverHost&) = delete;

    // Plain HTTP to 127.0.0.1:port, the simulator's context root.
    static std::shared_ptr<ServiceLocatorStrategy> plainServer(quint16 port);

    // A fresh bus, fresh request tables and a controller; the server is the one `strategy` locates,
    // and the sign-in with the simulator's user and this password has succeeded.
    void signIn(std::shared_ptr<ServiceLocatorStrategy> strategy, const QString& password);
    // The stand-in screen (`hostQml`, from the test's resources) in a shown window, its chart built.
    void showChart(const QUrl& hostQml);
    void closeChart();

    FrequencyChartBase* driver() const;
    SpectrumLineChartHelper* chart() const;
    ModemOptionsVO* line(int i) const;
    // As the line input does when the user switches it on with this address, or off.
    void switchOn(int i, const QString& ip) const;
    void switchOff(int i) const;
    // Every line that is on, off.
    void switchAllOff() const;
    // How many points line i's trace draws; 0 while it draws none.
    size_t drawnPoints(int i) const;

private:
    SpectrumROService m_registry;
    std::unique_ptr<SpectrumController> m_controller;
    std::unique_ptr<QQuickView> m_view;
};

} // namespace testsupport
