#pragma once

#include <QString>

// Shared constants of monitoring: storage keys of the chart scale and the analyser's frequency range.
class Constants {
public:
    Constants() = delete;

    static inline const QString HUNIT = QStringLiteral("hUnit");
    static inline const QString HCENTER = QStringLiteral("hCenter");
    static inline const QString VUNIT = QStringLiteral("vUnit");
    static inline const QString VCENTER = QStringLiteral("vCenter");
    // The recently used modem addresses: a list of records with the one text field MODEM_IP.
    static inline const QString PAST_MODEM_IP = QStringLiteral("pastModemIP");
    static inline const QString MODEM_IP = QStringLiteral("modemIP");
    static constexpr int PAST_MODEM_IP_LIMIT = 10;
    static constexpr int minFrequency = 50;
    static constexpr int maxFrequency = 990;
};
