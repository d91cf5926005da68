// The emulated PC's state behind pc::Machine: state only. The operations on it live in the
// files of the machine's parts:
//   machine.cpp        set-up, the program's image, a run of the program and its stop
//   event_loop.cpp     the clock's advance and a halted processor's sleep: one next_event()
//   cpu.cpp            ports, the interrupt flag, HLT, segments, far memory, far code
//   bios_timer.cpp     interrupt 08h: the service point, the tick count, the 1Ch call
//   tick_injection.cpp the timer's request raised at a chosen service point
//   bios_video.cpp     interrupt 10h: mode set, teletype, DAC block read
//   bios_keyboard.cpp  interrupt 09h's key arrival and shift flags, interrupt 16h's key read
//   dos_services.cpp   interrupt 21h: print string, terminate, vectors
#pragma once

#include "keyboard.h"
#include "machine.h"
#include "memory.h"
#include "routines.h"
#include "sound_card.h"
#include "vga.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <limits>
#include <optional>
#include <vector>

namespace pc {

struct RunExit; // run_exit.h

inline constexpr Nanoseconds NEVER = std::numeric_limits<Nanoseconds>::max();

// A key from the script: a keystroke for the buffer, or a shift key going down or up.
struct KeyEvent {
    Nanoseconds time;
    std::optional<Keystroke> keystroke;
    ShiftKey shift_key = ShiftKey::right_shift;
    bool down = true;
};

// Who answers a port: nothing, the VGA, or card k of the machine's cards as PORT_CARD + k.
inline constexpr std::uint8_t PORT_NOTHING = 0;
inline constexpr std::uint8_t PORT_VGA = 1;
inline constexpr std::uint8_t PORT_CARD = 2;

struct MachineState;

// Counts one service point of an armed injection and raises the timer's request at its point
// (tick_injection.cpp).
void count_injection_point(MachineState& m);

// Whether a service point has anything to do (Machine::service_point, bios_timer.cpp): an armed
// injection counts every point, and a tick can be delivered only while one is pending.
bool service_due(const MachineState& m);

struct MachineState {
    explicit MachineState(MachineConfig c);

    MachineConfig config;

    // --- The processor ------------------------------------------------------------------
    Nanoseconds now = 0;
    bool interrupt_flag = false;
    std::uint16_t ds = Machine::PROGRAM_SEGMENT;

    // --- The timer interrupt --------------------------------------------------------------
    std::int64_t next_tick = 1; // the tick that falls due next
    Nanoseconds next_tick_time = 0;
    bool tick_pending = false; // the interrupt controller's one request
    std::int64_t ticks_delivered = 0;
    int interrupt_depth = 0;
    // While the handler runs: the interrupted program's DS and interrupt flag, which its
    // interrupt return gives back.
    std::uint16_t interrupted_ds = 0;
    bool interrupted_flag = false;
    // Tick injection (tick_injection.h): while armed, every service point is counted.
    bool injection_armed = false;
    TickInjection injection;
    TickInjectionReport injection_report;

    // --- Devices --------------------------------------------------------------------------
    Memory memory;
    Vga vga;
    Keyboard keyboard;
    std::deque<SoundCard> cards;           // stable addresses
    std::vector<SoundCard*> card_by_owner; // cards[k] at k, for port decoding
    Routines routines;
    std::vector<std::uint8_t> port_owner; // one entry a port: PORT_NOTHING, PORT_VGA, ...

    // --- Listeners ------------------------------------------------------------------------
    std::vector<Machine::PortWriteListener> port_write_listeners;
    std::vector<Machine::PortReadListener> port_read_listeners;
    std::vector<Machine::TickListener> tick_listeners;
    Machine::FrameListener frame_listener;
    std::int64_t next_frame = 0;         // the frame whose completion is reported next
    Nanoseconds next_frame_time = NEVER; // its end, while a listener is set

    // --- Keys -----------------------------------------------------------------------------
    std::deque<KeyEvent> key_script;
    Nanoseconds next_key_time = NEVER; // the script's first key, if any
    bool waiting_for_key = false;
    bool key_wait_saved_flag = false; // the interrupt flag the key read gives back

    // --- DOS and the program's image --------------------------------------------------------
    std::vector<std::uint8_t> printed;
    std::uint32_t program_data_end = 0x0100;

    // --- The run --------------------------------------------------------------------------
    RunExit* run_exit = nullptr; // where the binding leaves a run to, while one is in progress
    std::optional<StopReason> stop;
    std::exception_ptr host_exception; // thrown by a listener or host routine during the run
};

inline bool service_due(const MachineState& m) {
    return m.injection_armed || m.tick_pending;
}

} // namespace pc
