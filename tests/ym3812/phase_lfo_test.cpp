// Phase generator and the two low-frequency oscillators.
#include "ym3812/layout.h"
#include "ym3812/lfo.h"
#include "ym3812/phase.h"

#include <array>
#include <gtest/gtest.h>

namespace ym3812 {
namespace {

TEST(PhaseIncrement, FormulaCases) {
    EXPECT_EQ(phase_increment(0x200, 4, 1), 4096u);   // ((512 << 4) >> 1) * 2 >> 1
    EXPECT_EQ(phase_increment(0x200, 4, 0), 2048u);   // multiple 0.5
    EXPECT_EQ(phase_increment(0x200, 4, 15), 61440u); // multiple 15
    EXPECT_EQ(phase_increment(0x001, 0, 1), 0u);      // the >> 1 drops the lowest bit
    EXPECT_EQ(phase_increment(0x003, 0, 2), 2u);      // ((3 >> 1) * 4) >> 1
    EXPECT_EQ(phase_increment(1030, 7, 14), 988800u); // the largest: more than one cycle
    EXPECT_EQ(phase_increment(0x155, 3, 11), phase_increment(0x155, 3, 10));
}

TEST(PhaseIncrement, PitchOfA440) {
    // A4 is about f-number 0x244 at block 4: 580 x 16 x 49715.9 / 2^20 Hz.
    const double hz = phase_increment(0x244, 4, 1) * SAMPLE_RATE_HZ / double(1 << 19);
    EXPECT_NEAR(hz, 440.0, 0.5);
}

TEST(PhaseUsed, TopTenBitsOfTheAccumulator) {
    EXPECT_EQ(phase_used(0), 0);
    EXPECT_EQ(phase_used(511), 0);
    EXPECT_EQ(phase_used(512), 1);
    EXPECT_EQ(phase_used(PHASE_MASK), 1023);
}

TEST(Vibrato, OffsetsOverOnePeriod) {
    const std::array<int, 8> deep = {0, 3, 7, 3, 0, -3, -7, -3};
    const std::array<int, 8> shallow = {0, 1, 3, 1, 0, -1, -3, -1};
    for (int q = 0; q < 8; ++q) {
        EXPECT_EQ(vibrato_offset(0x3FF, q, true), deep[q]) << q;
        EXPECT_EQ(vibrato_offset(0x3FF, q, false), shallow[q]) << q;
        EXPECT_EQ(vibrato_offset(0x07F, q, true), 0) << q; // top bits 0: no vibrato
    }
    EXPECT_EQ(vibrato_offset(0x100, 2, true), 2);
    EXPECT_EQ(vibrato_offset(0x100, 1, true), 1);
    EXPECT_EQ(vibrato_offset(0x100, 1, false), 0);
}

TEST(Vibrato, PositionAdvancesEvery1024Samples) {
    EXPECT_EQ(vibrato_position(0), 0);
    EXPECT_EQ(vibrato_position(1019), 0);
    EXPECT_EQ(vibrato_position(1020), 1);
    EXPECT_EQ(vibrato_position(1020 + 7 * 1024), 0); // period 8192
    EXPECT_EQ(vibrato_position(1020 + 8191), 0);
}

TEST(Tremolo, TrianglePositionAndDepth) {
    EXPECT_EQ(tremolo_position(0), 0);
    EXPECT_EQ(tremolo_position(60), 0);
    EXPECT_EQ(tremolo_position(61), 1);
    EXPECT_EQ(tremolo_position(61 + 208 * 64), 209);
    EXPECT_EQ(tremolo_position(61 + 209 * 64), 0); // period 210 x 64 = 13,440 samples
    EXPECT_EQ(tremolo_value(0), 0);
    EXPECT_EQ(tremolo_value(104), 104);
    EXPECT_EQ(tremolo_value(105), 105);
    EXPECT_EQ(tremolo_value(106), 104);
    EXPECT_EQ(tremolo_value(209), 1);
    EXPECT_EQ(tremolo_attenuation(105, true), 26);
    EXPECT_EQ(tremolo_attenuation(105, false), 6);
    EXPECT_EQ(tremolo_attenuation(3, true), 0);
}

} // namespace
} // namespace ym3812
