#include "app/song_loop_watcher.h"

#include "pc/machine.h"
#include "pc/routines.h"
#include "player/player_state.h"

#include <functional>
#include <stdexcept>

namespace app {

bool SongLoopWatcher::after_tick(const SongPosition& position) {
    if (state_ == State::next_tick_loops) {
        state_ = State::found;
        return true;
    }
    if (state_ == State::watching && position.tick_countdown == 1 && position.order_index == 0 &&
        position.current_row == 0) {
        state_ = State::next_tick_loops;
    }
    return false;
}

bool SongLoopWatcher::is_loop_point(bool inside_tick) {
    if (state_ == State::next_tick_loops && inside_tick) {
        state_ = State::found;
        return true;
    }
    return false;
}

void hook_after_player_tick(pc::Machine& machine, std::function<void()> after_tick) {
    const platform::FarAddress at = player::player_state.user_callback;
    const std::function<void()>* routine = machine.routines().find(at);
    if (!routine) {
        throw std::logic_error("the player's callback address names no routine");
    }
    machine.routines().install(
        at,
        [callback = *routine, after_tick = std::move(after_tick)] {
            callback();
            after_tick();
        },
        machine.routines().name_of(at));
}

SongPosition player_song_position() {
    const player::PlayerState& s = player::player_state;
    return SongPosition{s.order_index, s.current_row, s.tick_countdown};
}

bool player_inside_tick() {
    return player::tick_in_progress != 0;
}

} // namespace app
