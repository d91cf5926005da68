// Code page 437 as the VGA's text-mode font shows it, in Unicode.
#pragma once

#include "tools/cp437/cp437_text.h"

#include <cstdint>
#include <span>
#include <string>

namespace app {

// The code point that the glyph of a code-page-437 byte stands for. Byte 00h, which the
// VGA shows as a blank cell, gives U+0020; bytes 01h-1Fh and 7Fh give the graphic characters
// of the text-mode font, not control codes.
char32_t cp437_to_unicode(std::uint8_t byte);

// Appends the UTF-8 form of a code point (U+0000-U+10FFFF) to `out`.
using cp437::append_utf8;

// Text printed by the program, for a host terminal: every byte as its glyph, except that
// CR (0Dh) and LF (0Ah) stay line controls, as DOS's console output treats them.
std::string printed_text_to_utf8(std::span<const std::uint8_t> bytes);

// The code-page-437 byte whose glyph stands for a code point, if there is one.
// (00h is never returned: U+0020 gives 20h.)
bool unicode_to_cp437(char32_t code_point, std::uint8_t& byte);

} // namespace app
