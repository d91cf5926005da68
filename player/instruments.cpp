// set_instrument: twelve register writes in a fixed order, levels last.
#include "player/instruments.h"

#include "platform/opl2.h"
#include "player/channel_operators.h"
#include "player/chip_access.h"
#include "player/player_state.h"
#include "player/song_memory.h"

namespace player {

namespace {

constexpr std::uint8_t FINE_TUNE_SHIFT = 4; // tuning byte bits 7-4

void write_operator_pair(std::uint8_t group, const OperatorPair& ops, std::uint8_t instrument,
                         std::uint8_t carrier_byte, std::uint8_t modulator_byte) {
    opl_write(static_cast<std::uint8_t>(group + ops.carrier),
              song_read(instrument_byte_offset(instrument, carrier_byte)));
    opl_write(static_cast<std::uint8_t>(group + ops.modulator),
              song_read(instrument_byte_offset(instrument, modulator_byte)));
}

} // namespace

void set_instrument(std::uint8_t channel, std::uint8_t instrument) {
    PlayerState& s = player_state;
    if (s.channel_instrument[channel] == instrument) {
        return;
    }
    s.channel_instrument[channel] = instrument;
    const OperatorPair& ops = CHANNEL_OPERATORS[channel];

    opl_write(static_cast<std::uint8_t>(platform::OPL2_CH_KEY_BLOCK + channel), 0x00);
    opl_write(static_cast<std::uint8_t>(platform::OPL2_CH_FEEDBACK_CONNECTION + channel),
              song_read(instrument_byte_offset(instrument, FEEDBACK_CONNECTION)));
    write_operator_pair(platform::OPL2_OP_CHARACTER, ops, instrument, CARRIER_REG20,
                        MODULATOR_REG20);
    write_operator_pair(platform::OPL2_OP_ATTACK_DECAY, ops, instrument, CARRIER_REG60,
                        MODULATOR_REG60);
    write_operator_pair(platform::OPL2_OP_SUSTAIN_RELEASE, ops, instrument, CARRIER_REG80,
                        MODULATOR_REG80);
    write_operator_pair(platform::OPL2_OP_WAVEFORM, ops, instrument, CARRIER_REGE0,
                        MODULATOR_REGE0);
    write_operator_pair(platform::OPL2_OP_LEVEL, ops, instrument, CARRIER_REG40, MODULATOR_REG40);

    // The levels went out unscaled; marking them dirty lets the refresh send them again with
    // the music fade applied.
    s.carrier_level[channel] = song_read(instrument_byte_offset(instrument, CARRIER_REG40));
    s.carrier_level_dirty[channel] = FLAG_MARK;
    s.modulator_level[channel] = song_read(instrument_byte_offset(instrument, MODULATOR_REG40));
    s.modulator_level_dirty[channel] = FLAG_MARK;
    s.channel_fine_tune[channel] = static_cast<std::uint8_t>(
        song_read(instrument_byte_offset(instrument, TUNING)) >> FINE_TUNE_SHIFT);
}

} // namespace player
