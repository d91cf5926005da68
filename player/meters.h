// Per-channel level meters, kept for a host to read.
#pragma once

namespace player {

// For channels 8 down to 0: a struck note restarts the meter at min(x / 8, 15) + 1 with
// x = 128 - carrier TL - modulator TL (stored levels, before the fade) and flags the restart;
// then every meter that is not idle falls by one, from 0 to FFh (idle).
void update_meters();

} // namespace player
