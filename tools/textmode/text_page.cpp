#include "tools/textmode/text_page.h"

#include <algorithm>
#include <png.h>
#include <stdexcept>

namespace textmode {

CellLook cell_look(std::uint8_t attribute, bool blink_enabled, bool blink_on_phase) {
    const bool blinking = blink_enabled && (attribute & 0x80) != 0;
    return CellLook{static_cast<std::uint8_t>(attribute & 0x0F),
                    static_cast<std::uint8_t>(blink_enabled ? (attribute >> 4) & 0x07
                                                            : (attribute >> 4) & 0x0F),
                    !blinking || blink_on_phase};
}

RgbImage render_text_page(std::span<const std::uint8_t, PAGE_BYTES> cells, const Glyphs& glyphs,
                          const std::function<Colours(int y)>& colours_for_line,
                          const PageLook& look) {
    const int height = ROWS * glyphs.height;
    RgbImage image{COLUMNS * CELL_WIDTH, height,
                   std::vector<std::uint8_t>(std::size_t{COLUMNS} * CELL_WIDTH * height * 3, 0)};
    for (int y = 0; y < height; ++y) {
        const Colours colours = colours_for_line(y);
        const int row = y / glyphs.height;
        const int line = y % glyphs.height;
        std::uint8_t* out = image.pixels.data() + std::size_t{3} * image.width * y;
        for (int column = 0; column < COLUMNS; ++column) {
            const std::size_t cell = (std::size_t{COLUMNS} * row + column) * 2;
            const std::uint8_t character = cells[cell];
            const CellLook cl = cell_look(cells[cell + 1], look.blink_enabled, look.blink_on_phase);
            unsigned bits = 0;
            if (cl.foreground_shown) {
                bits = glyphs.rows[static_cast<std::size_t>(character) * glyphs.height + line];
            }
            // Nine pixels: the glyph's eight, then the ninth column.
            bits <<= 1;
            if (look.line_graphics && character >= 0xC0 && character <= 0xDF) {
                bits |= (bits >> 1) & 1u;
            }
            if (look.cursor && row == look.cursor->row && column == look.cursor->column &&
                line >= look.cursor->first_line && line <= look.cursor->last_line) {
                bits = 0x1FF;
            }
            const Rgb fg = colours[cl.foreground];
            const Rgb bg = colours[cl.background];
            for (int x = 8; x >= 0; --x) {
                const Rgb& c = (bits >> x) & 1u ? fg : bg;
                *out++ = c.r;
                *out++ = c.g;
                *out++ = c.b;
            }
        }
    }
    return image;
}

namespace {
png_image describe(const RgbImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    return png;
}

[[noreturn]] void fail(png_image& png, const std::string& what) {
    const std::string reason = png.message;
    png_image_free(&png);
    throw std::runtime_error(what + ": " + reason);
}
} // namespace

std::vector<std::uint8_t> encode_png(const RgbImage& image) {
    png_image png = describe(image);
    png_alloc_size_t size = 0;
    // The first pass only measures.
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), image.width * 3,
                                  nullptr) == 0) {
        fail(png, "cannot encode the PNG");
    }
    std::vector<std::uint8_t> bytes(size);
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(),
                                  image.width * 3, nullptr) == 0) {
        fail(png, "cannot encode the PNG");
    }
    bytes.resize(size);
    return bytes;
}

void write_png(const std::string& path, const RgbImage& image) {
    png_image png = describe(image);
    if (png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), image.width * 3,
                                nullptr) == 0) {
        fail(png, "cannot write " + path);
    }
}

} // namespace textmode
