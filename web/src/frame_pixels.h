// A frame as the canvas takes it: pixels of red, green, blue and alpha, drawn by the shared
// renderer (host/screen), so the page shows what the launcher's screenshots show: 720x400, or
// 720x540 in the window's 4:3 shape (host/display/window_geometry.h).
#pragma once

#include "host/display/window_geometry.h"
#include "pc/frame.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace web {

class FramePixels {
  public:
    // Draws `frame` in that shape; the pixels stay until the next call.
    void draw(const pc::FrameSnapshot& frame, host::Aspect aspect = host::Aspect::square);
    const std::uint8_t* data() const { return rgba_.data(); }
    std::size_t size() const { return rgba_.size(); }

  private:
    std::vector<std::uint8_t> rgba_;
    std::optional<pc::FrameSnapshot> shown_; // what rgba_ holds
    host::Aspect shown_aspect_ = host::Aspect::square;
};

} // namespace web
