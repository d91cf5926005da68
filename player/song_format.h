// The song module: the only music format the player reads.
//
// A module is one block of bytes with no header and no stored counts: 128 instrument
// records, a 51-byte order list, then patterns of 64 rows x 9 channels x 2 bytes. Everything
// is found by fixed offsets from its first byte, and the whole module lies within one 64 KiB
// segment, so the player reaches any byte of it with a 16-bit offset.
#pragma once

#include <cstddef>
#include <cstdint>

namespace player {

inline constexpr std::uint16_t INSTRUMENT_COUNT = 128;
inline constexpr std::uint16_t INSTRUMENT_RECORD_SIZE = 12;
inline constexpr std::uint16_t ORDER_LIST_SIZE = 51;
inline constexpr std::uint16_t ROWS_PER_PATTERN = 64;
inline constexpr std::uint16_t CHANNEL_COUNT = 9;
inline constexpr std::uint16_t CELL_SIZE = 2;
inline constexpr std::uint16_t ROW_SIZE = CHANNEL_COUNT * CELL_SIZE;       // 18
inline constexpr std::uint16_t PATTERN_SIZE = ROWS_PER_PATTERN * ROW_SIZE; // 1,152

inline constexpr std::uint16_t SONG_INSTRUMENTS_OFFSET = 0x000;
inline constexpr std::uint16_t SONG_ORDERS_OFFSET =
    INSTRUMENT_COUNT * INSTRUMENT_RECORD_SIZE;                                              // 600h
inline constexpr std::uint16_t SONG_PATTERNS_OFFSET = SONG_ORDERS_OFFSET + ORDER_LIST_SIZE; // 633h

// A module fits one segment: 1,587 + 1,152 x 55 = 64,947 bytes is the most it can hold.
inline constexpr std::uint16_t MAX_PATTERNS = 55;
inline constexpr std::uint32_t song_module_size(std::uint16_t pattern_count) {
    return std::uint32_t{SONG_PATTERNS_OFFSET} + std::uint32_t{PATTERN_SIZE} * pattern_count;
}
inline constexpr std::uint32_t SMALLEST_SONG_MODULE_SIZE = song_module_size(1); // 2,739

// Order list.
inline constexpr std::uint8_t ORDER_END = 0xFF;

// PatternCell note byte.
inline constexpr std::uint8_t NOTE_NONE = 0x00;
inline constexpr std::uint8_t NOTE_FIRST = 0x01; // note 01h: no pitch, keys the channel off
inline constexpr std::uint8_t NOTE_LAST = 0x61;  // note 61h: the 97th and highest
inline constexpr std::uint8_t NOTE_KEY_OFF = 0x7F;
inline constexpr std::uint8_t NOTE_INSTRUMENT_MARKER = 0x80;

// PatternCell effect byte: 00h and 01h are whole-byte values, every other byte is a command
// in the high nibble with a parameter X in the low nibble.
inline constexpr std::uint8_t FX_NONE = 0x00;
inline constexpr std::uint8_t FX_PATTERN_BREAK = 0x01;
inline constexpr std::uint8_t FX_SLIDE_UP = 0x10;        // 1Xh: low byte + (X + 1)
inline constexpr std::uint8_t FX_SLIDE_DOWN = 0x20;      // 2Xh: low byte - (X + 1)
inline constexpr std::uint8_t FX_CARRIER_LEVEL = 0xA0;   // AXh: carrier level := 4X
inline constexpr std::uint8_t FX_MODULATOR_LEVEL = 0xB0; // BXh: modulator level := 4X
inline constexpr std::uint8_t FX_CHANNEL_LEVEL = 0xC0;   // CXh: carrier, and additive modulator
inline constexpr std::uint8_t FX_SPEED = 0xF0;           // FXh: X + 1 ticks per row

inline constexpr std::uint8_t effect_command(std::uint8_t effect) {
    return static_cast<std::uint8_t>(effect & 0xF0);
}
inline constexpr std::uint8_t effect_parameter(std::uint8_t effect) {
    return static_cast<std::uint8_t>(effect & 0x0F);
}

// InstrumentRecord byte positions: each byte but the last is one chip register's value.
enum InstrumentByte : std::uint8_t {
    CARRIER_REG20 = 0,
    MODULATOR_REG20 = 1,
    CARRIER_REG40 = 2,
    MODULATOR_REG40 = 3,
    CARRIER_REG60 = 4,
    MODULATOR_REG60 = 5,
    CARRIER_REG80 = 6,
    MODULATOR_REG80 = 7,
    FEEDBACK_CONNECTION = 8,
    CARRIER_REGE0 = 9,
    MODULATOR_REGE0 = 10,
    TUNING = 11,
};

inline constexpr std::uint8_t CONNECTION_ADDITIVE_BIT = 0x01; // feedback_connection bit 0

inline constexpr std::uint16_t instrument_offset(std::uint8_t instrument) {
    return static_cast<std::uint16_t>(SONG_INSTRUMENTS_OFFSET +
                                      INSTRUMENT_RECORD_SIZE * instrument);
}
inline constexpr std::uint16_t order_offset(std::uint8_t order) {
    return static_cast<std::uint16_t>(SONG_ORDERS_OFFSET + order);
}
// Offsets wrap at 64 KiB, as the player's 16-bit arithmetic does.
inline constexpr std::uint16_t cell_offset(std::uint8_t pattern, std::uint8_t row,
                                           std::uint8_t channel) {
    return static_cast<std::uint16_t>(SONG_PATTERNS_OFFSET + PATTERN_SIZE * pattern +
                                      ROW_SIZE * row + CELL_SIZE * channel);
}

} // namespace player
