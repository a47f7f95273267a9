/*
 * Turns a remote call into work on a map of monitors and answers with a ServiceOutcome, either a
 * result or a fault. invoke checks the operation's name and the argument count before it passes
 * the raw values on, so the handlers can rely on both. A handler first converts the values and
 * returns the first fault it meets; only then does it touch m_monitors, which is keyed by the
 * address's text. Profile updates and fetches need a monitor that was started before, and a
 * monitor whose lock is lost answers them with a fault until a new start replaces it.
 */
#include "SpectrumService.h"

#include "ModemAddress.h"
#include "PointListEncoder.h"
#include "amf/Amf3Writer.h"
#include "amf/Value.h"

#include <memory>
#include <variant>

namespace sim {

namespace {

const QString invalidArgument = QStringLiteral("InvalidArgument");

// Outside text quoted in a fault: bounded, so a hostile argument cannot blow up the reply.
QString quoted(const QString& text) {
    // The limit counts UTF-16 units: a text of 64 passes whole, one of 65 is cut to 64 and gains
    // three dots.
    constexpr qsizetype limit = 64;
    return u'\'' + (text.size() > limit ? text.left(limit) + QStringLiteral("...") : text) + u'\'';
}

ServiceOutcome trueResult() {
    return ServiceOutcome::result([](amf::Amf3Writer& writer) { writer.writeBool(true); });
}

// Gives either the parsed address or a finished fault, so a caller must rule out the
// ServiceOutcome alternative before it uses std::get. A value of the wrong type is a processing
// fault, while a text that does not parse gets the service's own InvalidAddress code.
std::variant<ModemAddress, ServiceOutcome> readAddress(const amf::Value& value) {
    if (!value.isString())
        return ServiceOutcome::processingFault(invalidArgument,
                                               QStringLiteral("the modem address must be a text"));
    const QString text = value.toString();
    // White space around the address is accepted, but the fault below quotes the text as it was
    // sent.
    if (std::optional<ModemAddress> address = ModemAddress::parse(text.trimmed()))
        return *address;
    return ServiceOutcome::fault(QString::fromLatin1(SpectrumService::InvalidAddress),
                                 QStringLiteral("Invalid modem address %1").arg(quoted(text)),
                                 QStringLiteral("expected the IPv4 or IPv6 address of a cable modem"));
}

// Same contract as readAddress. Failures split in two: a value that is no object at all counts as
// a bad argument, an object with unusable content as an invalid profile. reading.problem gives the
// detail for both.
std::variant<AnalysisProfile, ServiceOutcome> readProfile(const amf::Value& value) {
    const ProfileReading reading = AnalysisProfile::read(value);
    if (reading.profile)
        return *reading.profile;
    if (reading.notAnObject)
        return ServiceOutcome::processingFault(invalidArgument, reading.problem);
    return ServiceOutcome::fault(QString::fromLatin1(SpectrumService::InvalidProfile),
                                 QStringLiteral("Invalid analysis profile"), reading.problem);
}

ServiceOutcome notMonitoring(const ModemAddress& address) {
    return ServiceOutcome::fault(QString::fromLatin1(SpectrumService::NotMonitoring),
                                 QStringLiteral("No monitor for %1").arg(address.text()),
                                 QStringLiteral("start monitoring %1 first").arg(address.text()));
}

// The count quoted is that of sweeps really made. A refused fetch does not advance it, so repeated
// attempts report the same number.
ServiceOutcome lockUnavailable(const ModemAddress& address, const SpectrumMonitor& monitor) {
    return ServiceOutcome::fault(QString::fromLatin1(SpectrumService::LockUnavailable),
                                 QStringLiteral("Lock unavailable for %1").arg(address.text()),
                                 QStringLiteral("the monitor of %1 lost its lock after %2 sweeps")
                                     .arg(address.text())
                                     .arg(monitor.sweepCount()));
}

} // namespace

ServiceOutcome SpectrumService::invoke(const QString& operation, const amf::Value& arguments) {
    struct Signature {
        const char* name;
        qsizetype count;
        const char* parameters;
    };
    // count is what a call is checked against, while parameters only words the fault text, so the
    // two have to be changed together.
    static const Signature signatures[] = {
        {"startMonitoring", 2, "(address, profile)"},
        {"updateSpectrumAnalysisProfile", 2, "(address, profile)"},
        {"stopMonitoring", 1, "(address)"},
        {"fetchAnalysisData", 2, "(address, timeout)"},
    };
    const Signature* signature = nullptr;
    for (const Signature& candidate : signatures) {
        if (operation == QLatin1String(candidate.name))
            signature = &candidate;
    }
    // The method name is outside text: bounded, as every quoted text of a fault.
    const QString method = operation.left(64);
    if (!signature)
        return ServiceOutcome::cannotInvoke(
            method, QStringLiteral("Method '%1' not found.").arg(method));
    // size() is compared only for an array, and a body of another kind is reported as 0 arguments.
    // A startMonitoring call with one argument reads "1 arguments were sent but
    // startMonitoring(address, profile) takes 2."
    if (!arguments.isArray() || arguments.size() != signature->count)
        return ServiceOutcome::cannotInvoke(
            method, QStringLiteral("%1 arguments were sent but %2%3 takes %4.")
                        .arg(arguments.isArray() ? arguments.size() : 0)
                        .arg(method, QLatin1String(signature->parameters))
                        .arg(signature->count));

    if (operation == QLatin1String("startMonitoring"))
        return startMonitoring(arguments.at(0), arguments.at(1));
    if (operation == QLatin1String("updateSpectrumAnalysisProfile"))
        return updateProfile(arguments.at(0), arguments.at(1));
    if (operation == QLatin1String("stopMonitoring"))
        return stopMonitoring(arguments.at(0));
    // Only fetchAnalysisData is left here, since names outside the table were turned away above. A
    // new table entry without a branch of its own would also end up in this call.
    return fetchAnalysisData(arguments.at(0), arguments.at(1));
}

ServiceOutcome SpectrumService::startMonitoring(const amf::Value& addressValue,
                                                const amf::Value& profileValue) {
    auto address = readAddress(addressValue);
    if (auto* fault = std::get_if<ServiceOutcome>(&address))
        return *fault;
    auto profile = readProfile(profileValue);
    if (auto* fault = std::get_if<ServiceOutcome>(&profile))
        return *fault;
    const ModemAddress& modem = std::get<ModemAddress>(address);

    // Both arguments are checked first, so a bad profile for an unreachable modem gets the
    // profile's fault. No return before insert_or_assign changes the map: a failed restart leaves
    // the existing monitor as it was.
    if (modem.behaviour() == ModemAddress::Behaviour::Unreachable)
        return ServiceOutcome::fault(QString::fromLatin1(ModemUnreachable),
                                     QStringLiteral("Modem %1 is unreachable").arg(modem.text()),
                                     QStringLiteral("no answer from %1").arg(modem.text()));
    // A restart replaces an entry and adds none, so it passes even when the map is full. With
    // maxMonitors at 1024, the 1024th new address still fits and the 1025th is refused.
    if (!m_monitors.contains(modem.text()) && monitorCount() >= m_options.maxMonitors)
        return ServiceOutcome::processingFault(
            QStringLiteral("ResourceLimit"),
            QStringLiteral("already monitoring %1 modems").arg(m_options.maxMonitors));

    // A new start is a fresh monitor: it (re)acquires the lock.
    const int lockLossAfter =
        modem.behaviour() == ModemAddress::Behaviour::LosesLock ? m_options.lockLossAfter : -1;
    // insert_or_assign replaces an existing monitor whole, which sets its sweep count back to 0. A
    // plain insert would keep the old monitor together with its lost lock.
    m_monitors.insert_or_assign(modem.text(),
                                SpectrumMonitor(ModemCharacter::derive(modem, m_options.seed),
                                                std::get<AnalysisProfile>(profile), lockLossAfter));
    return trueResult();
}

ServiceOutcome SpectrumService::updateProfile(const amf::Value& addressValue,
                                              const amf::Value& profileValue) {
    auto address = readAddress(addressValue);
    if (auto* fault = std::get_if<ServiceOutcome>(&address))
        return *fault;
    auto profile = readProfile(profileValue);
    if (auto* fault = std::get_if<ServiceOutcome>(&profile))
        return *fault;
    const ModemAddress& modem = std::get<ModemAddress>(address);
    const auto monitor = m_monitors.find(modem.text());
    if (monitor == m_monitors.end())
        return notMonitoring(modem);
    // A monitor without a lock refuses the new profile and keeps the old one, so the caller learns
    // of the loss here as well as from a fetch.
    if (!monitor->second.hasLock())
        return lockUnavailable(modem, monitor->second);
    // Only the profile changes: the sweep count runs on, so an update does not prolong the lock.
    // The next fetch measures with the new profile.
    monitor->second.setProfile(std::get<AnalysisProfile>(profile));
    return trueResult();
}

ServiceOutcome SpectrumService::stopMonitoring(const amf::Value& addressValue) {
    auto address = readAddress(addressValue);
    if (auto* fault = std::get_if<ServiceOutcome>(&address))
        return *fault;
    // Erasing an address that has no monitor does nothing, so stopping twice, or stopping a modem
    // that was never started, also answers true.
    m_monitors.erase(std::get<ModemAddress>(address).text());
    return trueResult();
}

ServiceOutcome SpectrumService::fetchAnalysisData(const amf::Value& addressValue, const amf::Value& timeout) {
    auto address = readAddress(addressValue);
    if (auto* fault = std::get_if<ServiceOutcome>(&address))
        return *fault;
    // Seconds to wait for a fresh sweep; every fetch takes one at once, so it only has to be a number.
    if (!timeout.isNumber())
        return ServiceOutcome::processingFault(invalidArgument,
                                               QStringLiteral("the time-out must be a number of seconds"));
    const ModemAddress& modem = std::get<ModemAddress>(address);
    const auto monitor = m_monitors.find(modem.text());
    if (monitor == m_monitors.end())
        return notMonitoring(modem);
    // With lockLossAfter at 5, five fetches get sweeps 0 to 4; the sixth finds m_sweeps at 5,
    // fails the test 5 < 5 and comes back empty.
    std::optional<std::vector<SpectrumPoint>> sweep = monitor->second.takeSweep();
    if (!sweep)
        return lockUnavailable(modem, monitor->second);
    // The closure shares ownership of the points, so they stay valid after this method returns and
    // do not depend on the monitor, which may be stopped or replaced. Copies of the closure share
    // one vector.
    auto points = std::make_shared<const std::vector<SpectrumPoint>>(std::move(*sweep));
    return ServiceOutcome::result(
        [points](amf::Amf3Writer& writer) { PointListEncoder::write(writer, *points); });
}

} // namespace sim
