// An 8-dot-wide bitmap font of 256 glyphs in code-page-437 order, as the VGA's text mode
// draws them, read from a PSF1 console font (gzip-compressed or plain).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace picc {

// Debian's console-data ships this one; its block, shade and box glyphs are the VGA's own.
inline constexpr const char* DEFAULT_FONT_PATH = "/usr/share/consolefonts/def2_8x16.psf.gz";

struct ConsoleFont {
    int height = 0; // rows per glyph, one byte each, most significant bit leftmost
    std::vector<std::uint8_t> glyphs; // 256 x height bytes

    bool dot(std::uint8_t character, int row, int column) const {
        const std::uint8_t bits = glyphs[static_cast<std::size_t>(character * height + row)];
        return (bits & (0x80 >> column)) != 0;
    }
};

// Throws ToolError when the file cannot be read or is not a PSF1 font of 256 glyphs.
ConsoleFont load_console_font(const std::filesystem::path& path);

} // namespace picc
