// Frames for the recorders' tests: frame n of the emulated VGA at its own start time, its first
// cell holding n (mod 256) so that a test can tell which frame a recorder kept.
#pragma once

#include "pc/vga.h"

#include <cstdint>

namespace test_support {

inline pc::FrameSnapshot numbered_frame(std::int64_t n) {
    pc::FrameSnapshot f;
    f.number = n;
    f.start = pc::Vga::frame_start(n);
    f.text[0] = static_cast<std::uint8_t>(n);
    return f;
}

// The instant frame n's displayed lines are done: when a recorder is handed it.
inline pc::Nanoseconds frame_done_at(std::int64_t n) {
    return pc::Vga::line_start(n, pc::Vga::DISPLAYED_LINES);
}

} // namespace test_support
