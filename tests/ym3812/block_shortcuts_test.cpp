// The block path's shortcuts against the plain path and the reference model, on streams made to
// reach each of them: channels of every kind side by side in one pass (feedback or not, FM or
// additive, carriers heard one step late, waveform 0 or others, in loops of one to three); a
// carrier that goes off and comes back inside a block, which then reads zeros; an additive
// modulator off for part of a block, left out of the sum; key changes at and beside block edges
// and two on one boundary; a silent modulator with feedback whose history is kept from its last
// steps, or from all of them where its phase rests at 0 or 512 and the feedback decides its
// output; quiet blocks carried over in closed form, their last step at such a phase; a
// modulator that keeps sounding with feedback under a silent carrier; vibrato and f-number
// writes across spans where a channel is silent. Each stream ends with notes that make any
// wrong phase or history heard.
#include "path_comparison.h"
#include "reference_model.h"
#include "ym3812/chip.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace ym3812 {
namespace {

using test::expect_same;
using test::render;
using test::render_with_model;

// Register writes in time order, by channel and operator (0 the modulator, 1 the carrier).
class Stream {
  public:
    // Boundaries only move on: the queue takes an earlier one as the last.
    void at(std::uint64_t boundary) {
        EXPECT_GE(boundary, now_) << "writes out of order";
        now_ = boundary;
    }
    void put(int reg, int value) {
        writes_.push_back(RegisterWrite{now_, std::uint8_t(reg), std::uint8_t(value)});
    }
    void op(int channel, int which, int group, int value) {
        put(group + (channel / 3) * 8 + channel % 3 + 3 * which, value);
    }
    // Both operators: AM VIB EGT KSR MULT, KSL TL, AR DR, SL RR, waveform.
    void instrument(int channel, int which, int r20, int r40, int r60, int r80, int wave = 0) {
        op(channel, which, 0x20, r20);
        op(channel, which, 0x40, r40);
        op(channel, which, 0x60, r60);
        op(channel, which, 0x80, r80);
        op(channel, which, 0xE0, wave);
    }
    void connection(int channel, int feedback, bool additive) {
        put(0xC0 + channel, feedback << 1 | (additive ? 1 : 0));
    }
    void note(int channel, int fnum, int block, bool key) {
        put(0xA0 + channel, fnum & 0xFF);
        put(0xB0 + channel, (key ? 0x20 : 0) | block << 2 | (fnum >> 8));
    }
    const std::vector<RegisterWrite>& writes() const { return writes_; }

  private:
    std::uint64_t now_ = 0;
    std::vector<RegisterWrite> writes_;
};

struct Scenario {
    const char* name;
    std::uint64_t length;
    std::function<void(Stream&)> build;
};

void PrintTo(const Scenario& s, std::ostream* os) {
    *os << s.name;
}

// Every channel sounding, each of a kind drawn from the seed: feedback 0-7, FM or additive,
// waveforms, vibrato and tremolo on some; then all of them struck again.
void mixed_kinds(Stream& s, std::uint32_t seed) {
    std::mt19937 rng(seed);
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    s.put(0x01, 0x20);
    s.put(0xBD, 0xC0);
    for (int c = 0; c < 9; ++c) {
        const bool other_waves = pick(0, 3) == 0;
        for (int which = 0; which < 2; ++which) {
            s.instrument(c, which, pick(0, 3) << 6 | 0x20 | pick(1, 4),
                         pick(0, 3) << 6 | pick(0, 12), 0xF0 | pick(1, 4),
                         pick(0, 15) << 4 | pick(2, 6), other_waves ? pick(1, 3) : 0);
        }
        s.connection(c, pick(0, 2) == 0 ? 0 : pick(1, 7), pick(0, 3) == 0);
        s.note(c, 0x100 + 37 * c, 3 + c % 3, true);
    }
    s.at(2600);
    for (int c = 0; c < 9; ++c) {
        s.note(c, 0x180 + 29 * c, 4, false);
    }
    s.at(2650);
    for (int c = 0; c < 9; ++c) {
        s.note(c, 0x180 + 29 * c, 4, true);
    }
}

// Channels 1 and 7 (its carrier heard one step late) beside others that keep the loops full:
// a carrier with the fastest release goes off within a few steps of its key-off, inside the
// block, while its modulator (release rate 0) keeps sounding; the key comes back before the
// block ends.
void carrier_off_and_back(Stream& s) {
    s.put(0x01, 0x20);
    for (int c = 0; c < 9; ++c) {
        s.instrument(c, 0, 0x21, 0x10, 0xF2, 0x20);
        s.instrument(c, 1, 0x21, 0x00, 0xF2, c == 1 || c == 7 ? 0x0F : 0x24);
        s.connection(c, 5, false);
        s.note(c, 0x150 + 11 * c, 4, true);
    }
    for (const std::uint64_t t : {700, 1300, 2100}) {
        s.at(t);
        s.note(1, 0x150 + 11, 4, false);
        s.note(7, 0x150 + 77, 4, false);
        s.at(t + 150);
        s.note(1, 0x160, 4, true);
        s.note(7, 0x170, 4, true);
    }
}

// An additive channel whose modulator (fastest release) goes off and comes back inside blocks
// while its carrier keeps sounding: the modulator's silent steps stay out of the sum, on a
// channel of each frame group (4, and 8 with its late carrier).
void additive_modulator_off_and_back(Stream& s) {
    s.put(0x01, 0x20);
    for (const int c : {4, 8, 0}) {
        s.instrument(c, 0, 0x21, 0x00, 0xF2, 0x0F);
        s.instrument(c, 1, 0x21, 0x04, 0xF2, 0x22);
        s.connection(c, c == 0 ? 0 : 6, true);
        s.note(c, 0x190, 4, true);
    }
    for (const std::uint64_t t : {600, 1400, 2300}) {
        s.at(t);
        for (const int c : {4, 8, 0}) {
            s.note(c, 0x190, 4, false);
        }
        s.at(t + 200);
        for (const int c : {4, 8, 0}) {
            s.note(c, 0x1A0, 4, true);
        }
    }
}

// Key changes next to the edges of the 512-step blocks (the early-reading operators take them a
// step before the boundary, the modulators of channels 0-2 at it), and a key-off and key-on on
// one boundary, which leaves the note running.
void key_at_block_edges(Stream& s) {
    s.put(0x01, 0x20);
    for (int c = 0; c < 9; ++c) {
        s.instrument(c, 0, 0x22, 0x14, 0xC4, 0x33);
        s.instrument(c, 1, 0x21, 0x02, 0xD3, 0x34);
        s.connection(c, c % 8, c == 5);
    }
    const std::uint64_t edges[] = {510, 511, 512, 513, 1023, 1024, 1025, 1535, 1536, 2047};
    bool key = true;
    for (const std::uint64_t t : edges) {
        s.at(t);
        for (const int c : {0, 2, 5, 8}) {
            s.note(c, 0x120 + 19 * c, 4, key);
        }
        key = !key;
    }
    s.at(2300);
    for (const int c : {0, 5}) {
        s.note(c, 0x140, 4, false);
        s.note(c, 0x140, 4, true);
    }
}

// A silent modulator with feedback whose phase rests at 0 or 512, where its feedback input (-1
// after an output of -1) decides its output: the history cannot be settled from its last steps.
// A note at an increment of two phase units a step (f-number 512, block 2) stops at boundary 300
// with the phase held (f-number 0) in the negative half (600; 598 for the modulators that read a
// step early), so that its outputs, and then its silent ones, are negative. Later the phase moves
// on to exactly 0 (channels 1 and 3) or 512 (channels 2, 7 and 8) and is held there: at 0 the
// feedback keeps the outputs at -1; at 512, reached from the positive half, they cycle with a
// period of three steps from the step the phase stops, inside a block, so that a run begun at
// another step ends elsewhere in the cycle. The carriers (fastest release) are off meanwhile.
// Then all are struck with a pitch: the first steps show the history.
void silent_feedback_on_a_boundary(Stream& s) {
    s.put(0x01, 0x20);
    const int channels[] = {1, 3, 2, 7, 8};
    for (const int c : channels) {
        s.instrument(c, 0, 0x21, 0x00, 0xF0, 0x0F);
        s.instrument(c, 1, 0x21, 0x00, 0xF0, 0x0F);
        s.connection(c, 1, false); // feedback input (o1 + o2) >> 8: -1 for silent outputs of -1
        s.note(c, 0x200, 2, true);
    }
    s.at(300);
    for (const int c : channels) {
        s.note(c, 0, 2, false);
    }
    // Steps at 1,024 from 600 (598) to 1024 (0) or 1536 (512): 212 (213) or 468 (469); channel
    // 8 a step after channel 7, to stop at another step of the cycle.
    struct Move {
        std::uint64_t boundary;
        int channel;
        int fnum;
    };
    const Move moves[] = {{1001, 1, 0x200}, {1001, 3, 0x200}, {1001, 2, 0x200}, {1001, 7, 0x200},
                          {1002, 8, 0x200}, {1213, 1, 0},     {1214, 3, 0},     {1469, 2, 0},
                          {1470, 7, 0},     {1471, 8, 0}};
    for (const Move& m : moves) {
        s.at(m.boundary);
        s.note(m.channel, m.fnum, 2, false);
    }
    s.at(2400);
    for (const int c : channels) {
        s.note(c, 0x200, 4, true);
    }
}

// Quiet blocks (no write, both operators off) whose last step has the modulator's phase at
// exactly 0, where the feedback input decides the output: every channel strikes a note at two
// phase units a step (f-number 512, block 2) restarted at step 511 (boundary 511 for the
// modulators of channels 0-2, 512 for the others, which read a step early) and stops it at
// once; its phase is then 0 at the last step of every block. Each channel is struck again at
// the first step of a block, where its first steps take the history with them (feedback 7).
void quiet_history_at_phase_zero(Stream& s) {
    s.put(0x01, 0x20);
    for (int c = 0; c < 9; ++c) {
        s.instrument(c, 0, 0x21, 0x00, 0xF0, 0x0F);
        s.instrument(c, 1, 0x21, 0x00, 0xF0, 0x0F);
        s.connection(c, 7, false);
    }
    for (const bool early : {false, true}) {
        s.at(early ? 512 : 511);
        for (int c = early ? 3 : 0; c < (early ? 9 : 3); ++c) {
            s.note(c, 0x200, 2, true);
        }
    }
    s.at(600);
    for (int c = 0; c < 9; ++c) {
        s.note(c, 0x200, 2, false);
    }
    for (const bool early : {false, true}) {
        s.at(early ? 2049 : 2048);
        for (int c = early ? 3 : 0; c < (early ? 9 : 3); ++c) {
            s.note(c, 0x200, 2, true);
        }
    }
}

// A silent modulator with feedback 7 whose phase moves on (f-number 0x155): its history at each
// span's end follows from the span's last steps. It first sounds on its own, under a carrier at
// the lowest level that goes off first; then the carrier comes up for a key-on.
void silent_feedback_settles(Stream& s) {
    s.put(0x01, 0x20);
    for (const int c : {2, 6}) {
        s.instrument(c, 0, 0x21, 0x00, 0xF0, 0x08);
        s.instrument(c, 1, 0x21, 0x3F, 0xF0, 0x0F);
        s.connection(c, 7, false);
        s.note(c, 0x155, 3, true);
    }
    s.at(500);
    for (const int c : {2, 6}) {
        s.note(c, 0x155, 3, false);
    }
    s.at(2700);
    for (const int c : {2, 6}) {
        s.op(c, 1, 0x40, 0x00);
        s.note(c, 0x200, 5, true);
    }
}

// A modulator with feedback that keeps sounding (release rate 0) under a carrier that has gone
// off: only its history is needed, over whole blocks; also in additive connection, and with the
// carrier one step late. Then the carriers come back with a key-on.
void feedback_under_silent_carrier(Stream& s) {
    s.put(0x01, 0x20);
    for (const int c : {1, 4, 6}) {
        s.instrument(c, 0, 0x21, 0x08, 0xF4, 0x00);
        s.instrument(c, 1, 0x21, 0x00, 0xF4, 0x0F);
        s.connection(c, 4 + c % 3, c == 4);
        s.note(c, 0x1C0, 4, true);
    }
    s.at(200);
    for (const int c : {1, 4, 6}) {
        s.note(c, 0x1C0, 4, false);
    }
    s.at(2900);
    for (const int c : {1, 4, 6}) {
        s.note(c, 0x1D0, 4, true);
    }
}

// Silent channels (fast release) with vibrato at the deeper depth: their phases only move,
// across vibrato changes (every 1,024 steps) and f-number writes, while the silent modulator
// with feedback keeps its history; channel 5's carrier keeps sounding under a silent modulator,
// whose -1 in the negative half still moves the carrier's phase. Then all are struck.
void vibrato_across_silent_spans(Stream& s) {
    s.put(0x01, 0x20);
    s.put(0xBD, 0x40);
    for (const int c : {0, 5, 7}) {
        s.instrument(c, 0, 0x61, 0x00, 0xF2, 0x0F);
        s.instrument(c, 1, 0x61, 0x00, 0xF2, c == 5 ? 0x00 : 0x0F);
        s.connection(c, 6, false);
        s.note(c, 0x2F0, 5, true);
    }
    s.at(100);
    for (const int c : {0, 5, 7}) {
        s.note(c, 0x2F0, 5, false);
    }
    for (std::uint64_t t = 900; t < 4000; t += 700) {
        s.at(t);
        for (const int c : {0, 5, 7}) {
            s.note(c, 0x280 + int(t / 50) + c, 5, false);
        }
    }
    s.at(4300);
    for (const int c : {0, 7}) {
        s.note(c, 0x2A0, 5, true);
    }
}

const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> list = {
        {"MixedKindsSeed1", 5000, [](Stream& s) { mixed_kinds(s, 1); }},
        {"MixedKindsSeed2", 5000, [](Stream& s) { mixed_kinds(s, 2); }},
        {"MixedKindsSeed3", 5000, [](Stream& s) { mixed_kinds(s, 3); }},
        {"MixedKindsSeed4", 5000, [](Stream& s) { mixed_kinds(s, 4); }},
        {"CarrierOffAndBackInsideABlock", 3000, carrier_off_and_back},
        {"AdditiveModulatorOffAndBack", 3000, additive_modulator_off_and_back},
        {"KeyChangesAtBlockEdges", 3000, key_at_block_edges},
        {"SilentFeedbackOnAHalfBoundary", 3000, silent_feedback_on_a_boundary},
        {"SilentFeedbackSettles", 3500, silent_feedback_settles},
        {"QuietHistoryAtPhaseZero", 2600, quiet_history_at_phase_zero},
        {"FeedbackUnderSilentCarrier", 3500, feedback_under_silent_carrier},
        {"VibratoAcrossSilentSpans", 5000, vibrato_across_silent_spans},
    };
    return list;
}

class BlockShortcuts : public ::testing::TestWithParam<Scenario> {};

TEST_P(BlockShortcuts, MatchPlainPathAndReferenceModel) {
    Stream s;
    GetParam().build(s);
    const std::uint64_t length = GetParam().length;
    const std::vector<std::int16_t> blocks = render(s.writes(), length, Chip::Path::blocks);
    expect_same(blocks, render(s.writes(), length, Chip::Path::plain), "plain path");
    expect_same(blocks, render_with_model(s.writes(), length), "reference model");
}

// The stream's first `length` samples asked of one chip piece by piece: `piece(k)` is the
// length of the k-th piece (cut short at the end).
template <typename PieceLength>
std::vector<std::int16_t> render_in_pieces(const std::vector<RegisterWrite>& writes,
                                           std::size_t length, PieceLength piece) {
    Chip chip;
    for (const RegisterWrite& w : writes) {
        chip.write(w);
    }
    std::vector<std::int16_t> out(length);
    for (std::size_t at = 0, k = 0; at < length; ++k) {
        const std::size_t n = std::min<std::size_t>(piece(k), length - at);
        chip.generate(std::span<std::int16_t>(out.data() + at, n));
        at += n;
    }
    return out;
}

// The same streams produced in pieces of uneven length, so that blocks start and end elsewhere.
TEST_P(BlockShortcuts, PiecesMatchPlainPath) {
    Stream s;
    GetParam().build(s);
    const std::uint64_t length = GetParam().length;
    std::size_t previous = 1; // 1, 7, 49, 343, 594, 552, ... (times 7 mod 601)
    const auto uneven = [&previous](std::size_t k) {
        return k == 0 ? previous : (previous = previous * 7 % 601);
    };
    expect_same(render_in_pieces(s.writes(), std::size_t(length), uneven),
                render(s.writes(), length, Chip::Path::plain), "plain path");
}

// The same streams in pieces of 1 to 20 steps: blocks shorter than the shortcuts' look back
// (SETTLE_STEPS) and just longer, as a caller asking for a few samples at a time makes them.
TEST_P(BlockShortcuts, ShortPiecesMatchPlainPath) {
    Stream s;
    GetParam().build(s);
    const std::uint64_t length = GetParam().length;
    expect_same(
        render_in_pieces(s.writes(), std::size_t(length), [](std::size_t k) { return 1 + k % 20; }),
        render(s.writes(), length, Chip::Path::plain), "plain path");
}

// A quiet channel whose silent modulator feeds itself back, in a block of fewer steps than the
// shortcut looks back over (SETTLE_STEPS) just after its f-number changed: its history must
// come from the steps before the block, not from phases run backwards at the new increment.
TEST(BlockShortcuts, QuietFeedbackInABlockShorterThanTheLookBack) {
    for (const int feedback : {1, 7}) {
        for (const int fnum : {0x001, 0x100}) {
            for (const int block : {2, 5}) {
                for (std::size_t short_block = 5; short_block < 20; ++short_block) {
                    Stream s;
                    s.connection(0, feedback, false); // both operators off from reset
                    s.at(1024);
                    s.note(0, fnum, block, false);
                    s.at(1040);
                    s.instrument(0, 0, 0x21, 0x00, 0xF0, 0x00);
                    s.instrument(0, 1, 0x21, 0x00, 0xF0, 0x00);
                    s.note(0, fnum, block, true);
                    const std::size_t length = 1200;
                    const std::size_t pieces[] = {1024, 2, short_block};
                    const auto piece = [&pieces, length](std::size_t k) {
                        return k < std::size(pieces) ? pieces[k] : length;
                    };
                    expect_same(render_in_pieces(s.writes(), length, piece),
                                render(s.writes(), length, Chip::Path::plain),
                                "plain path, FB " + std::to_string(feedback) + ", f-number " +
                                    std::to_string(fnum) + ", block " + std::to_string(block) +
                                    ", a block of " + std::to_string(short_block));
                }
            }
        }
    }
}

std::string scenario_name(const ::testing::TestParamInfo<Scenario>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Streams, BlockShortcuts, ::testing::ValuesIn(scenarios()), scenario_name);

} // namespace
} // namespace ym3812
