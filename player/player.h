// The music player's command entry: the one routine a host calls, its seven command numbers,
// their arguments and result, and the player's state record.
#pragma once

#include "platform/cpu.h"
#include "player/player_state.h"

#include <cstdint>

namespace player {

inline constexpr std::uint8_t CMD_START = 0;               // start a song
inline constexpr std::uint8_t CMD_POLL = 1;                // play a pending tick (polling mode)
inline constexpr std::uint8_t CMD_STOP = 2;                // stop the song, give the vector back
inline constexpr std::uint8_t CMD_FADE_OUT = 3;            // fade the music out
inline constexpr std::uint8_t CMD_DETECT = 4;              // probe for the chip
inline constexpr std::uint8_t CMD_TOGGLE_RASTER_METER = 5; // raster-time band on or off
inline constexpr std::uint8_t CMD_SET_CALLBACK = 6;        // install or remove the host callback
inline constexpr std::uint8_t CMD_LAST = CMD_SET_CALLBACK;

// CMD_START's options: the low byte is the polling flag, the high byte the chain flag.
inline constexpr std::uint16_t START_POLLING = 0x00FF;
inline constexpr std::uint16_t START_CHAIN = 0xFF00;

// The arguments of all commands; each command reads only its own.
struct CommandArguments {
    std::uint16_t start_options = 0;  // CMD_START: low byte polling flag, high byte chain flag
    platform::FarAddress song{0, 0};  // CMD_START: the song module
    std::uint8_t install_flag = 0;    // CMD_SET_CALLBACK: 0 = back to empty_callback
    std::uint16_t routine_offset = 0; // CMD_SET_CALLBACK: offset in the caller's data segment
};

// `value` is meaningful for CMD_DETECT only: the port found, or FFFFh. `success` tells whether
// the command did its work: false for a number above 6, for a refused command, and for a
// CMD_DETECT that found no chip.
struct CommandResult {
    std::uint16_t value = 0;
    bool success = false;
};

inline constexpr std::uint16_t DETECT_FAILED = 0xFFFF;

// The player's only entry. The caller's data segment always comes back as it was passed.
//
// A user callback runs inside the player's tick. It must not call the commands that do chip
// work or DOS calls: while a tick is being played (from the timer or from a poll, callback
// included), CMD_START, CMD_POLL, CMD_STOP and CMD_DETECT do nothing and report failure.
// CMD_FADE_OUT, CMD_TOGGLE_RASTER_METER and CMD_SET_CALLBACK are single stores and stay
// allowed. CMD_DETECT is refused too while a song plays, so that the probe's writes and the
// tick's writes can never mix and `opl_port` never moves under a playing song.
CommandResult player_command(std::uint8_t command, const CommandArguments& arguments = {});

// The default user callback: returns at once and changes nothing.
void empty_callback();

} // namespace player
