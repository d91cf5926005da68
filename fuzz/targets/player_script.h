// The script a player-commands input describes, as plain data that the program on the
// emulated PC (player_script_program.cpp, built as the core is) reads, and the host side
// (player_commands_target.cpp) fills in and checks.
#pragma once

#include <cstdint>

namespace fuzz {

// Segment the song lies in; its offset there comes from the input.
inline constexpr std::uint16_t SCRIPT_SONG_SEGMENT = 0x2000;
inline constexpr std::uint8_t MOST_SCRIPT_STEPS = 64;
// Every step's ticks together, at most: keeps one input's run short.
inline constexpr std::uint16_t MOST_SCRIPT_TICKS = 256;

// One step: [op a b c].
//   op 00h-3Fh  player_command(op & 07h) with arguments from a, b, c (7 is no command)
//   op 40h-7Fh  player_command(c), any command number at all, with no arguments
//   op 80h-FFh  (op & 3Fh) + 1 timer ticks, with a CMD_POLL after each when bit 40h is set
struct ScriptStep {
    std::uint8_t op;
    std::uint8_t a;
    std::uint8_t b;
    std::uint8_t c;
};

struct PlayerScript {
    std::uint16_t song_offset;
    std::uint8_t step_count;
    ScriptStep steps[MOST_SCRIPT_STEPS];
    // Set by the program as it goes: the command the meddling callback tries from inside the
    // tick, and whether a callback was installed at an offset of the input's own choosing
    // (which may name no routine, and so stop the machine with a fault).
    std::uint8_t meddle_command;
    std::uint8_t raw_callback_installed;
};

extern PlayerScript player_script;

// The program's entry: the steps in order, then DOS terminate.
void run_player_script();

// Host checks the program calls between steps and inside the callback; each ends the
// process with a message when what it checks does not hold.
void check_between_steps(std::uint8_t step);
void check_refused_inside_tick(std::uint8_t command, bool success);

} // namespace fuzz
