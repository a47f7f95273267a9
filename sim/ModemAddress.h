#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace sim {

// A modem's IP address as the spectrum operations take it. Parsing is strict (dotted quad without
// leading zeros, or IPv6), and addresses no modem can have (unspecified, loopback, multicast, broadcast)
// are refused.
//
// Reserved IPv4 ranges give a modem a behaviour on purpose:
// - 10.253.0.0/16 always shows a suck-out and ingress (for the demo);
// - 10.254.0.0/16 cannot be reached: starting a monitor fails;
// - 10.255.0.0/16 loses its lock after a number of sweeps.
class ModemAddress {
public:
    enum class Behaviour { Normal, Impaired, Unreachable, LosesLock };

    static std::optional<ModemAddress> parse(const QString& text);

    // The canonical text (IPv6 in its shortest form).
    const QString& text() const { return m_text; }
    Behaviour behaviour() const;
    // What the modem's own character is derived from.
    quint64 key() const { return m_key; }
    // The network it sits on (the /24 of IPv4, the /64 of IPv6): modems of one network share a plant
    // and so its channel line-up.
    quint64 networkKey() const { return m_networkKey; }

private:
    ModemAddress(QString text, quint64 key, quint64 networkKey, std::optional<quint32> ipv4)
        : m_text(std::move(text)), m_key(key), m_networkKey(networkKey), m_ipv4(ipv4) {}

    QString m_text;
    quint64 m_key = 0;
    quint64 m_networkKey = 0;
    std::optional<quint32> m_ipv4;
};

} // namespace sim
