#include "render_png.h"

#include "tool_error.h"

namespace picc {
namespace {

using textmode::Rgb;

// The 16 text colours of mode 3: the default DAC entries 00h-05h, 14h, 07h and 38h-3Fh,
// 6-bit values scaled to 8 bits as round(v x 255 / 63).
constexpr textmode::Colours TEXT_COLOURS = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

} // namespace

RgbImage render_picture(const Picture& picture, const ConsoleFont& font) {
    // Mode 3 as the BIOS sets it: line graphics on, blink on and shown in its visible half.
    return textmode::render_text_page(
        picture.bytes(), textmode::Glyphs{font.glyphs, font.height},
        [](int) { return TEXT_COLOURS; }, textmode::PageLook{});
}

std::vector<std::uint8_t> encode_png(const RgbImage& image) {
    try {
        return textmode::encode_png(image);
    } catch (const std::runtime_error& e) {
        throw ToolError(e.what());
    }
}

} // namespace picc
