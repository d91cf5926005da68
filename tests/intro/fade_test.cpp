// The palette fade, as the DAC ports see it: 63 steps a fade, one per vertical retrace, each
// component lowered by one a step until it is 0, with the timer tick held off while the DAC
// is written; the screen's contents stay as they are.
#include "intro/assets.h"
#include "intro_run.h"
#include "pc/vga.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace intro_test {
namespace {

constexpr std::size_t STEPS_PER_FADE = 63;

std::uint8_t after_steps(std::uint8_t start, std::size_t steps) {
    return static_cast<std::uint8_t>(start > steps ? start - steps : 0);
}

// Every value 0-63 in every component position: byte i holds 5i mod 64.
Palette every_value_palette() {
    Palette p{};
    for (std::size_t i = 0; i < p.size(); ++i) {
        p[i] = static_cast<std::uint8_t>((i * 5) % 64);
    }
    return p;
}

Palette uniform_palette(std::uint8_t value) {
    Palette p{};
    p.fill(value);
    return p;
}

class FadeTest : public ::testing::Test {
  protected:
    void run_with(const Palette& start) {
        run.set_dac(start);
        run.machine().schedule_key(3 * SECONDS, pc::KEY_SPACE);
        ASSERT_EQ(run.run(), 0);
        steps = run.palette_steps();
        ASSERT_EQ(steps.size(), 2 * STEPS_PER_FADE);
    }

    IntroRun run;
    std::vector<PaletteStep> steps;
};

TEST_F(FadeTest, EachStepWritesAll768BytesFromIndexZero) {
    run_with(every_value_palette());
    for (std::size_t k = 0; k < steps.size(); ++k) {
        EXPECT_EQ(steps[k].index, 0) << "step " << k;
        EXPECT_EQ(steps[k].bytes.size(), intro::PALETTE_BUFFER_SIZE) << "step " << k;
    }
}

TEST_F(FadeTest, FirstFadeLowersThePaletteFoundAtStartByOneAStep) {
    const Palette start = every_value_palette();
    run_with(start);
    for (std::size_t k = 0; k < STEPS_PER_FADE; ++k) {
        for (std::size_t i = 0; i < start.size(); ++i) {
            ASSERT_EQ(steps[k].bytes[i], after_steps(start[i], k + 1))
                << "step " << k + 1 << ", byte " << i << " (started at " << int{start[i]} << ")";
        }
    }
}

TEST_F(FadeTest, SecondFadeLowersTheDefaultPaletteOfTheScroll) {
    run_with(every_value_palette());
    const Palette start = default_palette();
    for (std::size_t k = 0; k < STEPS_PER_FADE; ++k) {
        for (std::size_t i = 0; i < start.size(); ++i) {
            ASSERT_EQ(steps[STEPS_PER_FADE + k].bytes[i], after_steps(start[i], k + 1))
                << "step " << k + 1 << " of the second fade, byte " << i;
        }
    }
}

TEST_F(FadeTest, EachFadeEndsAllBlack) {
    run_with(uniform_palette(63));
    const std::vector<std::uint8_t> black(intro::PALETTE_BUFFER_SIZE, 0);
    EXPECT_EQ(steps[STEPS_PER_FADE - 1].bytes, black);
    EXPECT_EQ(steps[2 * STEPS_PER_FADE - 1].bytes, black);
}

// One component value through all 63 steps of the first fade: 63 reaches 0 exactly at the
// 63rd write, and 0 stays 0 (it never wraps to 255, nor to 63 in the DAC's six bits).
class FadeOfOneValueTest : public FadeTest, public ::testing::WithParamInterface<int> {};

TEST_P(FadeOfOneValueTest, ComponentFollowsItsStartMinusTheStepDownToZero) {
    const auto start = static_cast<std::uint8_t>(GetParam());
    run_with(uniform_palette(start));
    for (std::size_t k = 0; k < STEPS_PER_FADE; ++k) {
        const std::uint8_t expected = after_steps(start, k + 1);
        for (std::size_t i = 0; i < intro::PALETTE_BUFFER_SIZE; ++i) {
            ASSERT_EQ(steps[k].bytes[i], expected) << "write " << k + 1 << ", byte " << i;
        }
    }
    if (start > 0) {
        EXPECT_EQ(steps[start - 1].bytes[0], 0) << "reaches 0 at write " << int{start};
        if (start > 1) {
            EXPECT_EQ(steps[start - 2].bytes[0], 1) << "still 1 at write " << start - 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StartValues, FadeOfOneValueTest, ::testing::Values(0, 1, 2, 31, 62, 63));

TEST_F(FadeTest, TimerTickIsHeldOffWhileTheDacIsWritten) {
    run_with(every_value_palette());
    for (std::size_t k = 0; k < steps.size(); ++k) {
        EXPECT_TRUE(steps[k].interrupts_held_off) << "step " << k;
    }
}

// wait_vertical_retrace tests the level: the step is written in the retrace's own lines,
// and writing 769 bytes at 1 us each outlasts the 63.6 us retrace, so the next step waits
// for the next frame's retrace.
TEST_F(FadeTest, OneStepPerFrameWrittenDuringVerticalRetrace) {
    run_with(every_value_palette());
    for (std::size_t fade = 0; fade < 2; ++fade) {
        const std::size_t first = fade * STEPS_PER_FADE;
        const std::int64_t first_frame = pc::Vga::beam_at(steps[first].time).frame;
        for (std::size_t k = 0; k < STEPS_PER_FADE; ++k) {
            const pc::BeamPosition beam = pc::Vga::beam_at(steps[first + k].time);
            EXPECT_EQ(beam.frame, first_frame + static_cast<std::int64_t>(k))
                << "fade " << fade + 1 << ", step " << k + 1;
            EXPECT_GE(beam.line, pc::Vga::RETRACE_FIRST_LINE)
                << "fade " << fade + 1 << ", step " << k + 1;
            EXPECT_LE(beam.line, pc::Vga::RETRACE_LAST_LINE)
                << "fade " << fade + 1 << ", step " << k + 1;
        }
    }
}

TEST_F(FadeTest, FirstFadeStartsAtTheFirstRetraceOfTheProgram) {
    run_with(every_value_palette());
    // The program starts in frame 0 of the machine after the DAC set-up, well before its
    // retrace: reading the palette takes 0.8 ms.
    EXPECT_EQ(pc::Vga::beam_at(steps[0].time).frame, 0);
}

// The first fade changes only the palette: every frame up to the mode set that starts the
// scroll shows the text the program found, and the DAC it shows is the one just written.
TEST_F(FadeTest, FirstFadeLeavesTheScreenContentsAlone) {
    Screen found{};
    for (std::size_t i = 0; i < found.size(); ++i) {
        found[i] = static_cast<std::uint8_t>(i % 2 == 0 ? 'A' + (i / 2) % 26 : 0x1F + i % 7);
    }
    run.fill_text_page(found);
    run_with(every_value_palette());
    const pc::Nanoseconds mode_set = run.cursor_off_time();
    int frames_seen = 0;
    for (const pc::FrameSnapshot& frame : run.frames()) {
        const pc::Nanoseconds drawn = pc::Vga::line_start(frame.number, pc::Vga::DISPLAYED_LINES);
        if (drawn >= mode_set - MILLISECONDS) {
            break;
        }
        ASSERT_EQ(frame.text, found) << "frame " << frame.number;
        ++frames_seen;
    }
    EXPECT_GE(frames_seen, static_cast<int>(STEPS_PER_FADE));
}

TEST_F(FadeTest, DisplayShowsEachStepFromTheFrameAfterItsRetrace) {
    const Palette start = every_value_palette();
    run_with(start);
    for (std::size_t k = 0; k < STEPS_PER_FADE; ++k) {
        const std::int64_t frame = pc::Vga::beam_at(steps[k].time).frame + 1;
        const pc::FrameSnapshot& shown = run.frame(frame);
        ASSERT_TRUE(std::equal(shown.dac.begin(), shown.dac.end(), steps[k].bytes.begin()))
            << "frame " << frame << " after step " << k + 1;
    }
}

} // namespace
} // namespace intro_test
