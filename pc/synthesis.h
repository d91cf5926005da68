// The card's sound: the chip model fed with the card's register writes, each placed at the
// sample boundary its virtual time falls on (chip_clock.h), so the emulated PC's sound is
// deterministic to the sample.
#pragma once

#include "chip_clock.h"
#include "clock.h"
#include "sound_card.h"
#include "ym3812/chip.h"

#include <cstdint>
#include <vector>

namespace pc {

class Synthesis {
  public:
    // Takes its register writes from write() alone.
    Synthesis() = default;
    // Listens to the card's register writes from now on.
    explicit Synthesis(SoundCard& card);

    // A register write at its virtual time (times must not decrease).
    void write(const ChipWrite& w) { chip_.write(boundary_at(w.time), w.reg, w.value); }

    static std::uint64_t boundary_at(Nanoseconds t) { return chip_boundary_at(t); }
    static Nanoseconds sample_time(std::uint64_t n) { return chip_sample_time(n); }
    static double sample_rate() { return CHIP_SAMPLE_RATE_HZ; }

    // Appends every sample that can be known at virtual time `now`: writes still to come fall
    // on boundary_at(now) or later, and the chip needs one sample of look-ahead, so samples up
    // to boundary_at(now) - 2 are final.
    void render_until(Nanoseconds now, std::vector<std::int16_t>& out);
    // The same in whole blocks of the chip's (ym3812::Chip::BLOCK_SAMPLES), the rest, less than
    // a block, left for a later call: for a caller that can wait for its samples.
    void render_blocks_until(Nanoseconds now, std::vector<std::int16_t>& out);
    // At the end of a run no write is to come: appends the samples up to `end`.
    void finish(Nanoseconds end, std::vector<std::int16_t>& out);

    std::uint64_t position() const { return chip_.position(); }

  private:
    void render_to(std::uint64_t sample_end, std::vector<std::int16_t>& out);
    ym3812::Chip chip_;
};

} // namespace pc
