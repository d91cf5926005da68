// Operator output and the output stage: from phase and attenuation to a 13-bit operator value,
// and from the channel sum to the floating-point word the chip sends to its DAC.
#pragma once

#include "ym3812/tables.h"

#include <bit>
#include <cstdint>

namespace ym3812 {

// One operator's output, -4085..4084, from its 10-bit phase (phase used plus modulation, mod
// 1024), waveform and total attenuation E. The chip works in the log domain: the log-sine of the
// phase plus 8 x E (an attenuation unit is 8 log units), clamped at 4095, turned back to linear
// by the exponent ROM and a shift. Negative halves are the 13-bit complement of the magnitude,
// so a fully attenuated negative half gives -1, not 0.
constexpr int operator_output(int phase, int waveform, int attenuation) {
    const int p = phase & 0x3FF;
    const bool second_half = (p >> 9) & 1;
    const bool mirrored_quarter = (p >> 8) & 1;
    const int index = mirrored_quarter ? 255 - (p & 0xFF) : (p & 0xFF);
    int a = LOG_SINE_ROM[index] + 8 * attenuation;
    if (a > 4095) {
        a = 4095;
    }
    const int magnitude = (EXPONENT_ROM[a & 0xFF] * 2) >> (a >> 8);
    switch (waveform & 3) {
    case 0:
        return second_half ? ~magnitude : magnitude;
    case 1:
        return second_half ? 0 : magnitude;
    case 2:
        return magnitude;
    default:
        return mirrored_quarter ? 0 : magnitude;
    }
}

// The same through the derived tables, with the attenuation given in log units (8 x E): the
// wave table entry gives log-sine value and half, one lookup in the output table does exponent,
// shift and sign. This is what the chip model runs.
inline int operator_output_fast(const std::uint16_t* wave, int phase, int attenuation_log) {
    return OUTPUT_TABLE[wave[phase & 0x3FF] + attenuation_log];
}

// The 18-bit channel sum is clipped to 16 bits when it is handed to the output stage.
constexpr int clip_sum(int sum) {
    return sum < -32768 ? -32768 : (sum > 32767 ? 32767 : sum);
}

// The 13-bit word shifted out to the DAC: 10-bit mantissa (top bit = inverted sign) and 3-bit
// exponent 1-7.
struct DacWord {
    int mantissa = 512;
    int exponent = 1;
};

// Exponent from the highest bit that differs from the sign: 7..2 for bits 14..9, else 1.
constexpr DacWord dac_encode(int clipped) {
    const int u = clipped < 0 ? ~clipped : clipped;
    const int exponent = u < 512 ? 1 : std::bit_width(unsigned(u)) - 8;
    DacWord word;
    word.exponent = exponent;
    word.mantissa = ((clipped >> (exponent - 1)) & 0x3FF) ^ 0x200;
    return word;
}

// What the word stands for: (M - 512) x 2^(E - 1).
constexpr int dac_decode(const DacWord& word) {
    return (word.mantissa - 512) * (1 << (word.exponent - 1));
}

// The sample value: the sum clipped and passed through the floating-point step, which amounts
// to clearing its lowest E - 1 bits. Exact within -512..511; a sum clipped at the top reads
// 32704, one clipped at the bottom -32768.
constexpr std::int16_t dac_output(int sum) {
    const int y = clip_sum(sum);
    const int u = y ^ (y >> 31);
    const int drop = u < 512 ? 0 : std::bit_width(unsigned(u)) - 9;
    return std::int16_t(y & ~((1 << drop) - 1));
}

// dac_output() without a branch or a bit scan, so that a loop over a block of sums vectorises:
// the bits to clear are a mask built from the thresholds 512, 1024, ..., 16384.
constexpr std::int16_t dac_output_branchless(int sum) {
    const int y = sum < -32768 ? -32768 : (sum > 32767 ? 32767 : sum);
    const int u = y ^ (y >> 31);
    int low = 0;
    low |= -int(u >= 512) & 1;
    low |= -int(u >= 1024) & 3;
    low |= -int(u >= 2048) & 7;
    low |= -int(u >= 4096) & 15;
    low |= -int(u >= 8192) & 31;
    low |= -int(u >= 16384) & 63;
    return std::int16_t(y & ~low);
}

} // namespace ym3812
