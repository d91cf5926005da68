// The FM chip's sample clock against the machine's virtual time: the one rule by which the
// card's timers and the synthesis place what happens at the chip.
//
// The chip makes one sample every 72 cycles of its 3,579,545 Hz clock (49,715.9 Hz). Sample n
// leaves the chip at n x 72 / 3,579,545 s. Anything that happens at the chip at time t (a
// register write, a status read) belongs to the first sample boundary at or after t; events
// closer together than one sample share a boundary and keep their order.
#pragma once

#include "clock.h"

#include <cstdint>

namespace pc {

inline constexpr std::int64_t CHIP_CLOCK_HZ = 3'579'545;
inline constexpr std::int64_t CHIP_CLOCKS_PER_SAMPLE = 72;
inline constexpr double CHIP_SAMPLE_RATE_HZ = double(CHIP_CLOCK_HZ) / CHIP_CLOCKS_PER_SAMPLE;
// The whole number of Hz nearest the chip's rate, as a WAV header or a lossless video holds it:
// 49,716 for 49,715.9 (2 parts per million off).
inline constexpr int CHIP_SAMPLE_RATE_WHOLE_HZ =
    int((CHIP_CLOCK_HZ + CHIP_CLOCKS_PER_SAMPLE / 2) / CHIP_CLOCKS_PER_SAMPLE);
static_assert(CHIP_SAMPLE_RATE_WHOLE_HZ == 49'716);

// The first sample boundary at or after time t (boundary 0 for t <= 0).
std::uint64_t chip_boundary_at(Nanoseconds t);
// The time at which sample n leaves the chip, rounded up to the nanosecond.
Nanoseconds chip_sample_time(std::uint64_t n);

// chip_boundary_at for one who asks again and again about nearby times (the card: a register
// write's pauses read the status about thirty times within two samples). It keeps the span of
// times that belong to the last boundary, (chip_sample_time(b - 1), chip_sample_time(b)], so
// a time within it costs two comparisons.
class ChipBoundaryClock {
  public:
    std::uint64_t at(Nanoseconds t) {
        if (t <= after_ || t > until_) {
            boundary_ = chip_boundary_at(t);
            after_ = boundary_ == 0 ? Nanoseconds{-1} << 62 : chip_sample_time(boundary_ - 1);
            until_ = chip_sample_time(boundary_);
        }
        return boundary_;
    }

  private:
    std::uint64_t boundary_ = 0;
    Nanoseconds after_ = 0; // the span is empty until the first call
    Nanoseconds until_ = 0;
};

} // namespace pc
