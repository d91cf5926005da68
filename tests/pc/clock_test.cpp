#include "pc/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, EventTimesRoundUpToTheNanosecondAndNeverDrift) {
    // The timer tick: 65,536 / 1,193,182 s = 54,925,401.2 ns.
    EXPECT_EQ(pc::event_time(1, 65536, 1193182), 54'925'402);
    EXPECT_EQ(pc::event_time(2, 65536, 1193182), 109'850'803);
    // After a day of ticks the k-th tick is still exact, not k times a rounded period.
    const std::int64_t k = 1'573'040; // ticks in a BIOS day
    EXPECT_EQ(pc::event_time(k, 65536, 1193182), 86'399'853'031'642);
    EXPECT_EQ(pc::events_by(pc::event_time(k, 65536, 1193182), 65536, 1193182), k);
    EXPECT_EQ(pc::events_by(pc::event_time(k, 65536, 1193182) - 1, 65536, 1193182), k - 1);
    EXPECT_EQ(pc::events_by(0, 65536, 1193182), 0);
}

} // namespace
