// The per-tick channel refresh: what changed in the state goes to the chip, once.
#pragma once

#include <cstdint>

namespace player {

// refresh_channel for channels 8 down to 0.
void refresh_channels();

// Writes, each only if due and in this order: A0h + c (low frequency byte + fine tune,
// modulo 256) and B0h + c; the carrier level, scaled; the modulator level, scaled for an
// additive instrument and as stored for an FM one. Each flag is cleared before its write.
// A channel with a non-zero fine tune has its pitch written on every tick.
void refresh_channel(std::uint8_t channel);

} // namespace player
