// Reading the song to play: a song module, or a song source compiled on the fly with the song
// language of host/song_source, and the checks that make it safe and meaningful to play. The
// player validates nothing and reads patterns where the order list points, so a song is
// refused here when its order list has no end mark where the format puts one, or names a
// pattern the module does not hold (which the player would read as silent zero memory).
#pragma once

#include "host/diagnostics/failure.h"
#include "host/files/input_limits.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace songplay {

// A file that is not a song the player can play; the message says why. Bad input (status 2).
class SongFileError : public host::Refused {
  public:
    using host::Refused::Refused;
};

// A song source with errors: they have been reported already, one line each.
class SongSourceErrors : public std::runtime_error {
  public:
    SongSourceErrors() : std::runtime_error("the song source has errors") {}
};

inline constexpr std::size_t LARGEST_SONG_FILE = host::SONG_MODULE_LIMIT.most; // one segment

struct Song {
    std::vector<std::uint8_t> module;
    std::string title; // from the source's title and author lines; empty for a module
    std::string author;
    std::map<std::uint8_t, std::string> instrument_names; // from a source
};

// The checks on a module's bytes; `name` is used in the message.
void check_song_module(const std::vector<std::uint8_t>& bytes, const std::string& name);

// Reads a module, or compiles a source: a file holding a zero byte is a module (a module's
// unused records and empty cells are zero bytes; a text never holds one). A source's errors
// and warnings go to `diagnostics` as "file:line: message", as songc gives them. Throws
// SongFileError, or SongSourceErrors after the errors are reported.
Song read_song(const std::string& path, std::ostream& diagnostics);

} // namespace songplay
