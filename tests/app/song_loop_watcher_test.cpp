#include "app/song_loop_watcher.h"

#include <gtest/gtest.h>

namespace {

using app::SongPosition;

TEST(SongLoopWatcher, LoopIsTheFirstWriteInsideTheTickAfterThePositionReturns) {
    app::SongLoopWatcher w;
    w.after_tick({0, 1, 2}); // after the first tick: row 0 read, row 1 next
    EXPECT_FALSE(w.is_loop_point(true));
    w.after_tick({0, 0, 2}); // back at entry 0, row 0, but two ticks to go
    EXPECT_FALSE(w.is_loop_point(true));
    w.after_tick({0, 0, 1});              // the next tick reads row 0 of entry 0
    EXPECT_FALSE(w.is_loop_point(false)); // a write outside a tick (a stop, say)
    EXPECT_TRUE(w.is_loop_point(true));
    EXPECT_TRUE(w.found());
    EXPECT_FALSE(w.is_loop_point(true));   // only once
    EXPECT_FALSE(w.after_tick({0, 1, 2})); // the loop tick ended: it had its write
    EXPECT_FALSE(w.after_tick({0, 0, 1}));
    EXPECT_FALSE(w.is_loop_point(true));
}

TEST(SongLoopWatcher, LoopTickWithoutChipWritesHasItsLoopPointAtItsEnd) {
    app::SongLoopWatcher w;
    EXPECT_FALSE(w.after_tick({0, 0, 1}));
    EXPECT_TRUE(w.after_tick({0, 1, 2})); // the loop tick wrote nothing
    EXPECT_TRUE(w.found());
    EXPECT_FALSE(w.is_loop_point(true));
    EXPECT_FALSE(w.after_tick({0, 0, 1}));
    EXPECT_FALSE(w.after_tick({0, 1, 2}));
}

struct PositionCase {
    SongPosition position;
    bool next_tick_loops;
};

class SongLoopPositions : public ::testing::TestWithParam<PositionCase> {};

TEST_P(SongLoopPositions, OnlyEntryZeroRowZeroWithOneTickLeft) {
    app::SongLoopWatcher w;
    EXPECT_FALSE(w.after_tick(GetParam().position));
    EXPECT_EQ(w.is_loop_point(true), GetParam().next_tick_loops);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SongLoopPositions,
    ::testing::Values(PositionCase{{0, 0, 1}, true}, PositionCase{{0, 0, 2}, false},
                      PositionCase{{0, 0, 0}, false}, PositionCase{{1, 0, 1}, false},
                      PositionCase{{0, 1, 1}, false}, PositionCase{{0, 63, 1}, false}));

} // namespace
