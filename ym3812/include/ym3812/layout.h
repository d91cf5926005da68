// The chip's frame: sample rate, the 18 operator slots and how they pair into 9 channels.
#pragma once

#include <array>
#include <cstdint>

namespace ym3812 {

// One output sample every 72 input clocks of the 3,579,545 Hz crystal: 49,715.9 samples/s.
inline constexpr std::uint32_t MASTER_CLOCK_HZ = 3'579'545;
inline constexpr std::uint32_t CLOCKS_PER_SAMPLE = 72;
inline constexpr double SAMPLE_RATE_HZ = double(MASTER_CLOCK_HZ) / CLOCKS_PER_SAMPLE;

inline constexpr int SLOT_COUNT = 18;
inline constexpr int CHANNEL_COUNT = 9;

// Register offset (20h+offset, 40h+offset, ...) of each slot, in the order the chip visits them.
inline constexpr std::array<std::uint8_t, SLOT_COUNT> SLOT_OFFSET = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x09, 0x0A,
    0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};

// Slot addressed by an operator register offset (low five bits of 20h-35h etc.), or -1 for the
// offsets 06, 07, 0E, 0F and 16-1F, which address no operator.
constexpr int slot_for_offset(int offset) {
    if (offset < 0 || offset > 0x15 || (offset & 7) >= 6) {
        return -1;
    }
    return (offset >> 3) * 6 + (offset & 7);
}

// Slots come in groups of six: three modulators of channels 3g..3g+2, then their three carriers.
constexpr int slot_channel(int slot) {
    return (slot / 6) * 3 + slot % 3;
}
constexpr bool slot_is_carrier(int slot) {
    return slot % 6 >= 3;
}
constexpr int modulator_slot(int channel) {
    return (channel / 3) * 6 + channel % 3;
}
constexpr int carrier_slot(int channel) {
    return modulator_slot(channel) + 3;
}

} // namespace ym3812
