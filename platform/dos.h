// MS-DOS services (interrupt 21h) that the program uses.
#pragma once

#include "cpu.h"

#include <cstdint>

namespace platform {

// Service 09h: writes the text up to, not including, the first "$" (24h) to standard output,
// from the cursor. The text lies in the caller's data segment.
void dos_print_string(const char* text);

// Service 4Ch: ends the program with a return code. Never returns.
[[noreturn]] void dos_terminate(std::uint8_t return_code);

// Service 35h: the far address of an interrupt's handler.
FarAddress dos_get_vector(std::uint8_t interrupt);

// Service 25h: installs a handler on an interrupt vector.
void dos_set_vector(std::uint8_t interrupt, FarAddress handler);

inline constexpr std::uint8_t INT_TIMER_TICK = 0x1C; // called by the BIOS at every timer tick

} // namespace platform
