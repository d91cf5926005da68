#include "web/src/frame_pixels.h"

#include "host/screen/frame_render.h"

namespace web {

void FramePixels::draw(const pc::FrameSnapshot& frame, host::Aspect aspect) {
    // The page asks at every new frame number; most frames after the end (and many in the
    // show) look as the one before, whose pixels are still here.
    if (shown_ && aspect == shown_aspect_ && host::same_picture(*shown_, frame)) {
        return;
    }
    shown_ = frame;
    shown_aspect_ = aspect;
    host::RgbImage image = host::render_text_screen(frame);
    if (aspect == host::Aspect::four_by_three) {
        image = host::stretch_to_4_3(image);
    }
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    rgba_.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        rgba_[4 * i] = image.pixels[3 * i];
        rgba_[4 * i + 1] = image.pixels[3 * i + 1];
        rgba_[4 * i + 2] = image.pixels[3 * i + 2];
        rgba_[4 * i + 3] = 0xFF; // opaque: the canvas composites nothing through
    }
}

} // namespace web
