// The picture as a VGA shows it in 80 x 25 text mode: 720 x 400 pixels, cells of 9 x 16.
#pragma once

#include "console_font.h"
#include "picture.h"
#include "tools/textmode/text_page.h"

#include <cstdint>
#include <vector>

namespace picc {

inline constexpr int CELL_WIDTH = textmode::CELL_WIDTH; // 8 font columns and the ninth

using textmode::RgbImage;

// The ninth column repeats the eighth for the line-drawing range C0h-DFh and shows the
// background elsewhere. Blink (bit 7) is drawn in its visible half with 8 backgrounds.
RgbImage render_picture(const Picture& picture, const ConsoleFont& font);

// The image encoded as a PNG file. Throws ToolError if libpng fails.
std::vector<std::uint8_t> encode_png(const RgbImage& image);

} // namespace picc
