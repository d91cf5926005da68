// The emulated PC's one clock: signed 64-bit nanoseconds of virtual time since power-on.
//
// Computation costs no virtual time. Every port access costs one I/O bus cycle and every
// BIOS or DOS service a small fixed cost, so all waiting in the program (the chip's pauses,
// the display retrace) is paid for in port reads, exactly as on the real machine.
#pragma once

#include <cstdint>

namespace pc {

using Nanoseconds = std::int64_t;

inline constexpr Nanoseconds NS_PER_US = 1'000;
inline constexpr Nanoseconds NS_PER_MS = 1'000'000;
inline constexpr Nanoseconds NS_PER_SECOND = 1'000'000'000;

struct CostModel {
    Nanoseconds io_cycle = 1 * NS_PER_US;      // one ISA bus cycle, in or out
    Nanoseconds service_call = 10 * NS_PER_US; // entering and leaving a BIOS or DOS service
};

// The first instant at or after `t` of an event train whose k-th event falls at
// k x numerator / denominator seconds: exact integer arithmetic, so a long run never drifts.
Nanoseconds event_time(std::int64_t k, std::int64_t numerator, std::int64_t denominator);
// The number of whole events of that train that have happened by time t.
std::int64_t events_by(Nanoseconds t, std::int64_t numerator, std::int64_t denominator);

} // namespace pc
