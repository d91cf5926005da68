// Silencing the chip and resetting the per-channel note and level fields.
#pragma once

namespace player {

// Keys off all nine channels, gives all eighteen operators the softest sustain and fastest
// release, turns waveform selection off: 28 register writes, no others. Then every
// channel's frequency, levels, instrument, last note, strike flag and meter are put back to
// their rest values. channel_fine_tune and channel_meter_restarted are left alone.
void silence_chip();

// The per-channel fields of silence_chip at their rest values, without touching the chip:
// nothing struck, nothing loaded, every register due for its next refresh, meters idle.
void rest_channel_fields();

} // namespace player
