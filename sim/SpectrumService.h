#pragma once

#include "ServiceOutcome.h"
#include "SpectrumMonitor.h"

#include <QString>
#include <map>

namespace amf {
class Value;
}

namespace sim {

// The spectrum destination: startMonitoring, updateSpectrumAnalysisProfile, stopMonitoring and
// fetchAnalysisData, with one monitor per modem address for the whole server.
class SpectrumService {
public:
    static constexpr char Destination[] = "spectrumAnalysisService";

    static constexpr char ModemUnreachable[] = "Application.SpectrumAnalyzer.ModemUnreachable";
    static constexpr char InvalidAddress[] = "Application.SpectrumAnalyzer.InvalidAddress";
    static constexpr char InvalidProfile[] = "Application.SpectrumAnalyzer.InvalidProfile";
    static constexpr char NotMonitoring[] = "Application.SpectrumAnalyzer.NotMonitoring";
    static constexpr char LockUnavailable[] = "Application.SpectrumAnalyzer.LockUnavailable";

    struct Options {
        // Sweeps a modem of 10.255.0.0/16 makes before its monitor loses the lock.
        int lockLossAfter = 5;
        quint64 seed = 0;
        int maxMonitors = 1024;
    };

    explicit SpectrumService(Options options) : m_options(options) {}

    // `arguments`: the call's body, the array of arguments.
    ServiceOutcome invoke(const QString& operation, const amf::Value& arguments);

    qsizetype monitorCount() const { return qsizetype(m_monitors.size()); }

private:
    ServiceOutcome startMonitoring(const amf::Value& address, const amf::Value& profile);
    ServiceOutcome updateProfile(const amf::Value& address, const amf::Value& profile);
    ServiceOutcome stopMonitoring(const amf::Value& address);
    ServiceOutcome fetchAnalysisData(const amf::Value& address, const amf::Value& timeout);

    Options m_options;
    std::map<QString, SpectrumMonitor> m_monitors; // by canonical address
};

} // namespace sim
