// songplay's program on the emulated PC: a host of the music player written as the intro is,
// against platform/ and the player alone. It sets up the screen, probes for the card, starts
// the song, draws the song's screen from a user callback of its own after every tick the
// player plays (song_screen.h), and takes the musician's keys until the song is done or a key
// quits:
//
//   F        CMD_FADE_OUT                 R            CMD_TOGGLE_RASTER_METER
//   Space    pause and go on              1-9          mute or unmute a channel
//   Shift+1-9  hear that channel alone (again: all)   Q, Esc       stop and quit
//
// In interrupt mode the timer tick plays the song while the program sleeps in HLT; a pause
// takes the tick away from the player (its own do-nothing handler on vector 1Ch) and gives
// it back. In polling mode the program plays each tick with CMD_POLL when HLT returns, and a
// pause simply stops polling. Keys are read when HLT returns, with the BIOS services of
// interrupt 16h.
#pragma once

#include "tools/songplay/host_link.h"
#include "tools/songplay/song_screen.h"

#include <cstdint>

namespace songplay {

struct HostParameters {
    std::uint16_t song_segment;  // the song module starts at offset 0 of this segment
    std::uint16_t start_options; // CMD_START's: low byte polling flag, high byte chain flag
    std::uint8_t raster_meter;   // non-zero: switch the raster-time meter on after the start
    HostLink* link;              // the native side; null: the program plays alone, no end
    const SongInfo* info;        // what the screen shows of the song
    // Non-zero when someone sees the screen (a display shows it, a screenshot or a video
    // records it). Else the program draws nothing: drawing costs no virtual time, so the run
    // is the same either way, only faster.
    std::uint8_t screen_seen;
};

// Set by the loader before the program runs.
extern HostParameters host_parameters;

// The program's entry.
[[noreturn]] void songplay_host();

// The program's own counts, for measurements: ticks drawn and cells written by the drawing
// (none when the screen is not seen).
struct DrawingCost {
    std::uint32_t ticks;
    std::uint32_t cells;
    std::uint32_t most_cells_in_a_tick;
};
DrawingCost drawing_cost();

} // namespace songplay
