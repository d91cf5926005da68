// The 8x16 text-mode font, code page 437 order, built into the program from the system's
// console font at build time.
#pragma once

#include <cstdint>
#include <span>

namespace app {

inline constexpr int GLYPH_WIDTH = 8;
inline constexpr int GLYPH_HEIGHT = 16;

// Sixteen rows of glyph `character`, top first; bit 7 of a row is its leftmost pixel.
std::span<const std::uint8_t, GLYPH_HEIGHT> glyph_rows(std::uint8_t character);
// All 256 glyphs, one after another.
std::span<const std::uint8_t> all_glyph_rows();

} // namespace app
