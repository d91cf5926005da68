#include "intro/assets.h"
#include "intro/intro.h"
#include "platform/bios.h"
#include "platform/cpu.h"
#include "platform/vga.h"

namespace intro {

// The tick is held off so that the palette is read as one picture of the display's colours.
void read_palette() {
    platform::disable_interrupts();
    platform::bios_read_dac_block(0, platform::VGA_DAC_ENTRIES, PaletteBuffer);
    platform::enable_interrupts();
}

} // namespace intro
