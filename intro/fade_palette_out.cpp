#include "intro/assets.h"
#include "intro/intro.h"

#include <cstdint>

namespace intro {

namespace {

// DAC components are 6 bits, 0-63: 63 steps of one take the brightest to black.
constexpr std::uint8_t FADE_STEPS = 63;

void lower_palette_one_step() {
    for (std::uint16_t i = 0; i < PALETTE_BUFFER_SIZE; ++i) {
        if (PaletteBuffer[i] != 0) {
            --PaletteBuffer[i];
        }
    }
}

} // namespace

// The palette as read is never written back: the first write already carries the first step.
void fade_palette_out() {
    read_palette();
    for (std::uint8_t step = 0; step < FADE_STEPS; ++step) {
        lower_palette_one_step();
        wait_vertical_retrace();
        write_palette();
    }
}

} // namespace intro
