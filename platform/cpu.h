// What the program takes from the processor: I/O ports, the interrupt flag, far memory,
// the data segment, and far code addresses.
//
// The intro and the player are written as a real-mode DOS program would be, and reach the
// machine only through these calls. On the emulated PC every call is also a point at which a
// pending timer interrupt may be delivered (while the interrupt flag is set), just as a real
// interrupt may arrive between any two instructions.
#pragma once

#include <cstdint>

namespace platform {

// A real-mode far address: offset first, then segment, as it sits in memory and in the
// interrupt vector table.
struct FarAddress {
    std::uint16_t offset;
    std::uint16_t segment;
};

inline constexpr bool operator==(FarAddress a, FarAddress b) {
    return a.offset == b.offset && a.segment == b.segment;
}

// A routine that can be reached by a far call or installed on an interrupt vector.
using Routine = void (*)();

// --- I/O ports -------------------------------------------------------------------------
// Each access is one I/O bus cycle; the chip pauses and the display waits are built from them.
std::uint8_t port_in(std::uint16_t port);
void port_out(std::uint16_t port, std::uint8_t value);

// --- Interrupt flag ---------------------------------------------------------------------
void disable_interrupts(); // CLI
void enable_interrupts();  // STI: a tick that fell due while the flag was clear runs now
// HLT: stops the processor until the next interrupt (a timer tick or a keystroke) has been
// handled. Interrupts must be enabled.
void halt();

// --- Far memory --------------------------------------------------------------------------
// Segment:offset with 16-bit offset arithmetic done by the caller; the linear address is
// segment x 16 + offset, wrapping at 1 MiB as on an 8086.
std::uint8_t far_read8(std::uint16_t segment, std::uint16_t offset);
void far_write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);

// The far address of an object in the program's own data (its image: assets, buffers).
FarAddress far_address_of(const void* object);

// --- Segment settings --------------------------------------------------------------------
// The data segment in effect (DS). A routine entered from an interrupt cannot rely on it.
std::uint16_t data_segment();
void set_data_segment(std::uint16_t segment);

// --- Code --------------------------------------------------------------------------------
// The far address of one of the program's own routines.
FarAddress code_address(Routine routine);
// Call the routine at a far address as a far routine. An address that holds no routine stops
// the machine.
void far_call(FarAddress routine);
// Leave an interrupt handler by a far jump to another handler, with the interrupt's return
// frame untouched: the target runs as if the interrupt had been delivered to it, and its own
// interrupt return ends the interrupt. The caller returns at once after this call and does
// nothing more.
void chain_interrupt(FarAddress handler);

} // namespace platform
