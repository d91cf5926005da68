// The picture and the song of an intro, read from files and checked by the same functions
// as picc and songc check them, so that what the launcher previews and what the intro maker
// writes are the same assets, refused for the same reasons.
//
// A picture is a picture source (its first line is the magic line) or the 4000 bytes of one
// text page; either must keep the picture rules. A song is a song source or a song module
// (a module holds zero bytes, a text never does); a source must compile, and either must be
// a module whose pass the player's behaviour fixes (an end mark in the order list, every
// pattern it names stored, every note in the table), since otherwise the player reads
// beyond the song, where a .COM and the native image hold different bytes. And it must fit
// the room the program leaves for it.
#pragma once

#include "host/diagnostics/failure.h"
#include "host/run/command_line.h"

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace host::assets {

inline constexpr std::size_t PICTURE_BYTES = 4000;

// An asset the intro cannot take. what() names the file and says why, in one line; the
// faults found in a source are listed before, one "file:line:column: message" a line. Bad
// input: the launcher and the maker end with exit status 2.
class AssetRefused : public Refused {
  public:
    using Refused::Refused;
};

struct IntroAssets {
    std::array<std::uint8_t, PICTURE_BYTES> picture{};
    std::vector<std::uint8_t> song; // a song module
};

// The files to read; an asset without one is the build's own.
struct AssetFiles {
    std::optional<std::string> picture;
    std::optional<std::string> song;
};

// The intro's own picture and song, as the build made them.
IntroAssets built_in_assets();

// Reads and checks both (each given one, the other the build's own); warnings and the faults
// of a source go to `messages`. A song longer than `song_room` bytes is refused. Throws
// AssetRefused, for a file that cannot be read too ("FILE: cannot read: reason").
IntroAssets read_intro_assets(const AssetFiles& files, std::uint32_t song_room,
                              std::ostream& messages);

std::array<std::uint8_t, PICTURE_BYTES> read_picture_file(const std::string& path,
                                                          std::ostream& messages);
std::vector<std::uint8_t> read_song_file(const std::string& path, std::uint32_t song_room,
                                         std::ostream& messages);

// How many patterns a song module of at most `room` bytes can hold (0 when not even one).
std::uint32_t patterns_in(std::uint32_t room);

// The room the native image leaves for a song: its 64 KiB segment less what goes before the
// song and the other blocks, each on its paragraph.
std::uint32_t native_song_room();

} // namespace host::assets
