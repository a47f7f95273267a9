/*
 * Runs the application's command layer against a server and plays the user's part at its chart.
 * The steps work through process-wide singletons (event bus, service locator, spectrum model), so
 * two hosts would share them. Sign-in comes first, then the chart window; the line switches write
 * to the model and dispatch on the bus, and the drawn result is read back from the chart in the
 * window.
 */
#include "DriverHost.h"

#include "SimServer.h"
#include "bus/EventBus.h"
#include "business/AppServiceLocator.h"
#include "business/ServiceLocatorStrategy.h"
#include "commands/BaseCommand.h"
#include "components/charts/FrequencyChartBase.h"
#include "components/charts/LineSeries.h"
#include "components/common/SpectrumLineChartHelper.h"
#include "controller/SpectrumController.h"
#include "events/ModemItemEvent.h"
#include "events/security/UserAuthenticateEvent.h"
#include "model/SpectrumModel.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace testsupport {

DriverHost::DriverHost() = default;

DriverHost::~DriverHost() = default;

std::shared_ptr<ServiceLocatorStrategy> DriverHost::plainServer(quint16 port) {
    return std::make_shared<ServiceLocatorStrategy>(QStringLiteral("127.0.0.1"), QString::number(port),
                                                    QStringLiteral("ambrelix"), false);
}

// The bus and request tables are cleared before the new controller is made. The locator gets its
// strategy before the sign-in event is dispatched, so that the request goes to this server.
void DriverHost::signIn(std::shared_ptr<ServiceLocatorStrategy> strategy, const QString& password) {
    auto& b = bus::EventBus::instance();
    b.reset();
    BaseCommand::resetRequestTables();
    m_controller = std::make_unique<SpectrumController>();
    AppServiceLocator::getInstance()->setServiceLocatorStrategy(std::move(strategy));
    // Shared, because the listener stays on the bus after this method returns, even when the wait
    // below times out.
    auto signedIn = std::make_shared<bool>(false);
    b.addEventListener(UserAuthenticateEvent::SUCCESS,
                       [signedIn](const bus::EventPtr&) { *signedIn = true; });
    b.dispatchEvent(std::make_shared<UserAuthenticateEvent>(
        UserAuthenticateEvent::USER_AUTHENTICATE, QString::fromLatin1(simtest::SimServer::User), password));
    QTRY_VERIFY_WITH_TIMEOUT(*signedIn, 10000);
}

void DriverHost::showChart(const QUrl& hostQml) {
    m_view = std::make_unique<QQuickView>();
    // Import path and size come before setSource(), which loads the QML and resolves its imports.
    m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(1000, 700);
    m_view->setSource(hostQml);
    // Null when the QML failed to load.
    QVERIFY(m_view->rootObject());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // The chart may be built some time after the window is exposed, so this polls until it reports
    // completion.
    QTRY_VERIFY(driver() && chart() && chart()->isCreationComplete());
}

void DriverHost::closeChart() {
    m_view.reset();
}

// Searches the root's descendants, not the root itself; null before showChart() and after
// closeChart().
FrequencyChartBase* DriverHost::driver() const {
    return m_view && m_view->rootObject() ? m_view->rootObject()->findChild<FrequencyChartBase*>() : nullptr;
}

SpectrumLineChartHelper* DriverHost::chart() const {
    FrequencyChartBase* d = driver();
    return d ? d->chart() : nullptr;
}

ModemOptionsVO* DriverHost::line(int i) const {
    return SpectrumModel::getInstance()->modemOption(i);
}

void DriverHost::switchOn(int i, const QString& ip) const {
    // The model is changed before the event goes out, so whoever handles it finds the new address
    // and state.
    line(i)->setIp(ip);
    line(i)->setIsTurnOn(true);
    bus::EventBus::instance().dispatchEvent(
        std::make_shared<ModemItemEvent>(ModemItemEvent::ON_SHOW_MODEM, true, ip, nullptr, i, ip));
}

void DriverHost::switchOff(int i) const {
    const QString ip = line(i)->ip();
    line(i)->setIsTurnOn(false);
    bus::EventBus::instance().dispatchEvent(
        std::make_shared<ModemItemEvent>(ModemItemEvent::STOP_MONITOR, false, ip, nullptr, i, ip));
}

void DriverHost::switchAllOff() const {
    for (int i = 0; i < 2; ++i) {
        if (line(i)->isTurnOn())
            switchOff(i);
    }
}

// Needs a shown chart. A series with an empty path counts as 0, whatever points it still holds.
size_t DriverHost::drawnPoints(int i) const {
    const LineSeries* s = chart()->series().value(i);
    return s && !s->pathText().isEmpty() ? s->pointCount() : 0;
}

} // namespace testsupport
