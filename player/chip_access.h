// The one road to the chip's registers.
#pragma once

#include <cstdint>

namespace player {

// The pauses are port reads, one I/O bus cycle each: the chip needs about 3.3 us after an
// index write and about 23 us after a value write before it takes the next access.
inline constexpr std::uint8_t OPL_INDEX_PAUSE_READS = 6;
inline constexpr std::uint8_t OPL_VALUE_PAUSE_READS = 28;

// Writes one chip register through the port pair at opl_port. Nothing is read back.
void opl_write(std::uint8_t reg, std::uint8_t value);

} // namespace player
