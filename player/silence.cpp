// silence_chip: 1 + 9 + 18 register writes, then the per-channel rest values.
#include "player/silence.h"

#include "platform/opl2.h"
#include "player/chip_access.h"
#include "player/player_state.h"

namespace player {

namespace {

constexpr std::uint8_t SOFTEST_SUSTAIN_FASTEST_RELEASE = 0xFF;
// Operator offsets come in three runs of six: 00h-05h, 08h-0Dh, 10h-15h.
constexpr std::uint8_t OPERATOR_RUN_STARTS[] = {0x00, 0x08, 0x10};
constexpr std::uint8_t OPERATORS_PER_RUN = 6;

} // namespace

void silence_chip() {
    opl_write(platform::OPL2_TEST, 0x00);
    for (std::uint8_t c = 0; c < CHANNEL_COUNT; ++c) {
        opl_write(static_cast<std::uint8_t>(platform::OPL2_CH_KEY_BLOCK + c), 0x00);
    }
    for (std::uint8_t run = 0; run < 3; ++run) {
        for (std::uint8_t op = 0; op < OPERATORS_PER_RUN; ++op) {
            const std::uint8_t reg = static_cast<std::uint8_t>(platform::OPL2_OP_SUSTAIN_RELEASE +
                                                               OPERATOR_RUN_STARTS[run] + op);
            opl_write(reg, SOFTEST_SUSTAIN_FASTEST_RELEASE);
        }
    }
    rest_channel_fields();
}

void rest_channel_fields() {
    PlayerState& s = player_state;
    for (std::uint8_t c = 0; c < CHANNEL_COUNT; ++c) {
        s.channel_frequency[c] = 0;
        s.frequency_dirty[c] = FLAG_MARK;
        s.carrier_level[c] = 0;
        s.modulator_level[c] = 0;
        s.carrier_level_dirty[c] = FLAG_MARK;
        s.modulator_level_dirty[c] = FLAG_MARK;
        s.channel_instrument[c] = NO_INSTRUMENT;
        s.channel_last_note[c] = 0;
        s.channel_note_struck[c] = 0;
        s.channel_meter[c] = METER_IDLE;
    }
}

} // namespace player
