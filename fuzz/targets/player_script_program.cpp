// The program a player-commands input runs on the emulated PC: a host of the player written
// as the intro is (platform/ and player/ only, built without exceptions), so that whatever
// the script does, the player meets it as it would meet a real program.
#include "fuzz/targets/player_script.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "player/player.h"

namespace fuzz {

PlayerScript player_script;

namespace {

// Counts the ticks it is called from; nothing more.
std::uint16_t callback_calls;
void counting_callback() {
    ++callback_calls;
}

// Tries a command from inside the tick: the ones that do chip work or DOS calls must be
// refused there, the single stores may run.
void meddling_callback() {
    const auto command = static_cast<std::uint8_t>(player_script.meddle_command & 0x07);
    const player::CommandResult result = player::player_command(command);
    check_refused_inside_tick(command, result.success);
}

void set_callback(const ScriptStep& step) {
    player::CommandArguments arguments;
    arguments.install_flag = step.a;
    platform::FarAddress routine{0, 0};
    if (step.b < 0xF0) {
        routine = platform::code_address((step.b & 1) != 0 ? meddling_callback : counting_callback);
    } else {
        routine = platform::FarAddress{static_cast<std::uint16_t>(((step.b & 0x0F) << 8) | step.c),
                                       platform::code_address(counting_callback).segment};
        if (step.a != 0) {
            player_script.raw_callback_installed = 1;
        }
    }
    player_script.meddle_command = step.c;
    arguments.routine_offset = routine.offset;
    // The routine's segment is the caller's data segment at the call.
    const std::uint16_t saved = platform::data_segment();
    platform::set_data_segment(routine.segment);
    player::player_command(player::CMD_SET_CALLBACK, arguments);
    platform::set_data_segment(saved);
}

void command(const ScriptStep& step) {
    const auto number = static_cast<std::uint8_t>(step.op & 0x07);
    player::CommandArguments arguments;
    if (number == player::CMD_START) {
        arguments.start_options = static_cast<std::uint16_t>(step.a | (step.b << 8));
        arguments.song = platform::FarAddress{
            static_cast<std::uint16_t>(player_script.song_offset + step.c), SCRIPT_SONG_SEGMENT};
    }
    if (number == player::CMD_SET_CALLBACK) {
        set_callback(step);
        return;
    }
    player::player_command(number, arguments);
}

// A host that sleeps until the next interrupt, as a polling host or an idle one does.
void ticks(const ScriptStep& step, std::uint16_t& ticks_left) {
    const bool poll = (step.op & 0x40) != 0;
    for (int n = (step.op & 0x3F) + 1; n > 0 && ticks_left > 0; --n, --ticks_left) {
        platform::halt();
        if (poll) {
            player::player_command(player::CMD_POLL);
        }
    }
}

} // namespace

void run_player_script() {
    callback_calls = 0;
    platform::enable_interrupts();
    std::uint16_t ticks_left = MOST_SCRIPT_TICKS;
    for (std::uint8_t i = 0; i < player_script.step_count; ++i) {
        const ScriptStep& step = player_script.steps[i];
        if (step.op >= 0x80) {
            ticks(step, ticks_left);
        } else if (step.op >= 0x40) {
            player::player_command(step.c);
        } else {
            command(step);
        }
        check_between_steps(i);
    }
    // A song left playing is stopped as a host leaving for DOS would stop it.
    player::player_command(player::CMD_STOP);
    platform::dos_terminate(0);
}

} // namespace fuzz
