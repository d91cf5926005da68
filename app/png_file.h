// Writing an image as a PNG file (8-bit RGB).
#pragma once

#include "app/text_renderer.h"
#include "tools/textmode/text_page.h"

namespace app {

// Throws std::runtime_error with the file name and libpng's reason when it cannot.
using textmode::write_png;

} // namespace app
