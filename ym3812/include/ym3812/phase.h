// Phase generator: how far an operator's 19-bit phase accumulator advances in one step.
#pragma once

#include "ym3812/tables.h"

namespace ym3812 {

inline constexpr std::uint32_t PHASE_MASK = (1u << 19) - 1; // one waveform cycle is 2^19

// Vibrato offset added to the f-number for the increment (never for key scaling). The depth
// scales with the f-number's top three bits, so it is a constant fraction of the pitch:
// +-1/128 of it (about 14 cents) with DVB, half that without. Positions 0 and 4 are the
// zero crossings of the triangle, 2 and 6 its peaks.
constexpr int vibrato_offset(int fnum, int position, bool dvb) {
    const int base = fnum >> 7;
    const int shift = dvb ? 0 : 1;
    switch (position & 7) {
    case 1:
    case 3:
        return (base >> 1) >> shift;
    case 2:
        return base >> shift;
    case 5:
    case 7:
        return -((base >> 1) >> shift);
    case 6:
        return -(base >> shift);
    default:
        return 0;
    }
}

// Increment per step: ((((F + V) << B) >> 1) * M2) >> 1, F + V within 0..1030. A full cycle is
// 2^19, so the pitch is F * 2^B * multiple * 49,715.9 / 2^20 Hz.
constexpr std::uint32_t phase_increment(int fnum_plus_vibrato, int block, int mult) {
    const std::uint32_t shifted = (std::uint32_t(fnum_plus_vibrato) << block) >> 1;
    return (shifted * MULTIPLE_X2[mult & 15]) >> 1;
}

// The 10-bit phase the operator uses in a step: the accumulator's top bits before the step's
// increment.
constexpr int phase_used(std::uint32_t accumulator) {
    return int((accumulator >> 9) & 0x3FF);
}

} // namespace ym3812
