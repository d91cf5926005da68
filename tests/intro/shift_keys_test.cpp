// Shift, Ctrl and Alt alone make no keystroke, so they never end the show.
#include "intro_run.h"

#include <gtest/gtest.h>

namespace {

using intro_test::IntroRun;
using intro_test::MILLISECONDS;
using intro_test::SECONDS;

TEST(ShiftKeysTest, ShiftCtrlAndAltAloneDoNotEndTheShow) {
    IntroRun alone;
    for (pc::ShiftKey k : {pc::ShiftKey::left_shift, pc::ShiftKey::ctrl, pc::ShiftKey::alt}) {
        alone.machine().schedule_shift_key(100 * MILLISECONDS, k, true);
    }
    for (pc::ShiftKey k : {pc::ShiftKey::left_shift, pc::ShiftKey::ctrl, pc::ShiftKey::alt}) {
        alone.machine().schedule_shift_key(2 * SECONDS, k, false);
    }
    alone.machine().schedule_key(4 * SECONDS, pc::KEY_SPACE);
    ASSERT_EQ(alone.run(), 0);
    // The second fade starts only after the space at 4 s, not when the scroll ends (1.7 s).
    const auto steps = alone.palette_steps();
    ASSERT_EQ(steps.size(), 126u);
    EXPECT_GT(steps[63].time, 4 * SECONDS);
    EXPECT_LT(steps[63].time, 4 * SECONDS + 20 * MILLISECONDS);
}

} // namespace
