// The emulated PC's state behind pc::Machine, shared by the files that implement its parts:
// machine.cpp (set-up, program, events), cpu.cpp (ports, interrupts, memory, code),
// bios_services.cpp and dos_services.cpp.
#pragma once

#include "keyboard.h"
#include "machine.h"
#include "memory.h"
#include "routines.h"
#include "sound_card.h"
#include "vga.h"

#include <cstdio>
#include <deque>
#include <optional>
#include <string>

namespace pc {

// DOS's terminate service unwinds the program's native stack back to run_program.
struct ProgramExit {
    int code;
};

inline std::string hex_address(platform::FarAddress a) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", a.segment, a.offset);
    return text;
}

// BIOS data area (segment 0040h).
inline constexpr std::uint32_t BDA = 0x400;
inline constexpr std::uint16_t BDA_SHIFT_FLAGS = 0x17;
inline constexpr std::uint16_t BDA_VIDEO_MODE = 0x49;
inline constexpr std::uint16_t BDA_COLUMNS = 0x4A;
inline constexpr std::uint16_t BDA_PAGE_SIZE = 0x4C;
inline constexpr std::uint16_t BDA_CURSOR_POSITIONS = 0x50; // 8 pages: column, row
inline constexpr std::uint16_t BDA_CURSOR_SHAPE = 0x60;
inline constexpr std::uint16_t BDA_ACTIVE_PAGE = 0x62;
inline constexpr std::uint16_t BDA_CRTC_PORT = 0x63;
inline constexpr std::uint16_t BDA_TICK_COUNT = 0x6C;
inline constexpr std::uint16_t BDA_ROWS_MINUS_ONE = 0x84;
inline constexpr std::uint16_t BDA_CHARACTER_HEIGHT = 0x85;
inline constexpr std::uint16_t BIOS_DATA_SEGMENT = 0x0040;

struct Machine::Impl {
    explicit Impl(MachineConfig c) : config(std::move(c)), vga(memory), keyboard(memory) {
        cards.emplace_back(config.card_port);
        for (std::uint16_t port : config.extra_card_ports) {
            cards.emplace_back(port);
        }
    }

    MachineConfig config;
    Nanoseconds now = 0;
    bool interrupt_flag = false;
    std::uint16_t ds = PROGRAM_SEGMENT;
    int interrupt_depth = 0;

    Memory memory;
    Vga vga;
    Keyboard keyboard;
    std::deque<SoundCard> cards; // stable addresses
    Routines routines;

    std::vector<PortWriteListener> port_listeners;
    std::vector<PortReadListener> port_read_listeners;
    FrameListener frame_listener;
    std::int64_t next_frame = 0; // the frame whose completion is reported next
    struct KeyEvent {
        Nanoseconds time;
        std::optional<Keystroke> keystroke; // or else a shift key goes down or up
        ShiftKey shift_key = ShiftKey::right_shift;
        bool down = true;
    };
    std::deque<KeyEvent> key_script;

    void shift_key(ShiftKey key, bool down) {
        const auto bit = static_cast<std::uint8_t>(key);
        const std::uint8_t flags = memory.read8(BDA + BDA_SHIFT_FLAGS);
        memory.write8(BDA + BDA_SHIFT_FLAGS,
                      static_cast<std::uint8_t>(down ? flags | bit : flags & ~bit));
    }

    void key_event(const KeyEvent& e) {
        if (e.keystroke) {
            keyboard.push(*e.keystroke);
        } else {
            shift_key(e.shift_key, e.down);
        }
    }
    std::int64_t next_tick = 1;
    bool tick_pending = false;
    std::int64_t ticks_delivered = 0;
    bool waiting_for_key = false;
    std::vector<std::uint8_t> printed;
    std::uint32_t program_data_end = 0x0100;

    Nanoseconds tick_time(std::int64_t k) const { return event_time(k, PIT_DIVISOR, PIT_HZ); }
    Nanoseconds frame_done(std::int64_t frame) const {
        return Vga::line_start(frame, Vga::DISPLAYED_LINES);
    }

    // Moves the clock to `target`, handling every event on the way in time order: scripted
    // keys arrive, frames are reported, timer ticks fall due (the PIC holds one request; a
    // tick that falls due while one is still pending is lost).
    void advance_to(Nanoseconds target) {
        for (;;) {
            // The earliest event due by `target`; on a tie a key comes first, then a frame.
            Nanoseconds next = target;
            int kind = 0; // 0: none, 1: key, 2: frame, 3: tick
            const auto consider = [&](Nanoseconds t, int k) {
                if (t <= target && (kind == 0 || t < next)) {
                    next = t;
                    kind = k;
                }
            };
            if (!key_script.empty()) {
                consider(key_script.front().time, 1);
            }
            if (frame_listener) {
                consider(frame_done(next_frame), 2);
            }
            consider(tick_time(next_tick), 3);
            if (kind == 0) {
                break;
            }
            now = std::max(now, next);
            if (kind == 1) {
                key_event(key_script.front());
                key_script.pop_front();
            } else if (kind == 2) {
                const std::int64_t frame = next_frame++;
                FrameSnapshot snapshot = vga.snapshot(frame);
                vga.forget_before(frame);
                frame_listener(snapshot);
            } else {
                tick_pending = true;
                ++next_tick;
            }
        }
        now = std::max(now, target);
    }

    // A halted processor: the clock jumps to the next thing that can happen (a tick falling
    // due, a scripted key, the end of a frame).
    void sleep_to_next_event() {
        Nanoseconds next = tick_time(next_tick);
        if (!key_script.empty()) {
            next = std::min(next, key_script.front().time);
        }
        if (frame_listener) {
            next = std::min(next, frame_done(next_frame));
        }
        advance_to(std::max(next, now));
    }

    void map_program_block(std::uint8_t* host, std::size_t size, bool writable);

    void advance(Nanoseconds dt) { advance_to(now + dt); }

    SoundCard* card_for(std::uint16_t port) {
        for (SoundCard& c : cards) {
            if (c.answers(port)) {
                return &c;
            }
        }
        return nullptr;
    }

    void set_cursor(int row, int column) {
        memory.write8(BDA + BDA_CURSOR_POSITIONS, static_cast<std::uint8_t>(column));
        memory.write8(BDA + BDA_CURSOR_POSITIONS + 1, static_cast<std::uint8_t>(row));
        vga.set_cursor_position(row, column);
    }

    // The BIOS teletype: CR, LF, BS and BEL act; every other byte is drawn as its glyph, the
    // cell keeping its attribute. Past the bottom row the screen scrolls up.
    void teletype(std::uint8_t c) {
        int column = memory.read8(BDA + BDA_CURSOR_POSITIONS);
        int row = memory.read8(BDA + BDA_CURSOR_POSITIONS + 1);
        switch (c) {
        case 0x0D:
            column = 0;
            break;
        case 0x0A:
            ++row;
            break;
        case 0x08:
            column = column > 0 ? column - 1 : 0;
            break;
        case 0x07:
            break;
        default:
            memory.write8(Vga::TEXT_MEMORY + (row * 80 + column) * 2, c);
            if (++column == 80) {
                column = 0;
                ++row;
            }
            break;
        }
        if (row == 25) {
            scroll_up();
            row = 24;
        }
        set_cursor(row, column);
    }

    void scroll_up() {
        const std::uint8_t attribute = memory.read8(Vga::TEXT_MEMORY + (24 * 80 + 79) * 2 + 1);
        for (std::uint32_t i = 0; i < 24 * 160; ++i) {
            memory.write8(Vga::TEXT_MEMORY + i, memory.read8(Vga::TEXT_MEMORY + 160 + i));
        }
        for (std::uint32_t i = 0; i < 160; i += 2) {
            memory.write8(Vga::TEXT_MEMORY + 24 * 160 + i, ' ');
            memory.write8(Vga::TEXT_MEMORY + 24 * 160 + i + 1, attribute);
        }
    }

    void power_on() {
        // Every interrupt vector points at the BIOS's bare interrupt return until set.
        routines.install(
            BIOS_DUMMY_IRET, [] {}, "BIOS dummy interrupt return");
        for (std::uint32_t n = 0; n < 256; ++n) {
            memory.write16(n * 4, BIOS_DUMMY_IRET.offset);
            memory.write16(n * 4 + 2, BIOS_DUMMY_IRET.segment);
        }
        keyboard.reset();
        set_video_mode(3);
    }

    void set_video_mode(std::uint8_t mode) {
        vga.set_mode(mode, now);
        memory.write8(BDA + BDA_VIDEO_MODE, mode);
        memory.write16(BDA + BDA_COLUMNS, mode == 4 ? 40 : 80);
        memory.write16(BDA + BDA_PAGE_SIZE, mode == 4 ? 0x4000 : 0x1000);
        for (int i = 0; i < 16; ++i) {
            memory.write8(BDA + BDA_CURSOR_POSITIONS + i, 0);
        }
        memory.write16(BDA + BDA_CURSOR_SHAPE, 0x0607);
        memory.write8(BDA + BDA_ACTIVE_PAGE, 0);
        memory.write16(BDA + BDA_CRTC_PORT, 0x3D4);
        memory.write8(BDA + BDA_ROWS_MINUS_ONE, 24);
        memory.write8(BDA + BDA_CHARACTER_HEIGHT, mode == 4 ? 8 : 16);
        set_cursor(0, 0);
    }
};

} // namespace pc
