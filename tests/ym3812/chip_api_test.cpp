// The chip's queue of timestamped writes: any way of cutting the output into generate() calls
// gives the same samples, and writes show in the output at the steps the chip reads them.
#include "random_stream.h"
#include "ym3812/chip.h"
#include "ym3812/vector.h"

#include <gtest/gtest.h>
#include <random>

namespace ym3812 {
namespace {

// Renders a complete stream in one go on a fresh timeline; the tests compare their chunked, late
// or altered renderings with this.
std::vector<std::int16_t> render_all(const std::vector<RegisterWrite>& writes, std::uint64_t n) {
    Timeline t;
    t.writes = writes;
    t.sample_count = n;
    return render_timeline(t);
}

// Returns the index of the first unequal sample, or the shorter length if none differs. A result
// equal to the size therefore means "the same" when both vectors have one length, which callers
// must ensure.
std::size_t first_difference(const std::vector<std::int16_t>& a,
                             const std::vector<std::int16_t>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return i;
        }
    }
    return n;
}

TEST(ChipQueue, ChunkedJustInTimeQueueingGivesTheSameSamples) {
    const test::RandomStream stream = test::make_random_stream(77, 120000);
    const std::vector<std::int16_t> whole = render_all(stream.writes, stream.length);

    // Queue each write only when the contract requires it (boundary <= first + N) and ask for
    // chunks of random sizes.
    std::mt19937 rng(5);
    // One chip serves all chunks, so phases, envelopes and queued writes have to carry over from
    // call to call.
    Chip chip;
    std::vector<std::int16_t> pieces;
    std::size_t next = 0;
    while (pieces.size() < stream.length) {
        const std::size_t n =
            std::min<std::size_t>(std::uniform_int_distribution<std::size_t>(1, 3000)(rng),
                                  stream.length - pieces.size());
        // The boundary just past this chunk. A write exactly there must be queued already, since
        // some operators read a step early: with position 0 and n = 100, a write at boundary 100
        // is read by them at step 99.
        const std::uint64_t last = chip.position() + n;
        // Relies on the stream being in boundary order; `next` lives outside the chunk loop, so no
        // write is queued twice.
        while (next < stream.writes.size() && stream.writes[next].boundary <= last) {
            chip.write(stream.writes[next++]);
        }
        std::vector<std::int16_t> out(n);
        chip.generate(out);
        pieces.insert(pieces.end(), out.begin(), out.end());
    }
    // Checked first because first_difference looks no further than the shorter vector and would
    // miss absent samples at the end.
    ASSERT_EQ(pieces.size(), whole.size());
    EXPECT_EQ(first_difference(pieces, whole), whole.size());
}

// The opposite extreme to just-in-time queueing: all writes wait in the queue from the start, and
// each call advances the chip by a single step.
TEST(ChipQueue, SingleSampleCallsGiveTheSameSamples) {
    const test::RandomStream stream = test::make_random_stream(78, 20000);
    const std::vector<std::int16_t> whole = render_all(stream.writes, stream.length);
    Chip chip;
    for (const RegisterWrite& w : stream.writes) {
        chip.write(w);
    }
    std::vector<std::int16_t> pieces(stream.length);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        chip.generate(std::span<std::int16_t>(&pieces[i], 1));
    }
    EXPECT_EQ(first_difference(pieces, whole), whole.size());
    EXPECT_EQ(chip.position(), stream.length);
}

// The same boundaries are queued again after the reset, so the position must be back at 0 or they
// would count as late. Any phase, envelope or register value left from the first run could show in
// the second.
TEST(ChipQueue, ResetStartsOver) {
    const test::RandomStream stream = test::make_random_stream(79, 10000);
    Chip chip;
    std::vector<std::int16_t> first(stream.length);
    std::vector<std::int16_t> second(stream.length);
    for (const RegisterWrite& w : stream.writes) {
        chip.write(w);
    }
    chip.generate(first);
    chip.reset();
    EXPECT_EQ(chip.position(), 0u);
    for (const RegisterWrite& w : stream.writes) {
        chip.write(w);
    }
    chip.generate(second);
    EXPECT_EQ(first, second);
}

TEST(ChipQueue, SilentChipOutputsZeros) {
    Chip chip;
    // Filled with 1 so that a sample generate() leaves unwritten fails the check.
    std::vector<std::int16_t> out(5000, 1);
    chip.generate(out);
    for (std::int16_t s : out) {
        ASSERT_EQ(s, 0);
    }
}

// A sounding carrier on a channel, its modulator silent, written at boundary 0.
std::vector<RegisterWrite> tone(int channel) {
    // Operator offsets run in groups of eight with the carrier three above its modulator: channel
    // 4 gives 8 + 1 + 3 = 0Ch, channel 8 gives 16 + 2 + 3 = 15h.
    const int car = (channel / 3) * 8 + channel % 3 + 3;
    // EGT is set with multiple 1, attack 15, decay 0 and sustain level 0, so the tone holds its
    // level while the key is on. Pitch and key-on are left to the caller.
    return {{0, std::uint8_t(0x20 + car), 0x21},
            {0, std::uint8_t(0x40 + car), 0x00},
            {0, std::uint8_t(0x60 + car), 0xF0},
            {0, std::uint8_t(0x80 + car), 0x0F},
            {0, std::uint8_t(0x40 + car - 3), 0x3F}};
}

// Takes the list by value, so a base stream stays unchanged for comparison. The write goes at the
// end, so `b` should not lie before the last boundary in `w`, or the queue moves it up to that
// one.
std::vector<RegisterWrite> with(std::vector<RegisterWrite> w, std::uint64_t b, int reg, int v) {
    w.push_back(RegisterWrite{b, std::uint8_t(reg), std::uint8_t(v)});
    return w;
}

TEST(ChipTiming, KeyOnWithAttack15SoundsAtItsBoundary) {
    const std::uint64_t b = 500;
    for (int channel = 0; channel < 9; ++channel) {
        auto w = with(tone(channel), b, 0xA0 + channel, 0x00);
        w = with(w, b, 0xB0 + channel, 0x32); // key on, block 4, f-number 200h
        const std::vector<std::int16_t> out = render_all(w, 1000);
        // Channels 6-8 hand their carrier in one sample later.
        const std::size_t first = channel >= 6 ? b + 1 : b;
        // The pair of checks pins the onset to one sample: 499 silent and 500 sounding for
        // channels 0-5, 500 and 501 for channels 6-8.
        EXPECT_EQ(out[first - 1], 0) << "channel " << channel;
        EXPECT_NE(out[first], 0) << "channel " << channel;
    }
}

TEST(ChipTiming, TotalLevelChangeIsInItsSample) {
    const std::uint64_t b = 700;
    const auto base = with(with(tone(4), 0, 0xA4, 0x00), 0, 0xB4, 0x32);
    // The note has sounded since boundary 0, so the level is the one thing that differs. The two
    // levels must also give different output at sample 700 itself, or the first difference would
    // come later.
    const auto changed = with(base, b, 0x4C, 0x10); // carrier of channel 4 is offset 0C
    EXPECT_EQ(first_difference(render_all(base, 1000), render_all(changed, 1000)), b);
}

TEST(ChipTiming, FnumChangeIsInThePhaseOfItsSample) {
    const std::uint64_t b = 700;
    const auto base = with(with(tone(4), 0, 0xA4, 0x00), 0, 0xB4, 0x32);
    // Replaces the low byte alone: the f-number goes from 200h to 280h while key and block stay,
    // so the note runs on with a new increment.
    const auto changed = with(base, b, 0xA4, 0x80);
    EXPECT_EQ(first_difference(render_all(base, 1000), render_all(changed, 1000)), b);
}

TEST(ChipTiming, MultipleChangeShowsOneSampleLater) {
    const std::uint64_t b = 700;
    const auto base = with(with(tone(4), 0, 0xA4, 0x00), 0, 0xB4, 0x32);
    // 05h raises the multiple from 1 to 5 and also clears the EGT bit; neither may be heard before
    // sample 701.
    const auto changed = with(base, b, 0x2C, 0x05);
    EXPECT_EQ(first_difference(render_all(base, 1000), render_all(changed, 1000)), b + 1);
}

TEST(ChipTiming, ConnectionSplitsByChannelGroup) {
    // A modulator that sounds on its own: in additive connection it reaches the sum.
    for (int channel : {1, 4, 7}) {
        const int mod = (channel / 3) * 8 + channel % 3;
        // The carrier is at the lowest level and has no attack rate, so the FM rendering is silent
        // and the first difference is the modulator entering the sum. The f-number is 200h, its
        // low byte being 0 from reset.
        std::vector<RegisterWrite> w = {
            {0, std::uint8_t(0x20 + mod), 0x21},     {0, std::uint8_t(0x40 + mod), 0x00},
            {0, std::uint8_t(0x60 + mod), 0xF0},     {0, std::uint8_t(0x80 + mod), 0x0F},
            {0, std::uint8_t(0x40 + mod + 3), 0x3F}, {0, std::uint8_t(0xB0 + channel), 0x32}};
        const std::uint64_t b = 800;
        const auto changed = with(w, b, 0xC0 + channel, 0x01);
        // Channels 0-2 read the connection at the write's step, 3-8 one step earlier.
        const std::size_t expected = channel < 3 ? b : b - 1;
        EXPECT_EQ(first_difference(render_all(w, 1000), render_all(changed, 1000)), expected)
            << "channel " << channel;
    }
}

TEST(ChipRegisters, WaveformWritesNeedTheSelectBit) {
    Chip chip;
    std::vector<std::int16_t> out(10);
    // Offsets 3, 4 and 5 each get one waveform write, so each result shows the select bit's state
    // at that write alone.
    chip.write(0, 0xE3, 0x02); // lost: WSE is 0
    chip.write(2, 0x01, 0x20);
    chip.write(4, 0xE4, 0x03); // stored
    chip.write(6, 0x01, 0x00);
    chip.write(8, 0xE5, 0x01); // lost again
    chip.generate(out);
    EXPECT_EQ(chip.registers().op[3].ws(), 0);
    EXPECT_EQ(chip.registers().op[4].ws(), 3); // kept after WSE is cleared
    EXPECT_EQ(chip.registers().op[5].ws(), 0);
}

TEST(ChipRegisters, FieldsFollowWrites) {
    Chip chip;
    std::vector<std::int16_t> out(20);
    chip.write(0, 0x35, 0xE7);
    chip.write(0, 0x55, 0x85);
    chip.write(0, 0x75, 0xA3);
    chip.write(0, 0x95, 0x4C);
    chip.write(0, 0xA8, 0x34);
    chip.write(0, 0xB8, 0x2E);
    chip.write(0, 0xC8, 0x0B);
    chip.write(0, 0x08, 0x40);
    chip.write(0, 0xBD, 0xC0);
    chip.write(20, 0xA8, 0x00); // not reached yet
    chip.generate(out);
    // Offset 15h is operator 17, because the offsets skip two places after each group of six: 21 -
    // 4 = 17.
    const OperatorRegisters& op = chip.registers().op[17];
    EXPECT_TRUE(op.am());
    EXPECT_TRUE(op.vib());
    EXPECT_TRUE(op.egt());
    EXPECT_FALSE(op.ksr());
    EXPECT_EQ(op.mult(), 7);
    EXPECT_EQ(op.ksl(), 2);
    EXPECT_EQ(op.tl(), 5);
    EXPECT_EQ(op.ar(), 10);
    EXPECT_EQ(op.dr(), 3);
    EXPECT_EQ(op.sl(), 4);
    EXPECT_EQ(op.rr(), 12);
    const ChannelRegisters& ch = chip.registers().ch[8];
    // Low byte 34h from A8h and the two low bits of 2Eh from B8h; the rest of 2Eh gives block 3
    // and the key.
    EXPECT_EQ(ch.fnum(), 0x234);
    EXPECT_EQ(ch.block(), 3);
    EXPECT_TRUE(ch.key());
    EXPECT_EQ(ch.feedback(), 5);
    EXPECT_TRUE(ch.connection());
    EXPECT_TRUE(chip.registers().global.nts());
    EXPECT_TRUE(chip.registers().global.dam());
    EXPECT_TRUE(chip.registers().global.dvb());
    // The write at boundary 20 is already in the early view, not yet in the late one.
    EXPECT_EQ(chip.early_channel_registers(8).fnum(), 0x200);
    EXPECT_EQ(chip.registers().ch[8].fnum(), 0x234);
    // The write stays queued after the early view has taken it, until the late view reads it at
    // step 20.
    EXPECT_EQ(chip.queued_writes(), 1u);
}

TEST(ChipQueue, EarlierBoundaryIsTakenAsTheLastOne) {
    auto base = with(with(tone(4), 0, 0xA4, 0x00), 0, 0xB4, 0x32);
    Chip a;
    Chip b;
    for (const RegisterWrite& w : base) {
        a.write(w);
        b.write(w);
    }
    a.write(600, 0x4C, 0x08);
    // Both writes go to one register, so order matters: level 20h must win from 600 on, and
    // nothing may change at 300.
    a.write(300, 0x4C, 0x20); // taken as 600, after the first
    b.write(600, 0x4C, 0x08);
    b.write(600, 0x4C, 0x20);
    std::vector<std::int16_t> out_a(1000);
    std::vector<std::int16_t> out_b(1000);
    a.generate(out_a);
    b.generate(out_b);
    EXPECT_EQ(out_a, out_b);
}

TEST(ChipQueue, LateWriteTakesEffectAtTheNextStep) {
    const auto base = with(with(tone(4), 0, 0xA4, 0x00), 0, 0xB4, 0x32);
    Chip chip;
    for (const RegisterWrite& w : base) {
        chip.write(w);
    }
    std::vector<std::int16_t> out(1000);
    chip.generate(std::span<std::int16_t>(out.data(), 500));
    chip.write(100, 0x4C, 0x3F); // boundary already passed: applied before step 500
    chip.generate(std::span<std::int16_t>(out.data() + 500, 500));
    // The same as the write made on time at boundary 500.
    const std::vector<std::int16_t> on_time = render_all(with(base, 500, 0x4C, 0x3F), 1000);
    EXPECT_EQ(first_difference(out, on_time), out.size());
    // Guards against an empty pass: if the write had no effect, the output would equal the base
    // rendering.
    EXPECT_NE(first_difference(out, render_all(base, 1000)), out.size());
}

} // namespace
} // namespace ym3812
