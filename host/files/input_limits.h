// How long each kind of input may be: enough for any file of its format, with room to spare,
// and little enough that reading a device without end (/dev/zero) or a wrong file stops
// soon with a clear message instead of taking all memory.
#pragma once

#include <cstddef>
#include <string_view>

namespace host {

struct InputLimit {
    std::string_view what; // "a song module", for the message
    std::size_t most;      // bytes
};

// One 64 KiB segment holds a module (at most 64,947 bytes: 55 patterns).
inline constexpr InputLimit SONG_MODULE_LIMIT{"a song module", 64 * 1024};
// A source of 55 patterns with a comment on every row is some 400 KiB, and one with every
// cell of every pattern spelled out about 1 MiB.
inline constexpr InputLimit SONG_SOURCE_LIMIT{"a song source", 4 * 1024 * 1024};
// A module or a source: songc --check and songplay take either.
inline constexpr InputLimit SONG_FILE_LIMIT{"a song source or module", 4 * 1024 * 1024};
// 2,000 cells of one UTF-8 character and one colour key each, with comments: some 20 KiB.
inline constexpr InputLimit PICTURE_LIMIT{"a picture source or picture", 256 * 1024};
// A PSF font of 512 glyphs of 32 x 64 pixels with its Unicode table is some 140 KiB.
inline constexpr InputLimit FONT_LIMIT{"a PSF font", 1024 * 1024};

} // namespace host
