#include "render_png.h"

#include "tool_error.h"

#include <array>
#include <png.h>

namespace picc {
namespace {

struct Rgb {
    std::uint8_t red, green, blue;
};

// The 16 text colours of mode 3: the default DAC entries 00h-05h, 14h, 07h and 38h-3Fh,
// 6-bit values scaled to 8 bits as round(v x 255 / 63).
constexpr std::array<Rgb, 16> TEXT_COLOURS = {{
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

bool ninth_column_repeats(std::uint8_t character) {
    return character >= 0xC0 && character <= 0xDF;
}

} // namespace

RgbImage render_picture(const Picture& picture, const ConsoleFont& font) {
    RgbImage image;
    image.width = COLUMNS * CELL_WIDTH;
    image.height = ROWS * font.height;
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height) * 3);
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            const Cell cell = picture.cell(row, column);
            const Rgb foreground = TEXT_COLOURS[foreground_of(cell.attribute)];
            const Rgb background = TEXT_COLOURS[background_of(cell.attribute)];
            for (int y = 0; y < font.height; ++y) {
                for (int x = 0; x < CELL_WIDTH; ++x) {
                    bool lit = false;
                    if (x < 8) {
                        lit = font.dot(cell.character, y, x);
                    } else if (ninth_column_repeats(cell.character)) {
                        lit = font.dot(cell.character, y, 7);
                    }
                    const Rgb colour = lit ? foreground : background;
                    const std::size_t at =
                        (static_cast<std::size_t>(row * font.height + y) * image.width +
                         static_cast<std::size_t>(column * CELL_WIDTH + x)) *
                        3;
                    image.pixels[at] = colour.red;
                    image.pixels[at + 1] = colour.green;
                    image.pixels[at + 2] = colour.blue;
                }
            }
        }
    }
    return image;
}

std::vector<std::uint8_t> encode_png(const RgbImage& image) {
    png_image description{};
    description.version = PNG_IMAGE_VERSION;
    description.width = static_cast<png_uint_32>(image.width);
    description.height = static_cast<png_uint_32>(image.height);
    description.format = PNG_FORMAT_RGB;
    const auto encode = [&](void* memory, png_alloc_size_t* size) {
        return png_image_write_to_memory(&description, memory, size, 0, image.pixels.data(),
                                         image.width * 3, nullptr);
    };
    png_alloc_size_t size = 0;
    std::vector<std::uint8_t> bytes;
    if (encode(nullptr, &size) != 0) { // the first pass only measures
        bytes.resize(size);
        if (encode(bytes.data(), &size) != 0) {
            bytes.resize(size);
            return bytes;
        }
    }
    const std::string reason = description.message;
    png_image_free(&description);
    throw ToolError("cannot encode the PNG: " + reason);
}

} // namespace picc
