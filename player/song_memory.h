// Reading the song in place: every byte through its segment with 16-bit offset arithmetic,
// so whatever a song holds, no read leaves its 64 KiB segment.
#pragma once

#include "platform/cpu.h"
#include "player/player_state.h"
#include "player/song_format.h"

#include <cstdint>

namespace player {

inline std::uint8_t song_read(std::uint16_t offset) {
    return platform::far_read8(player_state.song_segment, offset);
}

// Offset of a byte of instrument record `instrument`, wrapping at 64 KiB.
inline std::uint16_t instrument_byte_offset(std::uint8_t instrument, std::uint8_t byte) {
    return static_cast<std::uint16_t>(player_state.song_instruments +
                                      INSTRUMENT_RECORD_SIZE * instrument + byte);
}

// Bit 0 of the instrument's feedback_connection byte: both operators sound.
inline bool instrument_is_additive(std::uint8_t instrument) {
    return (song_read(instrument_byte_offset(instrument, FEEDBACK_CONNECTION)) &
            CONNECTION_ADDITIVE_BIT) != 0;
}

} // namespace player
