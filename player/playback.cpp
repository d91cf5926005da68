// start_playback, stop_playback, poll_tick and play_tick, in the step orders that keep the
// tick from ever meeting a half-prepared record or a half-silenced chip.
#include "player/playback.h"

#include "platform/dos.h"
#include "platform/opl2.h"
#include "player/chip_access.h"
#include "player/fade.h"
#include "player/instruments.h"
#include "player/meters.h"
#include "player/player_state.h"
#include "player/refresh.h"
#include "player/sequencer.h"
#include "player/silence.h"
#include "player/song_format.h"
#include "player/tick_handler.h"

namespace player {

namespace {

constexpr std::uint8_t WAVEFORM_SELECT_ON = 0x20; // register 01h bit 5
constexpr std::uint8_t NOTE_SELECT_ON = 0x40;     // register 08h bit 6, composite sine off
constexpr std::uint8_t RHYTHM_ALL_OFF = 0x00;     // register BDh: melodic, small depths

} // namespace

void start_playback(std::uint16_t start_options, platform::FarAddress song) {
    PlayerState& s = player_state;
    s.polling_mode = static_cast<std::uint8_t>(start_options & 0xFF);
    s.chain_previous_handler = static_cast<std::uint8_t>(start_options >> 8);

    s.song_segment = song.segment;
    s.song_instruments = song.offset;
    s.song_orders = static_cast<std::uint16_t>(song.offset + SONG_ORDERS_OFFSET);
    s.song_patterns = static_cast<std::uint16_t>(song.offset + SONG_PATTERNS_OFFSET);
    platform::set_data_segment(s.song_segment);

    silence_chip();
    opl_write(platform::OPL2_TEST, WAVEFORM_SELECT_ON);
    opl_write(platform::OPL2_NOTE_SELECT, NOTE_SELECT_ON);
    opl_write(platform::OPL2_RHYTHM, RHYTHM_ALL_OFF);
    for (std::uint8_t c = 0; c < CHANNEL_COUNT; ++c) {
        set_instrument(c, c);
    }

    s.fade_active = FLAG_OFF;
    s.fade_level = 0;
    s.tick_countdown = 1; // the first played tick reads row 0
    s.order_index = 0;
    s.current_pattern = 0;
    s.current_row = 0;
    s.ticks_per_row = START_TICKS_PER_ROW;
    for (std::uint8_t c = 0; c < CHANNEL_COUNT; ++c) {
        s.carrier_level_dirty[c] = FLAG_MARK;
        s.modulator_level_dirty[c] = FLAG_MARK;
    }
    for (std::uint8_t c = 0; c < CHANNEL_COUNT; ++c) {
        s.channel_meter[c] = METER_IDLE;
    }

    s.previous_tick_handler = platform::dos_get_vector(platform::INT_TIMER_TICK);
    platform::dos_set_vector(platform::INT_TIMER_TICK, platform::code_address(tick_handler));
    s.playing = FLAG_ON;
    s.timer_hooked = FLAG_ON;
}

void stop_playback() {
    PlayerState& s = player_state;
    if (s.timer_hooked != FLAG_OFF) {
        platform::dos_set_vector(platform::INT_TIMER_TICK, s.previous_tick_handler);
        s.timer_hooked = FLAG_OFF;
    }
    silence_chip();
    s.playing = FLAG_OFF;
}

void poll_tick() {
    PlayerState& s = player_state;
    if (s.tick_pending != FLAG_OFF && s.playing != FLAG_OFF) {
        const std::uint16_t caller_segment = platform::data_segment();
        platform::set_data_segment(s.song_segment);
        tick_in_progress = FLAG_ON;
        play_tick();
        platform::far_call(s.user_callback);
        tick_in_progress = FLAG_OFF;
        platform::set_data_segment(caller_segment);
    }
    s.tick_pending = FLAG_OFF;
}

void play_tick() {
    PlayerState& s = player_state;
    s.tick_countdown = static_cast<std::uint8_t>(s.tick_countdown - 1);
    if (s.tick_countdown == 0) {
        s.tick_countdown = s.ticks_per_row;
        advance_row();
    }
    update_meters();
    refresh_channels();
    fade_step();
}

} // namespace player
