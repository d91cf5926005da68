// The `songplay` program: reads its command line and the song, plays the song on the
// emulated PC for the span asked for.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

namespace songplay {

// Where the song module lies in the emulated PC: offset 0 of this segment, above the
// program's own, so that all of a module of up to 64 KiB is within the one segment.
inline constexpr std::uint16_t SONG_SEGMENT = 0x2000;

// `arguments` without the program name. Result: the exit status (0 after a run, 2 for bad
// usage or a bad song file, 1 for a failed run).
int run_songplay(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

} // namespace songplay
