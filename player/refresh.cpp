// refresh_channels and refresh_channel.
#include "player/refresh.h"

#include "platform/opl2.h"
#include "player/channel_operators.h"
#include "player/chip_access.h"
#include "player/fade.h"
#include "player/player_state.h"
#include "player/song_memory.h"

namespace player {

void refresh_channel(std::uint8_t channel) {
    PlayerState& s = player_state;
    const OperatorPair& ops = CHANNEL_OPERATORS[channel];
    if (s.channel_fine_tune[channel] != 0 || s.frequency_dirty[channel] != 0) {
        s.frequency_dirty[channel] = 0;
        const std::uint16_t word = s.channel_frequency[channel];
        // The tune is added on the way out only, modulo 256, like the slides.
        const std::uint8_t low = static_cast<std::uint8_t>(word + s.channel_fine_tune[channel]);
        opl_write(static_cast<std::uint8_t>(platform::OPL2_CH_FNUMBER_LOW + channel), low);
        opl_write(static_cast<std::uint8_t>(platform::OPL2_CH_KEY_BLOCK + channel),
                  static_cast<std::uint8_t>(word >> 8));
    }
    if (s.carrier_level_dirty[channel] != 0) {
        s.carrier_level_dirty[channel] = 0;
        opl_write(static_cast<std::uint8_t>(platform::OPL2_OP_LEVEL + ops.carrier),
                  scale_level(s.carrier_level[channel]));
    }
    if (s.modulator_level_dirty[channel] != 0) {
        s.modulator_level_dirty[channel] = 0;
        // In FM connection the modulator is not heard directly: its level is timbre, not
        // loudness, so it goes out as stored and the fade leaves it alone.
        const std::uint8_t level = instrument_is_additive(s.channel_instrument[channel])
                                       ? scale_level(s.modulator_level[channel])
                                       : s.modulator_level[channel];
        opl_write(static_cast<std::uint8_t>(platform::OPL2_OP_LEVEL + ops.modulator), level);
    }
}

void refresh_channels() {
    for (std::uint8_t c = CHANNEL_COUNT; c > 0; --c) {
        refresh_channel(static_cast<std::uint8_t>(c - 1));
    }
}

} // namespace player
