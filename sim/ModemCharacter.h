#pragma once

#include "ModemAddress.h"

#include <QtGlobal>
#include <optional>
#include <vector>

namespace sim {

// What a modem's spectrum looks like, derived from its address (and the simulator's seed) alone, so a
// modem looks the same in every run. Levels are in bels on the analyser's scale: QAM carriers sit
// around 2.5 to 3.5, the noise floor around 0.
//
// The channel line-up belongs to the plant, which all modems of one network share: 6 MHz channels
// centred on 57 + 6k, most carrying a QAM signal, some vacant (always those over the FM band), nothing
// above the plant's top frequency. Level and tilt belong to the modem's drop. Some modems see a suck-out
// (a notch in the carriers) or ingress (narrow carriers leaking into vacant slots).
class ModemCharacter {
public:
    static constexpr double ChannelWidth = 6;
    static constexpr double FirstChannelCentre = 57;
    static constexpr int ChannelCount = 194; // centres 57 .. 1215 MHz

    struct SuckOut {
        double centre; // MHz
        double width;  // MHz at half depth
        double depth;  // bels at the centre
    };
    struct IngressCarrier {
        double frequency; // MHz
        double height;    // bels above the noise floor
    };

    static ModemCharacter derive(const ModemAddress& address, quint64 seed);

    static double channelCentre(int channel) { return FirstChannelCentre + ChannelWidth * channel; }
    // The channel whose 6 MHz slot holds the frequency; -1 below the first one.
    static int channelAt(double frequency);

    bool isOccupied(int channel) const;
    // The carrier level of an occupied channel at a frequency inside it: level, tilt and the channel's
    // own offset (no suck-out).
    double carrierLevel(int channel, double frequency) const;
    // Bels the suck-out takes off the carriers at a frequency (0 without one).
    double suckOutAt(double frequency) const;

    double noiseFloor() const { return m_noiseFloor; }
    double levelAt500() const { return m_levelAt500; }
    double tiltPerGHz() const { return m_tiltPerGHz; }
    double plantTop() const { return m_plantTop; }
    const std::optional<SuckOut>& suckOut() const { return m_suckOut; }
    const std::vector<IngressCarrier>& ingress() const { return m_ingress; }
    quint64 key() const { return m_key; }

private:
    ModemCharacter() = default;

    quint64 m_key = 0;
    double m_noiseFloor = 0;
    double m_levelAt500 = 3;
    double m_tiltPerGHz = 0;
    double m_plantTop = 1002;
    std::vector<bool> m_occupied;
    std::vector<double> m_channelOffset;
    std::optional<SuckOut> m_suckOut;
    std::vector<IngressCarrier> m_ingress;
};

} // namespace sim
