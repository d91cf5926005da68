// The raster-time meter: a band of colour value 01h behind attribute colour 0 that reaches
// from the top of the picture down to the scan line on which the tick's work ended.
#pragma once

namespace player {

// Waits for the end of the next vertical retrace, then for the first displayed line of the
// new frame to end, and in that horizontal blanking sets palette register 0 to 01h.
void raster_band_start();

// Waits for the next horizontal blanking and sets palette register 0 back to 00h.
void raster_band_end();

} // namespace player
