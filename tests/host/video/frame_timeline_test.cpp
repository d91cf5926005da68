#include "host/record/screenshot_recorder.h"
#include "host/video/frame_timeline.h"
#include "pc/vga.h"
#include "tests/support/numbered_frames.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using host::video::frame_instant;
using host::video::FrameTimeline;

constexpr std::uint8_t FINAL = 0xEE;

using test_support::frame_done_at;
using test_support::numbered_frame;

pc::FrameSnapshot final_screen() {
    pc::FrameSnapshot f;
    f.text[0] = FINAL;
    return f;
}

// The marker of the screen each video frame shows, for a program that ends at `end` (the
// machine reports the VGA frames complete by then).
std::vector<int> video_of_run(pc::Nanoseconds end) {
    std::vector<int> shown;
    FrameTimeline timeline([&](std::int64_t index, const pc::FrameSnapshot& screen) {
        EXPECT_EQ(index, static_cast<std::int64_t>(shown.size()));
        shown.push_back(screen.text[0]);
    });
    for (std::int64_t n = 0; frame_done_at(n) <= end; ++n) {
        timeline.frame_done(numbered_frame(n));
    }
    timeline.program_ended(end, final_screen());
    EXPECT_EQ(timeline.frames_shown(), static_cast<std::int64_t>(shown.size()));
    return shown;
}

TEST(FrameTimeline, TheRateIsTheVgasExactly) {
    const host::video::Rational rate = host::video::frame_rate();
    EXPECT_EQ(rate.numerator, 283'220); // 28,322,000 / (900 x 449), reduced
    EXPECT_EQ(rate.denominator, 4'041);
    EXPECT_EQ(frame_instant(0), 0);
    EXPECT_EQ(frame_instant(1), 14'268'061); // 14,268,060.16 ns, rounded up
    EXPECT_EQ(frame_instant(283'220), 4'041 * pc::NS_PER_SECOND);
    EXPECT_EQ(frame_instant(100 * 283'220), 100 * 4'041 * pc::NS_PER_SECOND); // no drift
}

TEST(FrameTimeline, EachVgaFrameShowsFromTheStartOfTheNext) {
    const std::vector<int> shown = video_of_run(frame_instant(7) - 1);
    // Frame 0 stands in for the screen before it was complete; the last shows the end.
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 2, 3, 4, 5, FINAL}));
}

// The video at frame k is the screenshot at frame k's instant, for runs that end anywhere
// in a frame, and the last video frame is the first at or after the end.
TEST(FrameTimeline, EveryFrameIsTheScreenshotOfItsInstant) {
    const std::vector<pc::Nanoseconds> ends{
        0,
        frame_done_at(0) - 1,  // before the first frame is complete
        frame_done_at(0),      // just as it is
        frame_instant(1) - 1,  // a nanosecond before a video frame's instant
        frame_instant(1),      // at it
        frame_instant(40),     //
        frame_instant(40) + 1, // just after
        frame_done_at(40),
        frame_done_at(40) + 1,
        frame_instant(41) - 1,
    };
    for (const pc::Nanoseconds end : ends) {
        const std::vector<int> shown = video_of_run(end);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), FINAL) << end;
        const auto frames = static_cast<std::int64_t>(shown.size());
        EXPECT_GE(frame_instant(frames - 1), end) << end;
        if (frames > 1) {
            EXPECT_LT(frame_instant(frames - 2), end) << end;
        }

        std::map<std::int64_t, int> shot;
        std::vector<host::ScreenshotRequest> requests;
        for (std::int64_t k = 0; k < frames; ++k) {
            requests.push_back({frame_instant(k), std::to_string(k)});
        }
        host::ScreenshotRecorder screenshots(
            requests, [&](const host::ScreenshotRequest& r, const pc::FrameSnapshot& f) {
                shot[std::stoll(r.path)] = f.text[0];
            });
        for (std::int64_t n = 0; frame_done_at(n) <= end; ++n) {
            screenshots.frame_done(numbered_frame(n));
        }
        screenshots.program_ended(end, final_screen());
        for (std::int64_t k = 0; k < frames; ++k) {
            EXPECT_EQ(shown[static_cast<std::size_t>(k)], shot.at(k))
                << "video frame " << k << " of a run that ends at " << end;
        }
    }
}

} // namespace
