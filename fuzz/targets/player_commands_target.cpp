// The player-commands target: builds the emulated PC, places the song, runs the script as a
// program and checks the player's promises after every step:
//
// - the song's segment is never written (the player reads its song in place);
// - the fade level stays within 0-63, the row within 0-63, a playing song's speed within
//   1-16 ticks a row;
// - the player has the timer-tick vector exactly while it says so (timer_hooked);
// - a command number above 6 changes nothing in the record;
// - inside a played tick, CMD_START, CMD_POLL, CMD_STOP and CMD_DETECT are refused;
// - the machine never faults, unless the script installed a callback at an offset of its
//   own choosing, which may name no routine.
#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/player_script.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "platform/dos.h"
#include "player/player.h"
#include "player/player_state.h"
#include "player/tick_handler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz {

namespace {

constexpr std::string_view NAME = "player_commands";
constexpr std::uint32_t SEGMENT_SIZE = 0x10000;

struct Watch {
    pc::Machine* machine = nullptr;
    platform::FarAddress tick_handler{0, 0};
    std::array<std::uint8_t, sizeof(player::PlayerState)> state_before{};
};
Watch watch;

std::array<std::uint8_t, sizeof(player::PlayerState)> state_bytes() {
    std::array<std::uint8_t, sizeof(player::PlayerState)> bytes{};
    std::memcpy(bytes.data(), &player::player_state, bytes.size());
    return bytes;
}

platform::FarAddress timer_vector(pc::Machine& machine) {
    pc::Memory& memory = machine.memory();
    const std::uint32_t at = std::uint32_t{platform::INT_TIMER_TICK} * 4;
    return platform::FarAddress{memory.read16(at), memory.read16(at + 2)};
}

std::string step_text(std::uint8_t step) {
    return "after step " + std::to_string(step) + ": ";
}

} // namespace

void check_between_steps(std::uint8_t step) {
    const player::PlayerState& s = player::player_state;
    if (s.fade_level > player::FADE_LEVEL_MAX) {
        fuzz_failure(NAME, step_text(step) + "fade level " + std::to_string(s.fade_level));
    }
    if (s.current_row >= player::ROWS_PER_PATTERN) {
        fuzz_failure(NAME, step_text(step) + "row " + std::to_string(s.current_row));
    }
    if (s.playing != 0 && (s.ticks_per_row < 1 || s.ticks_per_row > 16)) {
        fuzz_failure(NAME, step_text(step) + "speed " + std::to_string(s.ticks_per_row));
    }
    const bool hooked = timer_vector(*watch.machine) == watch.tick_handler;
    if (hooked != (s.timer_hooked != 0)) {
        fuzz_failure(NAME, step_text(step) + "timer_hooked " + std::to_string(s.timer_hooked) +
                               " but the vector " + (hooked ? "is" : "is not") +
                               " the tick handler");
    }
    const ScriptStep& done = player_script.steps[step];
    const bool no_command = (done.op < 0x40 && (done.op & 0x07) == 7) ||
                            (done.op >= 0x40 && done.op < 0x80 && done.c > player::CMD_LAST);
    const auto now = state_bytes();
    if (no_command && now != watch.state_before) {
        fuzz_failure(NAME, step_text(step) + "a command number above 6 changed the record");
    }
    watch.state_before = now;
}

void check_refused_inside_tick(std::uint8_t command, bool success) {
    const bool refused = command == player::CMD_START || command == player::CMD_POLL ||
                         command == player::CMD_STOP || command == player::CMD_DETECT;
    if (refused && success) {
        fuzz_failure(NAME, "command " + std::to_string(command) + " ran inside a tick");
    }
}

void player_commands(std::span<const std::uint8_t> input) {
    if (input.size() < 3) {
        return;
    }
    player_script = PlayerScript{};
    player_script.song_offset = static_cast<std::uint16_t>(input[0] | (input[1] << 8));
    const std::size_t wanted = input[2] & 0x3F;
    const std::size_t steps = std::min(wanted, (input.size() - 3) / 4);
    player_script.step_count = static_cast<std::uint8_t>(steps);
    for (std::size_t i = 0; i < steps; ++i) {
        const std::uint8_t* p = &input[3 + 4 * i];
        player_script.steps[i] = ScriptStep{p[0], p[1], p[2], p[3]};
    }
    const std::span<const std::uint8_t> song =
        input.subspan(3 + 4 * steps)
            .first(std::min<std::size_t>(input.size() - 3 - 4 * steps, SEGMENT_SIZE));
    // Bits 6-7 of the step count byte: the card at 388h, at 218h (the first port probed), or
    // no card at all.
    pc::MachineConfig config;
    switch (input[2] >> 6) {
    case 1:
        config.card_port = 0x218;
        break;
    case 2:
        config.card_port.reset();
        break;
    default:
        break;
    }
    pc::Machine machine(config);
    const pc::MachineScope scope(machine);
    player::load_player_state();

    const std::uint32_t base = pc::linear_address(SCRIPT_SONG_SEGMENT, 0);
    for (std::size_t i = 0; i < song.size(); ++i) {
        const auto offset = static_cast<std::uint16_t>(player_script.song_offset + i);
        machine.memory().write8(base + offset, song[i]);
    }
    std::vector<std::uint8_t> segment_before(SEGMENT_SIZE);
    machine.memory().read_block(base, segment_before);

    watch = Watch{&machine, platform::code_address(player::tick_handler), state_bytes()};
    const pc::StopReason end = machine.run_program(run_player_script);
    if (end.kind == pc::StopKind::fault && player_script.raw_callback_installed == 0) {
        fuzz_failure(NAME, "the machine faulted: " + end.message);
    }

    std::vector<std::uint8_t> segment_after(SEGMENT_SIZE);
    machine.memory().read_block(base, segment_after);
    if (segment_after != segment_before) {
        fuzz_failure(NAME, "the song's segment was written");
    }
}

} // namespace fuzz
