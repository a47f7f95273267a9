#pragma once

#include <QString>

// Shared constants: the keys of the settings store and the analyser's frequency range. Every read and
// write of the store names its key through these.
class Constants {
public:
    Constants() = delete;

    // The remembered server and sign-in.
    static inline const QString HOST = QStringLiteral("host");
    static inline const QString PORT = QStringLiteral("port");
    static inline const QString IS_HTTPS = QStringLiteral("isHttps");
    static inline const QString LOGIN_OBJECT = QStringLiteral("loginObject");
    // The remembered password's entry in the keychain (never in the plain store).
    static inline const QString PASSWORD_KEY = QStringLiteral("loginObject/password");
    // The chart scale.
    static inline const QString HUNIT = QStringLiteral("hUnit");
    static inline const QString HCENTER = QStringLiteral("hCenter");
    static inline const QString VUNIT = QStringLiteral("vUnit");
    static inline const QString VCENTER = QStringLiteral("vCenter");
    // The recently used modem addresses: a list of records with the one text field MODEM_IP, newest
    // first.
    static inline const QString PAST_MODEM_IP = QStringLiteral("pastModemIP");
    static inline const QString MODEM_IP = QStringLiteral("modemIP");
    static constexpr int PAST_MODEM_IP_LIMIT = 10;
    // Whether the chart shows the channel grid (off unless the user switched it on).
    static inline const QString SHOW_CHANNELS = QStringLiteral("showChannels");
    // The look ("classic" or "daylight") and the text size in percent (100, 125 or 150).
    static inline const QString THEME = QStringLiteral("theme");
    static inline const QString TEXT_SIZE = QStringLiteral("textSize");
    // The named chart presets: a list of records, one per preset.
    static inline const QString PRESETS = QStringLiteral("presets");
    // The channel-level limits: a record with the optional numbers lower, upper and maxTilt.
    static inline const QString CHANNEL_LIMITS = QStringLiteral("channelLimits");
    // Sweeps averaged per line (0: off), whether the waterfall strip shows, and for which line.
    static inline const QString AVERAGE_SWEEPS = QStringLiteral("averageSweeps");
    static inline const QString SHOW_WATERFALL = QStringLiteral("showWaterfall");
    static inline const QString WATERFALL_LINE = QStringLiteral("waterfallLine");
    // The unit the amplitudes are labelled in (a label only: nothing is converted).
    static inline const QString AMPLITUDE_UNIT = QStringLiteral("amplitudeUnit");
    // Where the desktop window was left: a record of x, y, width and height.
    static inline const QString WINDOW_GEOMETRY = QStringLiteral("windowGeometry");

    static constexpr int minFrequency = 50;
    static constexpr int maxFrequency = 990;
};
