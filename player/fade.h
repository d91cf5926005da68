// The music fade-out: level scaling and the per-tick fade step.
#pragma once

#include <cstdint>

namespace player {

// The byte to write to a 40h-group register for level byte `level` at the current
// fade_level, all in 8-bit steps. Total level: 63 - (63 - TL) x (63 - fade) / 63, so TL at
// fade 0 and 63 at fade 63. The key-scale bits come from 63 - level, so 01 and 11 trade
// places on the way (00 and 10 pass as they are); songs are voiced with that in their ears.
std::uint8_t scale_level(std::uint8_t level);

// While a fade runs and is not complete: fade_level one up, and every level marked for the
// refresh of the next tick.
void fade_step();

} // namespace player
