// Code page 437, the character set of the VGA's text mode, and the Unicode characters that
// stand for its 256 glyphs in a picture source.
#pragma once

#include <cstdint>
#include <optional>

namespace picc {

// Byte 00h draws as a blank cell like the space 20h; a source writes it as U+2400 (␀) so the
// two stay apart through a dump and a compile.
inline constexpr char32_t NULL_GLYPH_SYMBOL = 0x2400;

// The Unicode character that stands for a byte's glyph.
char32_t unicode_of(std::uint8_t byte);

// The byte whose glyph a Unicode character stands for, if one does.
std::optional<std::uint8_t> cp437_of(char32_t code_point);

} // namespace picc
