// The block path against the plain per-step path of the library (Chip::Path): the same samples
// on random register streams, dense and sparse, and on streams with a write at every second
// sample to each kind of register, which is where the block path cuts spans and parts inside a
// block. The dense streams are also held to the reference model of the tests. (The reference
// vectors go through both paths in reference_vectors_test.cpp.)
#include "path_comparison.h"
#include "random_stream.h"
#include "reference_model.h"
#include "ym3812/chip.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ym3812 {
namespace {

using test::expect_same;
using test::render;
using test::render_with_model;

class BlocksOnRandomStream : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(BlocksOnRandomStream, DenseStreamMatchesPlainPath) {
    const test::RandomStream s = test::make_random_stream(GetParam(), 60000);
    expect_same(render(s.writes, s.length, Chip::Path::blocks),
                render(s.writes, s.length, Chip::Path::plain),
                "seed " + std::to_string(GetParam()));
}

TEST_P(BlocksOnRandomStream, SparseStreamMatchesPlainPath) {
    const test::RandomStream s = test::make_random_stream(GetParam() + 1000, 150000, true);
    expect_same(render(s.writes, s.length, Chip::Path::blocks),
                render(s.writes, s.length, Chip::Path::plain),
                "sparse seed " + std::to_string(GetParam() + 1000));
}

INSTANTIATE_TEST_SUITE_P(Seeds, BlocksOnRandomStream, ::testing::Range(1u, 9u));

// ---------------------------------------------------------------------------------------------
// A write at every second sample. All nine channels sound first (loud, slowly decaying
// instruments, a few with key-scale level, tremolo and vibrato, some with feedback, some
// additive); then from boundary 1000 on one kind of register is written every second sample, to
// the channels in turn or to one channel only.

constexpr std::uint64_t DENSE_FROM = 1000;
constexpr std::uint64_t DENSE_LENGTH = 12000;

std::vector<RegisterWrite> sounding_chip() {
    std::vector<RegisterWrite> w;
    const auto put = [&](int reg, int value) {
        w.push_back(RegisterWrite{0, std::uint8_t(reg), std::uint8_t(value)});
    };
    put(0x01, 0x20);
    put(0xBD, 0xC0);
    for (int c = 0; c < 9; ++c) {
        const int mod = (c / 3) * 8 + c % 3;
        for (int op : {mod, mod + 3}) {
            put(0x20 + op, (c % 3 == 0 ? 0xC0 : 0x20) | (1 + c % 4)); // AM VIB on some
            put(0x40 + op, (c % 4) << 6 | (op == mod ? 0x10 : 0x04)); // KSL on most
            put(0x60 + op, 0xF3);
            put(0x80 + op, 0x35);
            put(0xE0 + op, (c + op) % 4);
        }
        put(0xC0 + c, (c % 4) << 1 | (c == 4 ? 1 : 0));
        put(0xA0 + c, 0x40 + 23 * c);
        put(0xB0 + c, 0x2C + c % 2);
    }
    return w;
}

struct DenseCase {
    const char* name;
    // The register written at the k-th dense boundary, and its value.
    std::function<int(int k)> reg;
    std::function<int(int k)> value;
};

void PrintTo(const DenseCase& c, std::ostream* os) {
    *os << c.name;
}

int channel_turn(int k) {
    return k % 9;
}
int operator_offset(int slot) {
    return (slot / 6) * 8 + slot % 6;
}

const std::vector<DenseCase>& dense_cases() {
    static const std::vector<DenseCase> cases = {
        {"FnumLowEveryChannel", [](int k) { return 0xA0 + channel_turn(k); },
         [](int k) { return (k * 37) & 0xFF; }},
        // One channel gets every write: more changes inside a span than it keeps parts for.
        {"FnumLowChannel1Only", [](int) { return 0xA1; }, [](int k) { return (k * 5) & 0xFF; }},
        {"FnumLowChannel7Only", [](int) { return 0xA7; }, [](int k) { return (k * 11) & 0xFF; }},
        {"BlockAndFnumHighKeyHeld", [](int k) { return 0xB0 + channel_turn(k); },
         [](int k) { return 0x20 | (k & 0x1F); }},
        {"KeyToggles", [](int k) { return 0xB0 + channel_turn(k); },
         [](int k) { return ((k / 9) % 2 ? 0x20 : 0x00) | 0x0D; }},
        {"KeyTogglesChannel2Only", [](int) { return 0xB2; },
         [](int k) { return (k % 3 == 0 ? 0x00 : 0x20) | 0x11; }},
        {"MultVibAm", [](int k) { return 0x20 + operator_offset(k % 18); },
         [](int k) { return (k * 29) & 0xDF; }},
        {"TotalAndKeyScaleLevel", [](int k) { return 0x40 + operator_offset(k % 18); },
         [](int k) { return (k * 13) & 0xFF; }},
        {"AttackDecay", [](int k) { return 0x60 + operator_offset(k % 18); },
         [](int k) { return 0x80 | ((k * 7) & 0x7F); }},
        {"SustainRelease", [](int k) { return 0x80 + operator_offset(k % 18); },
         [](int k) { return (k * 19) & 0xFF; }},
        {"Waveforms", [](int k) { return 0xE0 + operator_offset(k % 18); },
         [](int k) { return k / 18 % 4; }},
        {"FeedbackConnection", [](int k) { return 0xC0 + channel_turn(k); },
         [](int k) { return (k * 3) & 0x0F; }},
        // Registers of the whole chip: bits that change nothing computed, then those that do.
        {"RhythmBitsOnly", [](int) { return 0xBD; }, [](int k) { return 0xC0 | (k & 0x1F); }},
        {"TremoloAndVibratoDepth", [](int) { return 0xBD; }, [](int k) { return (k % 4) << 6; }},
        {"TestBitsThenSelect", [](int) { return 0x01; },
         [](int k) { return (k % 64 < 60 ? 0x20 : 0x00) | (k & 0x07); }},
        {"CompositeSineThenNoteSelect", [](int) { return 0x08; },
         [](int k) { return (k & 1) << 7 | (k % 50 == 0 ? 0x40 : 0x00); }},
    };
    return cases;
}

std::vector<RegisterWrite> dense_stream(const DenseCase& c) {
    std::vector<RegisterWrite> w = sounding_chip();
    int k = 0;
    for (std::uint64_t b = DENSE_FROM; b < DENSE_LENGTH; b += 2, ++k) {
        w.push_back(RegisterWrite{b, std::uint8_t(c.reg(k)), std::uint8_t(c.value(k))});
    }
    return w;
}

class BlocksOnDenseWrites : public ::testing::TestWithParam<DenseCase> {};

TEST_P(BlocksOnDenseWrites, MatchPlainPathAndReferenceModel) {
    const std::vector<RegisterWrite> w = dense_stream(GetParam());
    const std::vector<std::int16_t> blocks = render(w, DENSE_LENGTH, Chip::Path::blocks);
    expect_same(blocks, render(w, DENSE_LENGTH, Chip::Path::plain), "plain path");
    expect_same(blocks, render_with_model(w, DENSE_LENGTH), "reference model");
}

// The same writes two at a time on one boundary, every fourth sample.
TEST_P(BlocksOnDenseWrites, PairsOnOneBoundaryMatchPlainPath) {
    std::vector<RegisterWrite> w = dense_stream(GetParam());
    for (RegisterWrite& write : w) {
        write.boundary &= ~std::uint64_t(3);
    }
    expect_same(render(w, DENSE_LENGTH, Chip::Path::blocks),
                render(w, DENSE_LENGTH, Chip::Path::plain), "plain path");
}

std::string dense_name(const ::testing::TestParamInfo<DenseCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EverySecondSample, BlocksOnDenseWrites, ::testing::ValuesIn(dense_cases()),
                         dense_name);

} // namespace
} // namespace ym3812
