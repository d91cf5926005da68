// The YM3812 (OPL2) FM chip on an AdLib-compatible card: two ports and its registers.
#pragma once

#include <cstdint>

namespace platform {

// Base port: write the register index, read the status byte. Base + 1: write the value.
inline constexpr std::uint16_t OPL2_DEFAULT_PORT = 0x388;

// Status byte: bit 7 interrupt request, bit 6 timer-1 flag, bit 5 timer-2 flag.
inline constexpr std::uint8_t OPL2_STATUS_MASK = 0xE0;
inline constexpr std::uint8_t OPL2_STATUS_IRQ = 0x80;
inline constexpr std::uint8_t OPL2_STATUS_TIMER1 = 0x40;
inline constexpr std::uint8_t OPL2_STATUS_TIMER2 = 0x20;

// Registers.
inline constexpr std::uint8_t OPL2_TEST = 0x01;          // bit 5: waveform selection enabled
inline constexpr std::uint8_t OPL2_TIMER1_PRESET = 0x02; // counts up in 80 us steps
inline constexpr std::uint8_t OPL2_TIMER2_PRESET = 0x03; // counts up in 320 us steps
inline constexpr std::uint8_t OPL2_TIMER_CONTROL = 0x04;
inline constexpr std::uint8_t OPL2_NOTE_SELECT = 0x08; // bit 7 composite sine, bit 6 note select
inline constexpr std::uint8_t OPL2_RHYTHM = 0xBD;      // depths, rhythm mode, percussion keys

// Register 04h bits.
inline constexpr std::uint8_t OPL2_TIMER_RESET_FLAGS = 0x80;
inline constexpr std::uint8_t OPL2_TIMER1_MASK = 0x40;
inline constexpr std::uint8_t OPL2_TIMER2_MASK = 0x20;
inline constexpr std::uint8_t OPL2_TIMER2_START = 0x02;
inline constexpr std::uint8_t OPL2_TIMER1_START = 0x01;

// Operator register groups (plus the operator offset) and channel groups (plus the channel).
inline constexpr std::uint8_t OPL2_OP_CHARACTER = 0x20; // tremolo, vibrato, sustain, KSR, multiple
inline constexpr std::uint8_t OPL2_OP_LEVEL = 0x40;     // key-scale level, total level
inline constexpr std::uint8_t OPL2_OP_ATTACK_DECAY = 0x60;
inline constexpr std::uint8_t OPL2_OP_SUSTAIN_RELEASE = 0x80;
inline constexpr std::uint8_t OPL2_OP_WAVEFORM = 0xE0;
inline constexpr std::uint8_t OPL2_CH_FNUMBER_LOW = 0xA0;
inline constexpr std::uint8_t OPL2_CH_KEY_BLOCK =
    0xB0; // bit 5 key-on, 4-2 block, 1-0 f-number high
inline constexpr std::uint8_t OPL2_CH_FEEDBACK_CONNECTION = 0xC0;

inline constexpr std::uint8_t OPL2_KEY_ON = 0x20;

} // namespace platform
