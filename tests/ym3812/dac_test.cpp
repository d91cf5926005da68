// The output stage: clip to 16 bits, then the 13-bit floating-point word of the DAC.
#include "reference_model.h"
#include "ym3812/output.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace ym3812 {
namespace {

using test::dac_decode;
using test::dac_encode;
using test::DacWord;

struct DacCase {
    int sum;
    int expected;
};

TEST(DacOutput, RoundingAndClipping) {
    const DacCase cases[] = {
        {0, 0},           {1, 1},          {-1, -1},         {511, 511},       {-512, -512},
        {512, 512},       {513, 512},      {-513, -514},     {1023, 1022},     {1024, 1024},
        {1027, 1024},     {-1025, -1028},  {16383, 16352},   {16384, 16384},   {32767, 32704},
        {32768, 32704},   {131071, 32704}, {-32768, -32768}, {-32769, -32768}, {-131072, -32768},
        {-16385, -16448}, {20001, 19968},
    };
    for (const DacCase& c : cases) {
        EXPECT_EQ(dac_output(c.sum), c.expected) << "sum " << c.sum;
        EXPECT_EQ(dac_output_branchless(c.sum), c.expected) << "sum " << c.sum;
    }
}

TEST(DacOutput, WordFieldsAtTheEnds) {
    const DacWord zero = dac_encode(0);
    EXPECT_EQ(zero.exponent, 1);
    EXPECT_EQ(zero.mantissa, 512); // top bit 1 for zero and positive values
    const DacWord minus_one = dac_encode(-1);
    EXPECT_EQ(minus_one.exponent, 1);
    EXPECT_EQ(minus_one.mantissa, 511);
    const DacWord top = dac_encode(clip_sum(50000));
    EXPECT_EQ(top.exponent, 7);
    EXPECT_EQ(top.mantissa, 1023); // all mantissa bits set: 32704
    const DacWord bottom = dac_encode(clip_sum(-50000));
    EXPECT_EQ(bottom.exponent, 7);
    EXPECT_EQ(bottom.mantissa, 0); // all clear: -32768
}

// Over the whole range of the 18-bit sum: decoding the word gives the sample value, and the
// branch-free form and the block form the engine runs give the same. The block form runs on
// pieces of lengths from 1 to 20 in turn (its lanes and its tail), starting at every offset
// the turns reach.
TEST(DacOutput, WordDecodesToSampleForEverySum) {
    std::vector<std::int32_t> sums;
    for (int sum = -(1 << 17); sum < (1 << 17); ++sum) {
        const int expected = dac_decode(dac_encode(clip_sum(sum)));
        ASSERT_EQ(dac_output(sum), expected) << "sum " << sum;
        ASSERT_EQ(dac_output_branchless(sum), expected) << "sum " << sum;
        sums.push_back(sum);
    }
    std::vector<std::int16_t> out(sums.size());
    for (std::size_t at = 0, piece = 0, k = 0; at < sums.size(); at += piece, ++k) {
        piece = std::min<std::size_t>(sums.size() - at, 1 + k % 20);
        dac_output_block(sums.data() + at, out.data() + at, piece);
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
        ASSERT_EQ(out[i], dac_output(sums[i])) << "sum " << sums[i];
    }
}

TEST(DacOutput, ExponentFollowsHighestBitDifferingFromSign) {
    EXPECT_EQ(dac_encode(511).exponent, 1);
    EXPECT_EQ(dac_encode(512).exponent, 2);
    EXPECT_EQ(dac_encode(-512).exponent, 1);
    EXPECT_EQ(dac_encode(-513).exponent, 2);
    EXPECT_EQ(dac_encode(16383).exponent, 6);
    EXPECT_EQ(dac_encode(16384).exponent, 7);
}

} // namespace
} // namespace ym3812
