#include "tools/songplay/songplay_host.h"

#include "platform/bios.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/vga.h"
#include "player/player.h"
#include "tools/songplay/text_screen.h"

namespace songplay {

HostParameters host_parameters;

namespace {

// The BIOS tick count at 0040:006Ch (its low byte is enough to see that a tick came).
constexpr std::uint16_t BIOS_DATA_SEGMENT = 0x0040;
constexpr std::uint16_t BIOS_TICK_COUNT = 0x006C;

// CRT controller register 0Ah, cursor start: bit 5 hides the cursor.
constexpr std::uint16_t CRTC_INDEX = 0x3D4;
constexpr std::uint16_t CRTC_DATA = 0x3D5;
constexpr std::uint8_t CRTC_CURSOR_START = 0x0A;
constexpr std::uint8_t CURSOR_OFF = 0x20;

constexpr std::uint8_t KEY_ESCAPE = 0x1B;
constexpr std::uint8_t SCAN_KEY_1 = 0x02; // keys 1-9 have scan codes 02h-0Ah
constexpr std::uint16_t ALL_CHANNELS = 0x01FF;

struct Program {
    HostParameters parameters;
    ScreenState screen;
    bool quit;
    std::uint16_t audible_before_pause;
    platform::FarAddress player_tick_handler; // vector 1Ch while the pause holds the tick
    // Set while the program does work that costs time (keys, pausing): a tick that falls due
    // meanwhile may come late.
    bool busy;
    bool late_poll; // in polling mode: a tick fell due while busy, the next poll plays it late
    std::uint8_t previous_row; // the row the next row read takes, as the last tick left it
    DrawingCost cost;
};

Program program;

std::uint8_t tick_count() {
    return platform::far_read8(BIOS_DATA_SEGMENT, BIOS_TICK_COUNT);
}

// The user callback, at the end of every tick the player plays.
void tick_played() {
    const player::PlayerState& s = player::player_state;
    Program& p = program;
    const bool disturbed = p.busy || p.late_poll;
    p.late_poll = false;
    // A row was read in this tick when the countdown was just reloaded; it was the row the
    // previous tick left next.
    const bool row_read = s.tick_countdown == s.ticks_per_row;
    if (row_read) {
        p.screen.playing_row = p.previous_row;
        p.screen.playing_pattern = s.current_pattern;
    }
    p.previous_row = s.current_row;
    ++p.screen.ticks_in_pass;
    if (p.parameters.link) {
        p.parameters.link->tick_played(s, disturbed);
    }
    if (p.parameters.screen_seen) {
        const std::uint32_t cells = cells_written();
        draw_tick(*p.parameters.info, s, p.screen, row_read);
        const std::uint32_t drawn = cells_written() - cells;
        ++p.cost.ticks;
        p.cost.cells += drawn;
        if (drawn > p.cost.most_cells_in_a_tick) {
            p.cost.most_cells_in_a_tick = drawn;
        }
    }
    // The next tick starts a pass: the time within the pass starts again.
    if (s.order_index == 0 && s.current_row == 0 && s.tick_countdown == 1) {
        ++p.screen.pass;
        p.screen.ticks_in_pass = 0;
    }
}

// The callback is given as an offset in the caller's data segment, where the program's code
// lies too (one segment, as in a .COM program).
void install_callback() {
    const platform::FarAddress routine = platform::code_address(tick_played);
    if (routine.segment != platform::data_segment()) {
        return;
    }
    player::CommandArguments arguments;
    arguments.install_flag = 1;
    arguments.routine_offset = routine.offset;
    player::player_command(player::CMD_SET_CALLBACK, arguments);
}

// While paused in interrupt mode the tick comes here instead of to the player.
void paused_tick() {}

void set_audible(std::uint16_t channels) {
    if (program.parameters.link) {
        program.parameters.link->set_audible_channels(channels);
    }
}

void toggle_pause() {
    Program& p = program;
    p.screen.paused = !p.screen.paused;
    if (!p.screen.polling) {
        if (p.screen.paused) {
            p.player_tick_handler = platform::dos_get_vector(platform::INT_TIMER_TICK);
            platform::dos_set_vector(platform::INT_TIMER_TICK, platform::code_address(paused_tick));
        } else {
            platform::dos_set_vector(platform::INT_TIMER_TICK, p.player_tick_handler);
        }
    }
    // Held notes would sound on through the pause: it is heard as silence.
    if (p.screen.paused) {
        p.audible_before_pause = p.screen.audible;
        set_audible(0);
    } else {
        set_audible(p.audible_before_pause);
    }
}

void channel_key(int channel, bool solo) {
    ScreenState& s = program.screen;
    const auto bit = static_cast<std::uint16_t>(1u << channel);
    if (solo) {
        const bool already = s.solo && s.audible == bit;
        s.audible = already ? ALL_CHANNELS : bit;
        s.solo = !already;
    } else {
        s.audible = static_cast<std::uint16_t>(s.audible ^ bit);
        s.solo = false;
    }
    if (!s.paused) {
        set_audible(s.audible);
    } else {
        program.audible_before_pause = s.audible;
    }
}

void key_pressed(std::uint16_t keystroke) {
    const auto character = static_cast<std::uint8_t>(keystroke & 0xFF);
    const auto scan = static_cast<std::uint8_t>(keystroke >> 8);
    if (character == 'q' || character == 'Q' || character == KEY_ESCAPE) {
        program.quit = true;
    } else if (character == 'f' || character == 'F') {
        player::player_command(player::CMD_FADE_OUT);
    } else if (character == 'r' || character == 'R') {
        player::player_command(player::CMD_TOGGLE_RASTER_METER);
    } else if (character == ' ') {
        toggle_pause();
    } else if (scan >= SCAN_KEY_1 && scan < SCAN_KEY_1 + 9) {
        // The digit itself mutes; with Shift the key gives !, @, # ... and solos.
        channel_key(scan - SCAN_KEY_1, character < '1' || character > '9');
    } else {
        return;
    }
    if (program.parameters.screen_seen) {
        draw_tick(*program.parameters.info, player::player_state, program.screen, true);
    }
}

// Every key that waits, each taken and acted on.
void take_keys() {
    Program& p = program;
    const std::uint8_t ticks_before = tick_count();
    p.busy = true;
    while (platform::bios_check_key().waiting) {
        key_pressed(platform::bios_read_key());
    }
    p.busy = false;
    if (tick_count() != ticks_before && p.screen.polling) {
        p.late_poll = true;
    }
}

bool song_done() {
    return program.parameters.link && program.parameters.link->song_done();
}

void hide_cursor() {
    platform::port_out(CRTC_INDEX, CRTC_CURSOR_START);
    platform::port_out(CRTC_DATA, CURSOR_OFF);
}

} // namespace

void songplay_host() {
    Program& p = program;
    p = Program{};
    p.parameters = host_parameters;
    ScreenState& screen = p.screen;
    screen.song_segment = p.parameters.song_segment;
    screen.audible = ALL_CHANNELS;
    screen.polling = (p.parameters.start_options & 0x00FF) != 0;
    screen.chain = (p.parameters.start_options & 0xFF00) != 0;
    screen.pass = 1;
    screen.playing_row = -1;

    platform::bios_set_video_mode(platform::VIDEO_MODE_TEXT_80X25);
    hide_cursor();
    install_callback();
    player::player_command(player::CMD_DETECT);
    player::CommandArguments start;
    start.start_options = p.parameters.start_options;
    start.song = platform::FarAddress{0, p.parameters.song_segment};
    player::player_command(player::CMD_START, start);
    if (p.parameters.raster_meter) {
        player::player_command(player::CMD_TOGGLE_RASTER_METER);
    }
    if (p.parameters.link) {
        p.parameters.link->song_started(player::player_state);
    }
    if (p.parameters.screen_seen) {
        draw_whole_screen(*p.parameters.info, player::player_state, screen);
    }

    // HLT returns after a tick has been handled or a key has come.
    while (!p.quit && !song_done()) {
        platform::halt();
        if (song_done()) {
            break;
        }
        if (screen.polling && !screen.paused) {
            player::player_command(player::CMD_POLL);
        }
        take_keys();
        if (screen.polling && !screen.paused && p.late_poll) {
            player::player_command(player::CMD_POLL); // the tick that fell due meanwhile
        }
    }
    if (screen.paused && !screen.polling) {
        platform::dos_set_vector(platform::INT_TIMER_TICK, p.player_tick_handler);
    }
    player::player_command(player::CMD_STOP);
    platform::bios_set_video_mode(platform::VIDEO_MODE_TEXT_80X25);
    platform::dos_terminate(0);
}

DrawingCost drawing_cost() {
    return program.cost;
}

} // namespace songplay
