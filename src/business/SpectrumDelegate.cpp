/*
 * Turns the application's spectrum requests into named remote operations with positional
 * arguments. Each method asks the service locator for a client at the moment of the call and
 * passes the delegate's responder along, which is where replies and faults arrive.
 */
#include "business/SpectrumDelegate.h"

#include "business/AppServiceLocator.h"
#include "business/SpectrumROService.h"
#include "events/getData/StartMonitoringEvent.h"

SpectrumDelegate::SpectrumDelegate(const std::shared_ptr<RemoteResponder>& responder) : m_responder(responder) {}

std::shared_ptr<RemoteObjectClient> SpectrumDelegate::service() {
    return AppServiceLocator::getInstance()->getRemoteObject(SpectrumROService::SPECTRUM_RO);
}

// The keys are the field names sent to the server, so renaming a profile member must leave them as
// they are.
QVariantMap SpectrumDelegate::profileToWire(const SpectrumAnalysisProfile& p) {
    return {{"minimumFrequency", p.minimumFrequency},
            {"maximumFrequency", p.maximumFrequency},
            {"segmentFrequencySpan", p.segmentFrequencySpan},
            {"binsPerSegment", p.binsPerSegment}};
}

void SpectrumDelegate::startMonitoring(const StartMonitoringEvent& event) {
    service()->call("startMonitoring", {event.ip, profileToWire(event.profile)}, responder());
}

void SpectrumDelegate::stopMonitoring(const QString& ip) {
    service()->call("stopMonitoring", {ip}, responder());
}

// The timeout travels as the operation's second argument; it does not set the client's own request
// time-out.
void SpectrumDelegate::fetchAnalysisData(const QString& ip, int timeout) {
    service()->call("fetchAnalysisData", {ip, timeout}, responder());
}

void SpectrumDelegate::updateProfile(const QString& ip, const SpectrumAnalysisProfile& profile) {
    service()->call("updateSpectrumAnalysisProfile", {ip, profileToWire(profile)}, responder());
}

void SpectrumDelegate::authenticate(const QString& userName, const QString& password) {
    service()->login(userName, password, responder());
}

// On false nothing was sent, so the caller must not wait for the responder.
bool SpectrumDelegate::authenticateAgain() {
    return service()->loginAgain(responder());
}

void SpectrumDelegate::logout() {
    service()->logout(responder());
}

// The same operation as stopMonitoring(), but with a null responder: the reply is ignored and
// nothing is kept alive for it.
void SpectrumDelegate::stopMonitorOnExit(const QString& ip) {
    service()->call("stopMonitoring", {ip}, nullptr);
}
