// Playback control: start, stop, the poll, and one tick of playback work.
#pragma once

#include "platform/cpu.h"

#include <cstdint>

namespace player {

inline constexpr std::uint8_t START_TICKS_PER_ROW = 2;

// Prepares the chip and every playback field for `song`, loads instruments 0-8 into
// channels 0-8, and takes over vector 1Ch last (in polling mode too). Only after a playing
// song has been stopped. Leaves song_segment as the data segment.
void start_playback(std::uint16_t start_options, platform::FarAddress song);

// Gives vector 1Ch back first (to exactly the vector the start found), then silences the chip.
void stop_playback();

// CMD_POLL's work: plays one tick, and calls the user callback, if a tick is pending and a
// song plays; clears tick_pending in every case.
void poll_tick();

// One tick: count down, read a row when the count runs out, then meters, refresh and fade.
void play_tick();

} // namespace player
