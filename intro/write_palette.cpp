#include "intro/assets.h"
#include "intro/intro.h"
#include "platform/cpu.h"
#include "platform/vga.h"

namespace intro {

// The DAC's write index advances by itself after each blue byte, so one index write sends
// all 256 entries. No tick may come between the index and the last byte: a tick that read
// or wrote the DAC would move the index under us.
void write_palette() {
    platform::disable_interrupts();
    platform::port_out(platform::VGA_DAC_WRITE_INDEX, 0);
    for (std::uint16_t i = 0; i < platform::VGA_PALETTE_BYTES; ++i) {
        platform::port_out(platform::VGA_DAC_DATA, PaletteBuffer[i]);
    }
    platform::enable_interrupts();
}

} // namespace intro
