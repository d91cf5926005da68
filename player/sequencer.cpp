// advance_row and process_cell with the effect commands.
#include "player/sequencer.h"

#include "player/instruments.h"
#include "player/notes.h"
#include "player/player_state.h"
#include "player/song_format.h"
#include "player/song_memory.h"

namespace player {

namespace {

constexpr std::uint8_t INSTRUMENT_NUMBER_MASK = 0x7F;
constexpr std::uint8_t LAST_ROW = ROWS_PER_PATTERN - 1;
constexpr std::uint8_t LEVEL_STEP = 4; // level effects set the total level to 4 x X

std::uint16_t order_entry_offset(std::uint8_t order) {
    return static_cast<std::uint16_t>(player_state.song_orders + order);
}

// Slides move the low byte of the frequency word only, modulo 256: no carry or borrow ever
// reaches the block and key-on bits. Songs rely on this matching the fine-tune addition.
void slide(std::uint8_t channel, std::uint8_t delta_up, std::uint8_t delta_down) {
    PlayerState& s = player_state;
    const std::uint16_t word = s.channel_frequency[channel];
    const std::uint8_t low = static_cast<std::uint8_t>(word + delta_up - delta_down);
    s.channel_frequency[channel] = static_cast<std::uint16_t>((word & 0xFF00) | low);
    s.frequency_dirty[channel] = FLAG_MARK;
}

void set_carrier_level(std::uint8_t channel, std::uint8_t level) {
    player_state.carrier_level[channel] = level;
    player_state.carrier_level_dirty[channel] = FLAG_MARK;
}

void set_modulator_level(std::uint8_t channel, std::uint8_t level) {
    player_state.modulator_level[channel] = level;
    player_state.modulator_level_dirty[channel] = FLAG_MARK;
}

void apply_effect(std::uint8_t channel, std::uint8_t effect) {
    if (effect == FX_NONE) {
        return;
    }
    if (effect == FX_PATTERN_BREAK) {
        player_state.current_row = LAST_ROW;
        return;
    }
    const std::uint8_t x = effect_parameter(effect);
    const std::uint8_t level = static_cast<std::uint8_t>(LEVEL_STEP * x);
    switch (effect_command(effect)) {
    case FX_SLIDE_UP:
        slide(channel, static_cast<std::uint8_t>(x + 1), 0);
        break;
    case FX_SLIDE_DOWN:
        slide(channel, 0, static_cast<std::uint8_t>(x + 1));
        break;
    case FX_CARRIER_LEVEL:
        set_carrier_level(channel, level);
        break;
    case FX_MODULATOR_LEVEL:
        set_modulator_level(channel, level);
        break;
    case FX_CHANNEL_LEVEL:
        set_carrier_level(channel, level);
        if (instrument_is_additive(player_state.channel_instrument[channel])) {
            set_modulator_level(channel, level);
        }
        break;
    case FX_SPEED:
        player_state.ticks_per_row = static_cast<std::uint8_t>(x + 1);
        player_state.tick_countdown = static_cast<std::uint8_t>(x + 1);
        break;
    default: // 02h-0Fh, 3Xh-9Xh, DXh, EXh: nothing
        break;
    }
}

} // namespace

void process_cell(std::uint8_t channel, std::uint8_t note, std::uint8_t effect) {
    if (note == NOTE_INSTRUMENT_MARKER) {
        set_instrument(channel, static_cast<std::uint8_t>(effect & INSTRUMENT_NUMBER_MASK));
        return;
    }
    if (note == NOTE_KEY_OFF) {
        key_off(channel);
    } else if (is_table_note(note)) {
        note_on(channel, note);
    }
    apply_effect(channel, effect);
}

void advance_row() {
    PlayerState& s = player_state;
    s.current_pattern = song_read(order_entry_offset(s.order_index));
    // Row offsets wrap at 64 KiB like every song offset: pattern numbers are not checked.
    const std::uint16_t row = static_cast<std::uint16_t>(
        s.song_patterns + PATTERN_SIZE * s.current_pattern + ROW_SIZE * s.current_row);
    for (std::uint8_t c = 0; c < CHANNEL_COUNT; ++c) {
        const std::uint16_t cell = static_cast<std::uint16_t>(row + CELL_SIZE * c);
        process_cell(c, song_read(cell), song_read(static_cast<std::uint16_t>(cell + 1)));
    }
    s.current_row = static_cast<std::uint8_t>(s.current_row + 1);
    if (s.current_row == ROWS_PER_PATTERN) {
        s.current_row = 0;
        s.order_index = static_cast<std::uint8_t>(s.order_index + 1);
        if (song_read(order_entry_offset(s.order_index)) == ORDER_END) {
            s.order_index = 0;
        }
    }
}

} // namespace player
