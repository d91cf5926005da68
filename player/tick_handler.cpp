// tick_handler: entered by the BIOS timer service about 18.2 times a second.
#include "player/tick_handler.h"

#include "platform/cpu.h"
#include "player/playback.h"
#include "player/player_state.h"
#include "player/raster_band.h"

#include <cstdint>

namespace player {

void tick_handler() {
    PlayerState& s = player_state;
    const std::uint16_t interrupted_segment = platform::data_segment();
    if (s.polling_mode != FLAG_OFF) {
        s.tick_pending = FLAG_MARK;
    } else if (tick_in_progress == FLAG_OFF) {
        platform::set_data_segment(s.song_segment);
        tick_in_progress = FLAG_ON;
        // Nothing between the two band ends can change the flag: it is read once.
        const bool band = s.raster_meter_on != FLAG_OFF;
        if (band) {
            raster_band_start();
        }
        play_tick();
        if (band) {
            raster_band_end();
        }
        platform::far_call(s.user_callback);
        tick_in_progress = FLAG_OFF;
    }
    platform::set_data_segment(interrupted_segment);
    if (s.chain_previous_handler != FLAG_OFF) {
        platform::chain_interrupt(s.previous_tick_handler);
    }
}

} // namespace player
