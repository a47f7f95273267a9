#pragma once

// A cable channel; centre frequencies lie on the grid 57 + BANDWIDTH * k.
class ChannelVO {
public:
    static constexpr int BANDWIDTH = 6;
};
