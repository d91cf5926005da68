// The routine on the timer-tick vector (interrupt 1Ch) while a song plays.
#pragma once

namespace player {

// In polling mode marks the tick pending; otherwise plays it (inside the raster band when
// the meter is on) and calls the user callback with the song's segment as data segment.
// The interrupted data segment is restored before the handler returns or passes the tick
// on to previous_tick_handler. A tick that arrives while a poll is playing one is not
// played again on top of it.
void tick_handler();

} // namespace player
