// Timers 1 and 2 and the status register.
#include "ym3812/chip.h"
#include "ym3812/timers.h"

#include <gtest/gtest.h>

namespace ym3812 {
namespace {

constexpr std::uint8_t FLAGS = 0xE0;

class TimerTest : public ::testing::Test {
  protected:
    Timers timers;
};

// The card probe: both timers masked and stopped, flags reset, status 00h; then timer 1 with
// preset FFh started unmasked, and after at least one 80 us step the status reads C0h.
TEST_F(TimerTest, CardProbeSequence) {
    timers.write(100, 0x04, 0x60);
    timers.write(102, 0x04, 0x80);
    EXPECT_EQ(timers.status(103) & FLAGS, 0x00);
    timers.write(104, 0x02, 0xFF);
    timers.write(106, 0x04, 0x21);
    EXPECT_EQ(timers.status(107) & FLAGS, 0x00);
    EXPECT_EQ(timers.status(106 + 4) & FLAGS, 0xC0);
    timers.write(2000, 0x04, 0x60);
    timers.write(2002, 0x04, 0x80);
    EXPECT_EQ(timers.status(2003) & FLAGS, 0x00);
}

TEST_F(TimerTest, Timer1StepsEveryFourSamples) {
    timers.write(10, 0x02, 0xFF);
    timers.write(10, 0x04, 0x01); // start, unmasked
    EXPECT_EQ(timers.status(11), 0x00);
    EXPECT_EQ(timers.status(12), 0xC0); // the step at boundary 12 overflows FFh
    EXPECT_EQ(timers.counter1(), 0xFF); // reloaded
}

TEST_F(TimerTest, Timer1PresetZeroTakes256Steps) {
    timers.write(0, 0x02, 0x00);
    timers.write(0, 0x04, 0x01);
    EXPECT_EQ(timers.status(255 * 4), 0x00);
    EXPECT_EQ(timers.counter1(), 255);
    EXPECT_EQ(timers.status(256 * 4), 0xC0);
    EXPECT_EQ(timers.counter1(), 0);
}

TEST_F(TimerTest, Timer2StepsEverySixteenSamples) {
    timers.write(1, 0x03, 0xFE);
    timers.write(1, 0x04, 0x02);
    EXPECT_EQ(timers.status(16), 0x00); // one step: FEh -> FFh
    EXPECT_EQ(timers.status(31), 0x00);
    EXPECT_EQ(timers.status(32), 0xA0); // second step overflows: IRQ and timer 2
}

TEST_F(TimerTest, OverflowReloadsThePreset) {
    timers.write(0, 0x02, 0xF0);
    timers.write(0, 0x04, 0x01);
    timers.status(16 * 4);
    EXPECT_EQ(timers.counter1(), 0xF0);
    timers.write(16 * 4, 0x04, 0x80); // flags reset; the timer runs on
    EXPECT_EQ(timers.status(16 * 4), 0x00);
    EXPECT_EQ(timers.status(32 * 4 - 1), 0x00);
    EXPECT_EQ(timers.status(32 * 4), 0xC0);
    // Many periods at once.
    timers.write(32 * 4, 0x04, 0x80);
    EXPECT_EQ(timers.status(32 * 4 + 1000 * 64 + 8), 0xC0);
    EXPECT_EQ(timers.counter1(), 0xF2);
}

TEST_F(TimerTest, MaskedTimerSetsNoFlag) {
    timers.write(0, 0x02, 0xFF);
    timers.write(0, 0x03, 0xFF);
    timers.write(0, 0x04, 0x43); // both started, timer 1 masked
    EXPECT_EQ(timers.status(16), 0xA0);
    EXPECT_FALSE(timers.flag1());
    EXPECT_TRUE(timers.flag2());
}

TEST_F(TimerTest, ResetBitClearsFlagsAndChangesNothingElse) {
    timers.write(0, 0x02, 0xFF);
    timers.write(0, 0x04, 0x01);
    EXPECT_EQ(timers.status(4), 0xC0);
    timers.write(5, 0x04, 0x80);
    EXPECT_EQ(timers.status(5), 0x00);
    EXPECT_TRUE(timers.registers().start1()); // still running
    EXPECT_EQ(timers.status(8), 0xC0);
}

TEST_F(TimerTest, StopHoldsTheCounterAndStartReloads) {
    timers.write(0, 0x02, 0x10);
    timers.write(0, 0x04, 0x01);
    timers.status(40); // 10 steps
    EXPECT_EQ(timers.counter1(), 0x1A);
    timers.write(40, 0x04, 0x00);
    timers.status(4000);
    EXPECT_EQ(timers.counter1(), 0x1A);
    timers.write(4000, 0x04, 0x01);
    EXPECT_EQ(timers.counter1(), 0x10);
    timers.write(4004, 0x04, 0x01); // already running: no reload
    EXPECT_EQ(timers.counter1(), 0x11);
}

TEST_F(TimerTest, EarlierBoundaryIsTakenAsTheLatest) {
    timers.write(0, 0x02, 0xFF);
    timers.write(0, 0x04, 0x01);
    EXPECT_EQ(timers.status(8), 0xC0);
    timers.write(8, 0x04, 0x80);
    EXPECT_EQ(timers.status(3), 0x00); // read at 8, not 3
    EXPECT_EQ(timers.time(), 8u);
}

TEST(ChipTimers, StatusNeedsNoSamples) {
    Chip chip;
    chip.write(0, 0x04, 0x60);
    chip.write(2, 0x04, 0x80);
    EXPECT_EQ(chip.read_status(3) & FLAGS, 0x00);
    chip.write(4, 0x02, 0xFF);
    chip.write(6, 0x04, 0x21);
    EXPECT_EQ(chip.read_status(700) & FLAGS, 0xC0);
    EXPECT_EQ(chip.position(), 0u);
    EXPECT_EQ(chip.queued_writes(), 0u); // timer writes do not wait in the sound queue
}

} // namespace
} // namespace ym3812
