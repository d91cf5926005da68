// PNG files read back for the tests: 8-bit RGB, row by row. A file that cannot be read is a
// test failure (with libpng's message), and reads as an empty picture.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <vector>

namespace test_support {

struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    // Pixels that are not black within [x0, x1) x [y0, y1).
    std::size_t lit_in(int x0, int y0, int x1, int y1) const {
        std::size_t n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
                n += rgb[i] || rgb[i + 1] || rgb[i + 2];
            }
        }
        return n;
    }
};

inline Png read_png(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Png png;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return png;
    }
    image.format = PNG_FORMAT_RGB;
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << path << ": " << image.message;
    }
    return png;
}

} // namespace test_support
