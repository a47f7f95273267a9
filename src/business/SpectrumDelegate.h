#pragma once

#include "business/RemoteObjectClient.h"
#include "vo/SpectrumAnalysisProfile.h"

#include <QString>
#include <memory>

class StartMonitoringEvent;

// Turns a command's wish into one remote call on `spectrumRO` and makes the command its responder.
// Each call asks the locator for a fresh client, so it goes through the strategy in force now.
class SpectrumDelegate {
public:
    explicit SpectrumDelegate(const std::shared_ptr<RemoteResponder>& responder);

    void startMonitoring(const StartMonitoringEvent& event);
    void stopMonitoring(const QString& ip);
    void fetchAnalysisData(const QString& ip, int timeout);
    void updateProfile(const QString& ip, const SpectrumAnalysisProfile& profile);
    void authenticate(const QString& userName, const QString& password);
    void logout();
    // A second login with the session's own credentials, after the server lost the session; false
    // when there are none to sign in with.
    bool authenticateAgain();
    // Sent on the way out of the application; nobody waits for the answer.
    static void stopMonitorOnExit(const QString& ip);

    // The profile as it travels: an anonymous object with the four integer fields.
    static QVariantMap profileToWire(const SpectrumAnalysisProfile& profile);

private:
    static std::shared_ptr<RemoteObjectClient> service();
    std::shared_ptr<RemoteResponder> responder() const { return m_responder.lock(); }

    // Weak: the command owns its delegate; the pending call keeps the command alive.
    std::weak_ptr<RemoteResponder> m_responder;
};
