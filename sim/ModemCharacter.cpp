/*
 * Draws a modem's spectrum traits from hashes of the seed and its address keys, with no stored
 * random state. derive() first settles the plant's top, the levels and the channel line-up, and
 * then adds a suck-out and ingress. Ingress comes last because it is placed in slots the line-up
 * left vacant. The other methods read the finished object by channel or frequency.
 */
#include "ModemCharacter.h"

#include "DeterministicRandom.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

using R = DeterministicRandom;

// Salts: one per drawn quantity, so adding a quantity never changes the others.
enum Salt : quint64 {
    // The values are hash inputs: add new ones at the end, since renumbering would change the look
    // of existing modems.
    PlantTop = 1,
    PlantVacancy,
    PlantOffset,
    PlantFloor,
    ModemFloor,
    ModemLevel,
    ModemTilt,
    ModemOffset,
    HasSuckOut,
    SuckOutCentre,
    SuckOutWidth,
    SuckOutDepth,
    HasIngress,
    IngressSlot,
    IngressCount,
    IngressFrequency,
    IngressHeight,
};

constexpr double FmBandLow = 88;
constexpr double FmBandHigh = 108;
constexpr double TopOfUse = 990;
// A channel trapped out at an impaired modem's drop, inside the chart's default window (573-633 MHz).
constexpr int TrappedChannel = 95; // 627 MHz

} // namespace

int ModemCharacter::channelAt(double frequency) {
    // 627 MHz gives (627 - 54) / 6 = 95.5, so channel 95. The sign is tested before the cast,
    // which would round -0.5 to 0. There is no upper limit here; isOccupied() checks it.
    const double slot = (frequency - (FirstChannelCentre - ChannelWidth / 2)) / ChannelWidth;
    return slot < 0 ? -1 : int(slot);
}

ModemCharacter ModemCharacter::derive(const ModemAddress& address, quint64 seed) {
    ModemCharacter c;
    const bool impaired = address.behaviour() == ModemAddress::Behaviour::Impaired;
    // Draws from `plant` are shared by the modems of one network; draws from `modem` differ by
    // address.
    const quint64 plant = R::hash({seed, address.networkKey()});
    const quint64 modem = R::hash({seed, address.key()});
    c.m_key = modem;

    const double top = R::uniform(R::hash({plant, PlantTop}));
    // A draw below 0.2 gives 750, one from 0.2 up to 0.5 gives 870, the rest 1002.
    c.m_plantTop = top < 0.2 ? 750 : top < 0.5 ? 870 : 1002;
    c.m_noiseFloor = R::uniform(R::hash({plant, PlantFloor}), -0.15, 0.2) +
                     R::uniform(R::hash({modem, ModemFloor}), -0.05, 0.05);
    c.m_levelAt500 = R::uniform(R::hash({modem, ModemLevel}), 2.5, 3.3);
    c.m_tiltPerGHz = R::uniform(R::hash({modem, ModemTilt}), -0.6, 0.5);

    c.m_occupied.resize(ChannelCount);
    c.m_channelOffset.resize(ChannelCount);
    for (int k = 0; k < ChannelCount; ++k) {
        const double low = channelCentre(k) - ChannelWidth / 2;
        const double high = channelCentre(k) + ChannelWidth / 2;
        // Slots that merely touch the band do not count: 84-90 and 102-108 MHz overlap it, 108-114
        // does not. That makes channels 5 to 8 vacant.
        const bool overFm = high > FmBandLow && low < FmBandHigh;
        const bool vacant = overFm || high > c.m_plantTop ||
                            R::uniform(R::hash({plant, PlantVacancy, quint64(k)})) < 0.1 ||
                            (impaired && k == TrappedChannel);
        c.m_occupied[k] = !vacant;
        c.m_channelOffset[k] = R::uniform(R::hash({plant, PlantOffset, quint64(k)}), -0.08, 0.08) +
                               R::uniform(R::hash({modem, ModemOffset, quint64(k)}), -0.03, 0.03);
    }

    if (impaired) {
        c.m_suckOut = SuckOut{R::uniform(R::hash({modem, SuckOutCentre}), 592, 606),
                              R::uniform(R::hash({modem, SuckOutWidth}), 8, 14),
                              R::uniform(R::hash({modem, SuckOutDepth}), 1.15, 1.5)};
    } else if (R::uniform(R::hash({modem, HasSuckOut})) < 0.25) {
        c.m_suckOut = SuckOut{R::uniform(R::hash({modem, SuckOutCentre}), 280, 880),
                              R::uniform(R::hash({modem, SuckOutWidth}), 8, 30),
                              R::uniform(R::hash({modem, SuckOutDepth}), 0.6, 1.5)};
    }

    if (impaired || R::uniform(R::hash({modem, HasIngress})) < 0.25) {
        // An impaired modem's ingress goes into the trapped channel, which the loop above left
        // vacant.
        int slot = TrappedChannel;
        if (!impaired) {
            std::vector<int> vacantSlots;
            // Where it shows: vacant slots inside the plant's band.
            const double top = std::min(TopOfUse, c.m_plantTop);
            // Slots rise in frequency, so the loop can stop at the first one beyond the top. For a
            // 1002 MHz plant the limit is 990, which ends the search at channel 155.
            for (int k = 0; k < ChannelCount && channelCentre(k) + ChannelWidth / 2 <= top; ++k) {
                if (!c.m_occupied[k])
                    vacantSlots.push_back(k);
            }
            // Never empty: the slots over the FM band are always vacant.
            slot = vacantSlots[R::hash({modem, IngressSlot}) % vacantSlots.size()];
        }
        // One to three carriers.
        const int count = 1 + int(R::hash({modem, IngressCount}) % 3);
        for (int i = 0; i < count; ++i) {
            // Less than half a slot (3 MHz), so the carrier stays inside the chosen slot.
            const double offset = R::uniform(R::hash({modem, IngressFrequency, quint64(i)}), -2.2, 2.2);
            const double height =
                R::uniform(R::hash({modem, IngressHeight, quint64(i)}), impaired ? 1.6 : 1.2, 2.2);
            c.m_ingress.push_back({channelCentre(slot) + offset, height});
        }
    }
    return c;
}

bool ModemCharacter::isOccupied(int channel) const {
    // Takes what channelAt() returns for frequencies outside the channels, such as -1, and answers
    // false.
    return channel >= 0 && channel < ChannelCount && m_occupied[channel];
}

double ModemCharacter::carrierLevel(int channel, double frequency) const {
    const double offset = channel >= 0 && channel < ChannelCount ? m_channelOffset[channel] : 0;
    // The tilt pivots at 500 MHz: -0.6 per GHz takes off 0.3 at 1000 MHz.
    return m_levelAt500 + m_tiltPerGHz * (frequency - 500) / 1000 + offset;
}

double ModemCharacter::suckOutAt(double frequency) const {
    if (!m_suckOut)
        return 0;
    const double x = (frequency - m_suckOut->centre) / m_suckOut->width;
    // A Gaussian notch: half a width from the centre x is 0.5, the exponent is -ln 2, and half the
    // depth remains.
    return m_suckOut->depth * std::exp(-4 * std::numbers::ln2 * x * x);
}

} // namespace sim
