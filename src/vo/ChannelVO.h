#pragma once

// A cable channel: 6 MHz wide; channel k spans 54 + 6k to 60 + 6k MHz, its centre at 57 + 6k.
class ChannelVO {
public:
    static constexpr int BANDWIDTH = 6;
    static constexpr int FIRST_LOWER_EDGE = 54;
    static constexpr int FIRST_CENTRE = FIRST_LOWER_EDGE + BANDWIDTH / 2;

    static constexpr double lowerEdge(int k) { return FIRST_LOWER_EDGE + double(BANDWIDTH) * k; }
    static constexpr double centre(int k) { return FIRST_CENTRE + double(BANDWIDTH) * k; }
};
