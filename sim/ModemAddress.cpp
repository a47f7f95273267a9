/*
 * Turns the text of an IP address into two hash keys, one for the modem and one for its network,
 * and maps reserved IPv4 ranges to behaviours. parse() tries a dotted quad first and IPv6 second,
 * and an address it refuses gives an empty optional.
 */
#include "ModemAddress.h"

#include "DeterministicRandom.h"

#include <QHostAddress>
#include <QStringList>

namespace sim {

namespace {

std::optional<quint32> parseDottedQuad(const QString& text) {
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 value = 0;
    for (const QString& part : parts) {
        // "0" passes, "010" does not, so each address has one spelling and the IPv4 text can be
        // kept as given.
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.startsWith(u'0')))
            return std::nullopt;
        for (QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
        const uint octet = part.toUInt();
        if (octet > 255)
            return std::nullopt;
        // Shifts earlier octets up: 10.253 becomes 10 * 256 + 253 = 2813.
        value = (value << 8) | octet;
    }
    return value;
}

bool usableIpv4(quint32 a) {
    const quint32 first = a >> 24;
    return first != 0 && first != 127 && first < 224; // not "this network", loopback, multicast, reserved
}

// Hashed in front of the address, so the two families have different hash inputs.
constexpr quint64 ipv4Tag = 4;
constexpr quint64 ipv6Tag = 6;

} // namespace

std::optional<ModemAddress> ModemAddress::parse(const QString& text) {
    if (const std::optional<quint32> ipv4 = parseDottedQuad(text)) {
        if (!usableIpv4(*ipv4))
            return std::nullopt;
        const quint64 key = DeterministicRandom::hash({ipv4Tag, *ipv4});
        const quint64 network = DeterministicRandom::hash({ipv4Tag, *ipv4 >> 8});
        return ModemAddress(text, key, network, *ipv4);
    }
    if (!text.contains(u':') || text.contains(u'%') || text.size() > 45)
        return std::nullopt;
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv6Protocol)
        return std::nullopt;
    if (address.isNull() || address.isLoopback() || address.isMulticast() ||
        address == QHostAddress(QHostAddress::AnyIPv6))
        return std::nullopt;
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    quint64 high = 0;
    quint64 low = 0;
    for (int i = 0; i < 8; ++i) {
        // Bytes 0 to 7 form the /64 network, bytes 8 to 15 the rest.
        high = (high << 8) | bytes[i];
        low = (low << 8) | bytes[i + 8];
    }
    return ModemAddress(address.toString(), DeterministicRandom::hash({ipv6Tag, high, low}),
                        DeterministicRandom::hash({ipv6Tag, high}), std::nullopt);
}

ModemAddress::Behaviour ModemAddress::behaviour() const {
    if (!m_ipv4)
        return Behaviour::Normal;
    // Compares the first two octets; IPv6 has returned Normal above.
    switch (*m_ipv4 >> 16) {
    case (10u << 8) | 253u:
        return Behaviour::Impaired;
    case (10u << 8) | 254u:
        return Behaviour::Unreachable;
    case (10u << 8) | 255u:
        return Behaviour::LosesLock;
    default:
        return Behaviour::Normal;
    }
}

} // namespace sim
