// Writing an image as a PNG file (8-bit RGB).
#pragma once

#include "app/text_renderer.h"

#include <string>

namespace app {

// Throws std::runtime_error with the file name and libpng's reason when it cannot.
void write_png(const std::string& path, const RgbImage& image);

} // namespace app
