#include "vga.h"

#include "memory.h"
#include "vga_tables.h"

#include <algorithm>

namespace pc {

namespace {
constexpr std::int64_t DOTS_PER_FRAME = std::int64_t{Vga::DOTS_PER_LINE} * Vga::LINES_PER_FRAME;

std::int64_t dots_by(Nanoseconds t) {
    return t <= 0 ? 0 : events_by(t, 1, Vga::DOT_CLOCK_HZ);
}

// The first scan line, counted from power-on, that starts at or after time t.
std::int64_t first_line_at_or_after(Nanoseconds t) {
    if (t <= 0) {
        return 0;
    }
    return 1 + events_by(t - 1, Vga::DOTS_PER_LINE, Vga::DOT_CLOCK_HZ);
}
} // namespace

Vga::Vga(Memory& memory) : memory_(memory) {}

BeamPosition Vga::beam_at(Nanoseconds t) {
    const std::int64_t dots = dots_by(t);
    const std::int64_t in_frame = dots % DOTS_PER_FRAME;
    return {dots / DOTS_PER_FRAME, static_cast<int>(in_frame / DOTS_PER_LINE),
            static_cast<int>(in_frame % DOTS_PER_LINE)};
}

Nanoseconds Vga::frame_start(std::int64_t frame) {
    return event_time(frame, DOTS_PER_FRAME, DOT_CLOCK_HZ);
}

Nanoseconds Vga::line_start(std::int64_t frame, int line) {
    return event_time(frame * LINES_PER_FRAME + line, DOTS_PER_LINE, DOT_CLOCK_HZ);
}

// Bit 3 is the vertical sync pulse (lines 412-413, the whole line); bit 0 is the inverted
// display enable: set from character clock 80 of each displayed line and for all of lines
// 400-448.
std::uint8_t Vga::input_status(Nanoseconds t) {
    const BeamPosition b = beam_at(t);
    std::uint8_t status = 0;
    if (b.line >= RETRACE_FIRST_LINE && b.line <= RETRACE_LAST_LINE) {
        status |= 0x08;
    }
    if (b.line >= DISPLAYED_LINES || b.dot >= DISPLAYED_DOTS) {
        status |= 0x01;
    }
    return status;
}

bool Vga::answers(std::uint16_t port) const {
    return (port >= 0x3C0 && port <= 0x3CF) || port == 0x3D4 || port == 0x3D5 || port == 0x3DA;
}

std::uint8_t Vga::read(std::uint16_t port, Nanoseconds now) {
    switch (port) {
    case 0x3DA:
        attribute_expects_index_ = true; // reading input status resets the flip-flop
        return input_status(now);
    case 0x3C0:
        return static_cast<std::uint8_t>(attribute_index_ | (palette_connected_ ? 0x20 : 0));
    case 0x3C1:
        return attribute_index_ < attribute_.size() ? attribute_[attribute_index_] : 0;
    case 0x3C6:
        return pixel_mask_;
    case 0x3C8:
        return dac_write_index_;
    case 0x3C9: {
        const std::uint8_t v = dac_[dac_read_index_ * 3 + dac_read_component_];
        if (++dac_read_component_ == 3) {
            dac_read_component_ = 0;
            ++dac_read_index_; // wraps from 255 to 0
        }
        return v;
    }
    case 0x3D4:
        return crtc_index_;
    case 0x3D5:
        return crtc_index_ < crtc_.size() ? crtc_[crtc_index_] : 0xFF;
    default:
        return 0xFF;
    }
}

void Vga::write(std::uint16_t port, std::uint8_t value, Nanoseconds now) {
    switch (port) {
    case 0x3C0:
        write_attribute(value, now);
        break;
    case 0x3C6:
        pixel_mask_ = value;
        break;
    case 0x3C7:
        dac_read_index_ = value;
        dac_read_component_ = 0;
        break;
    case 0x3C8:
        dac_write_index_ = value;
        dac_write_component_ = 0;
        break;
    case 0x3C9:
        // Only the low six bits of each component are kept.
        dac_[dac_write_index_ * 3 + dac_write_component_] = value & 0x3F;
        if (++dac_write_component_ == 3) {
            dac_write_component_ = 0;
            ++dac_write_index_;
        }
        break;
    case 0x3D4:
        crtc_index_ = value;
        break;
    case 0x3D5:
        if (crtc_index_ < crtc_.size()) {
            crtc_[crtc_index_] = value;
        }
        break;
    default:
        break;
    }
}

// Port 3C0h takes an index and a data byte in turn. Index bit 5 connects the palette to the
// display; the palette registers 00h-0Fh accept data only while it is clear.
void Vga::write_attribute(std::uint8_t value, Nanoseconds now) {
    if (attribute_expects_index_) {
        attribute_index_ = value & 0x1F;
        palette_connected_ = (value & 0x20) != 0;
        attribute_expects_index_ = false;
        return;
    }
    attribute_expects_index_ = true;
    if (attribute_index_ < 0x10) {
        if (!palette_connected_) {
            attribute_[attribute_index_] = value & 0x3F;
            palette_writes_.push_back(
                {now, attribute_index_, static_cast<std::uint8_t>(value & 0x3F)});
            if (palette_writes_.size() > 4096) {
                // Nobody is drawing frames: keep the history of the last two only.
                forget_before(beam_at(now).frame - 2);
            }
        }
    } else if (attribute_index_ < attribute_.size()) {
        attribute_[attribute_index_] = value;
    }
}

void Vga::set_mode(std::uint8_t mode, Nanoseconds now) {
    mode_ = mode;
    const auto& attribute = mode == 4 ? ATTRIBUTE_MODE4 : ATTRIBUTE_MODE3;
    for (std::uint8_t i = 0; i < 16; ++i) {
        if (attribute_[i] != attribute[i]) {
            palette_writes_.push_back({now, i, attribute[i]});
        }
    }
    attribute_ = attribute;
    attribute_expects_index_ = true;
    palette_connected_ = true;
    crtc_ = CRTC_MODE3;
    dac_ = DEFAULT_DAC;
    pixel_mask_ = 0xFF;
    // Mode 3 fills the 32 KiB with light grey spaces; graphics modes clear it to zero.
    for (std::uint32_t i = 0; i < TEXT_MEMORY_SIZE; i += 2) {
        memory_.write8(TEXT_MEMORY + i, mode == 4 ? 0x00 : 0x20);
        memory_.write8(TEXT_MEMORY + i + 1, mode == 4 ? 0x00 : 0x07);
    }
}

void Vga::set_cursor_position(int row, int column) {
    const int cell = row * 80 + column;
    crtc_[0x0E] = static_cast<std::uint8_t>(cell >> 8);
    crtc_[0x0F] = static_cast<std::uint8_t>(cell);
}

FrameSnapshot Vga::snapshot(std::int64_t number) const {
    FrameSnapshot s;
    s.number = number;
    s.start = frame_start(number);
    s.video_mode = mode_;
    const std::uint32_t start_address = (std::uint32_t{crtc_[0x0C]} << 8 | crtc_[0x0D]) * 2;
    for (std::size_t i = 0; i < s.text.size(); ++i) {
        s.text[i] = memory_.read8(TEXT_MEMORY + ((start_address + i) & (TEXT_MEMORY_SIZE - 1)));
    }
    s.dac = dac_;
    // Palette registers: apply the writes that took effect by line 0, then list the ones that
    // take effect on a later displayed line. A write shows from the first line that starts
    // after it.
    std::copy_n(palette_base_.begin(), 16, s.palette.begin());
    const std::int64_t first_line = number * LINES_PER_FRAME;
    for (const PaletteWrite& w : palette_writes_) {
        const std::int64_t line = first_line_at_or_after(w.time) - first_line;
        if (line <= 0) {
            s.palette[w.index] = w.value;
        } else if (line < DISPLAYED_LINES) {
            s.palette_changes.push_back({static_cast<int>(line), w.index, w.value});
        }
    }
    s.mode_control = attribute_[0x10];
    s.colour_plane_enable = attribute_[0x12];
    s.colour_select = attribute_[0x14];
    s.pixel_mask = pixel_mask_;
    // Text blinks and the cursor flashes on a 32-frame cycle: 16 frames on, 16 off.
    s.blink_on_phase = (number / 16) % 2 == 0;
    const int cursor = crtc_[0x0E] << 8 | crtc_[0x0F];
    s.cursor_row = cursor / 80;
    s.cursor_column = cursor % 80;
    s.cursor_start_line = crtc_[0x0A] & 0x1F;
    s.cursor_end_line = crtc_[0x0B] & 0x1F;
    s.cursor_visible = (crtc_[0x0A] & 0x20) == 0 && s.blink_on_phase && s.cursor_row < 25;
    return s;
}

void Vga::forget_before(std::int64_t frame) {
    const Nanoseconds limit = line_start(frame, 0);
    auto keep = palette_writes_.begin();
    for (; keep != palette_writes_.end() && keep->time < limit; ++keep) {
        palette_base_[keep->index] = keep->value;
    }
    palette_writes_.erase(palette_writes_.begin(), keep);
}

std::array<std::uint8_t, 16> FrameSnapshot::palette_for_line(int y) const {
    std::array<std::uint8_t, 16> p = palette;
    for (const PaletteChange& c : palette_changes) {
        if (c.line <= y) {
            p[c.index] = c.value;
        }
    }
    return p;
}

} // namespace pc
