// Which two operators make up each of the nine melodic channels.
#pragma once

#include "player/song_format.h"

#include <cstdint>

namespace player {

// Operator register = group base (20h, 40h, 60h, 80h, E0h) + offset. The carrier is the
// second operator of each pair on the chip (offset + 3), and comes first here.
struct OperatorPair {
    std::uint8_t carrier;
    std::uint8_t modulator;
};

inline constexpr OperatorPair CHANNEL_OPERATORS[CHANNEL_COUNT] = {
    {0x03, 0x00}, {0x04, 0x01}, {0x05, 0x02}, {0x0B, 0x08}, {0x0C, 0x09},
    {0x0D, 0x0A}, {0x13, 0x10}, {0x14, 0x11}, {0x15, 0x12},
};

} // namespace player
