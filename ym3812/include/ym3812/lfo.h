// The two low-frequency oscillators shared by all operators: tremolo (amplitude) and vibrato
// (pitch). Both are functions of the step number, because the chip's low-frequency counter runs
// freely and its phase at sample 0 is fixed by the reset that precedes it.
#pragma once

#include <cstdint>

namespace ym3812 {

// Tremolo position 0-209, one step every 64 samples. After the reset that the reference outputs
// were made with, step n sits at floor((n + 3) / 64) mod 210.
constexpr int tremolo_position(std::uint64_t step) {
    return int(((step + 3) / 64) % 210);
}

// Triangle over the position: rises 0..105 and falls back, a 13,440-sample period (3.70 Hz).
constexpr int tremolo_value(int position) {
    return position < 105 ? position : 210 - position;
}

// Attenuation units added to an operator with AM set: 0-26 (4.875 dB) with the depth bit DAM,
// 0-6 (1.125 dB) without.
constexpr int tremolo_attenuation(int value, bool dam) {
    return dam ? value >> 2 : value >> 4;
}

// Vibrato position 0-7, one step every 1,024 samples (an 8,192-sample period, 6.07 Hz); step n
// sits at floor((n + 4) / 1024) mod 8.
constexpr int vibrato_position(std::uint64_t step) {
    return int(((step + 4) / 1024) % 8);
}

} // namespace ym3812
