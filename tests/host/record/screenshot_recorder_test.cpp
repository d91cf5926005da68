#include "host/record/screenshot_recorder.h"
#include "pc/vga.h"
#include "tests/support/numbered_frames.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using test_support::frame_done_at;
using test_support::numbered_frame;

constexpr std::uint8_t FINAL = 0xEE;

// Which frame each screenshot file got (by the marker in its first cell).
std::map<std::string, int> shoot(std::vector<host::ScreenshotRequest> requests, int frames,
                                 pc::Nanoseconds end) {
    std::map<std::string, int> got;
    host::ScreenshotRecorder recorder(
        std::move(requests), [&](const host::ScreenshotRequest& r, const pc::FrameSnapshot& f) {
            EXPECT_EQ(got.count(r.path), 0u) << r.path;
            got[r.path] = f.text[0];
        });
    for (int n = 0; n < frames; ++n) {
        recorder.frame_done(numbered_frame(n));
    }
    pc::FrameSnapshot final_screen = numbered_frame(frames);
    final_screen.text[0] = FINAL;
    recorder.program_ended(end, final_screen);
    EXPECT_FALSE(recorder.pending());
    return got;
}

TEST(ScreenshotRecorder, TakesTheLastFrameCompleteByTheTime) {
    const pc::Nanoseconds end = frame_done_at(9) + 1'000'000;
    const auto got = shoot({{frame_done_at(3), "exactly-done-3"},
                            {frame_done_at(3) - 1, "just-before-done-3"},
                            {frame_done_at(5) + 5'000'000, "between-5-and-6"},
                            {0, "at-zero"},
                            {frame_done_at(0) - 1, "before-the-first-frame"},
                            {frame_done_at(9), "last-frame"},
                            {end - 1, "just-before-the-end"},
                            {end, "at-the-end"},
                            {end + 60 * pc::NS_PER_SECOND, "long-after"}},
                           10, end);
    EXPECT_EQ(got.at("exactly-done-3"), 3);
    EXPECT_EQ(got.at("just-before-done-3"), 2);
    EXPECT_EQ(got.at("between-5-and-6"), 5);
    EXPECT_EQ(got.at("at-zero"), 0);
    EXPECT_EQ(got.at("before-the-first-frame"), 0);
    EXPECT_EQ(got.at("last-frame"), 9);
    EXPECT_EQ(got.at("just-before-the-end"), 9);
    EXPECT_EQ(got.at("at-the-end"), FINAL);
    EXPECT_EQ(got.at("long-after"), FINAL);
}

TEST(ScreenshotRecorder, SameTimeTwiceGivesTwoFiles) {
    const auto got = shoot({{frame_done_at(2), "a"}, {frame_done_at(2), "b"}}, 4, frame_done_at(4));
    EXPECT_EQ(got.at("a"), 2);
    EXPECT_EQ(got.at("b"), 2);
}

TEST(ScreenshotRecorder, NoFramesAtAllGivesTheFinalScreen) {
    const auto got = shoot({{0, "a"}}, 0, 5);
    EXPECT_EQ(got.at("a"), FINAL);
}

} // namespace
