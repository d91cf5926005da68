// update_meters.
#include "player/meters.h"

#include "player/player_state.h"
#include "player/song_format.h"

namespace player {

namespace {

constexpr std::uint8_t TOTAL_LEVEL_MASK = 0x3F;
constexpr std::uint8_t METER_TOP = 15;
constexpr std::uint8_t METER_RESTARTED = 0xFF;

} // namespace

void update_meters() {
    PlayerState& s = player_state;
    for (std::uint8_t c = CHANNEL_COUNT; c > 0;) {
        --c;
        s.channel_meter_restarted[c] = 0;
        if (s.channel_note_struck[c] != 0) {
            const std::uint8_t x =
                static_cast<std::uint8_t>(128 - (s.carrier_level[c] & TOTAL_LEVEL_MASK) -
                                          (s.modulator_level[c] & TOTAL_LEVEL_MASK));
            std::uint8_t m = static_cast<std::uint8_t>(x >> 3);
            if (m > METER_TOP) {
                m = METER_TOP;
            }
            s.channel_meter[c] = static_cast<std::uint8_t>(m + 1);
            s.channel_note_struck[c] = 0;
            s.channel_meter_restarted[c] = METER_RESTARTED;
        }
        if (s.channel_meter[c] != METER_IDLE) {
            s.channel_meter[c] = static_cast<std::uint8_t>(s.channel_meter[c] - 1);
        }
    }
}

} // namespace player
