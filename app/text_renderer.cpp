#include "app/text_renderer.h"

#include "app/console_font.h"

#include <algorithm>

namespace app {

RgbImage render_text_screen(const pc::FrameSnapshot& frame) {
    RgbImage image{SCREEN_WIDTH, SCREEN_HEIGHT,
                   std::vector<std::uint8_t>(std::size_t{SCREEN_WIDTH} * SCREEN_HEIGHT * 3, 0)};
    if (frame.video_mode != 3) {
        return image;
    }
    const bool line_graphics = (frame.mode_control & MODE_LINE_GRAPHICS) != 0;
    const int cursor_first = frame.cursor_start_line & 0x1F;
    const int cursor_last = std::min(frame.cursor_end_line & 0x1F, CELL_HEIGHT - 1);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const std::array<Rgb, 16> colours = attribute_colours(frame, frame.palette_for_line(y));
        const int row = y / CELL_HEIGHT;
        const int line = y % CELL_HEIGHT;
        std::uint8_t* out = image.pixels.data() + std::size_t{3} * SCREEN_WIDTH * y;
        for (int column = 0; column < pc::TEXT_COLUMNS; ++column) {
            const std::size_t cell = (std::size_t{80} * row + column) * 2;
            const std::uint8_t character = frame.text[cell];
            const CellLook look =
                cell_look(frame.text[cell + 1], frame.mode_control, frame.blink_on_phase);
            unsigned bits = look.foreground_shown ? glyph_rows(character)[line] : 0u;
            // Nine pixels: the glyph's eight, then the ninth column.
            bits <<= 1;
            if (line_graphics && character >= 0xC0 && character <= 0xDF) {
                bits |= (bits >> 1) & 1u;
            }
            const bool cursor_here = frame.cursor_visible && row == frame.cursor_row &&
                                     column == frame.cursor_column && line >= cursor_first &&
                                     line <= cursor_last;
            if (cursor_here) {
                bits = 0x1FF;
            }
            const Rgb fg = colours[look.foreground];
            const Rgb bg = colours[look.background];
            for (int x = 8; x >= 0; --x) {
                const Rgb& c = (bits >> x) & 1u ? fg : bg;
                *out++ = c.r;
                *out++ = c.g;
                *out++ = c.b;
            }
        }
    }
    return image;
}

} // namespace app
