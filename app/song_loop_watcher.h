// Finds the song's loop point while the player runs: the first chip write of the tick that
// reads row 0 of order entry 0 for the second time.
//
// The player calls its user callback after every played tick. The watcher hooks that far
// call (it wraps the routine the callback address names, so the program's own state is left
// untouched) and looks at the song position the tick left behind: with one tick left on the
// countdown, order entry 0 and row 0 next, the following tick reads row 0 of entry 0, and
// since a tick has already been played since the start, it reads it for the second time or
// later. The first chip write made inside that following tick is the loop point; a tick that
// writes nothing to the chip has its loop point where it ended.
#pragma once

#include <cstdint>
#include <functional>

namespace pc {
class Machine;
}

namespace app {

struct SongPosition {
    std::uint8_t order_index;
    std::uint8_t current_row;    // the row that the next row read takes
    std::uint8_t tick_countdown; // ticks left until that read
};

class SongLoopWatcher {
  public:
    // After every played tick, with the position it left. True when that tick was the loop
    // tick and made no chip write: the loop point is now.
    bool after_tick(const SongPosition& position);
    // At every chip write; `inside_tick` tells whether the player is playing a tick. True
    // exactly once: for the loop point.
    bool is_loop_point(bool inside_tick);
    bool found() const { return state_ == State::found; }

  private:
    enum class State { watching, next_tick_loops, found };
    State state_ = State::watching;
};

// Hooks the player's user callback so that `after_tick` runs after every played tick. Call
// after player::load_player_state(); the hook stays while the callback address that the
// state held then stays in place (no host of this system installs a callback of its own).
void hook_after_player_tick(pc::Machine& machine, std::function<void()> after_tick);

// The song position in the player's state now.
SongPosition player_song_position();
// Whether the player is inside a tick now (for is_loop_point).
bool player_inside_tick();

} // namespace app
