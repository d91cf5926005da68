// A console font read from a PSF file (version 1 or 2, gzip-compressed or plain): 256 glyphs
// in code-page-437 order, 8 dots wide, as the VGA's text mode draws them.
#pragma once

#include "host/screen/text_page.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct PsfFont {
    int height = 0;                   // rows per glyph, one byte each, bit 7 leftmost
    std::vector<std::uint8_t> glyphs; // 256 x height bytes

    Glyphs view() const { return Glyphs{glyphs, height}; }
};

// Throws Refused when the file cannot be read, is too long or is not a PSF font of 8-dot
// glyphs with 256 in code-page-437 order (a PSF2 font of more glyphs gives its first 256).
PsfFont load_psf_font(const std::string& path);

} // namespace host
