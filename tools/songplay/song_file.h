// Reading a song module file for the song player, and the checks that make it safe and
// meaningful to play: the player validates nothing and reads patterns where the order list
// points, so a file is refused here when its order list has no end mark where the format
// puts one, or names a pattern the file does not hold (which the player would read as silent
// zero memory).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace songplay {

// A file that is not a song module the player can play; the message says why.
class SongFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::uint32_t LARGEST_SONG_FILE = 0x10000; // one 64 KiB segment

// The checks on bytes already read; `name` is used in the message.
void check_song_module(const std::vector<std::uint8_t>& bytes, const std::string& name);

// Reads and checks a file. Throws SongFileError.
std::vector<std::uint8_t> read_song_module(const std::string& path);

} // namespace songplay
