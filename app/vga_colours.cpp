#include "app/vga_colours.h"

namespace app {

std::array<Rgb, 16> attribute_colours(const pc::FrameSnapshot& frame,
                                      const std::array<std::uint8_t, 16>& palette) {
    std::array<Rgb, 16> colours{};
    for (unsigned i = 0; i < 16; ++i) {
        // The colour index passes the plane enable, picks a palette register, and the
        // register's six bits with colour select's give the DAC entry, through the pixel mask.
        unsigned entry = palette[i & frame.colour_plane_enable & 0x0Fu] & 0x3Fu;
        if (frame.mode_control & MODE_PALETTE_BITS_5_4) {
            entry = (entry & 0x0Fu) | ((frame.colour_select & 0x03u) << 4);
        }
        entry |= (frame.colour_select & 0x0Cu) << 4;
        entry &= frame.pixel_mask;
        colours[i] = Rgb{dac_to_8bit(frame.dac[entry * 3]), dac_to_8bit(frame.dac[entry * 3 + 1]),
                         dac_to_8bit(frame.dac[entry * 3 + 2])};
    }
    return colours;
}

} // namespace app
