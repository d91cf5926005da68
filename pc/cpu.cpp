// The processor as the program's platform calls see it: ports, the interrupt flag, HLT,
// segments, far memory and far code. Every call is a service point (bios_timer.cpp).
#include "event_loop.h"
#include "machine_impl.h"

#include <cstdio>

namespace pc {

namespace {

std::string hex_address(platform::FarAddress a) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", a.segment, a.offset);
    return text;
}

} // namespace

// --- Ports ------------------------------------------------------------------------------------
//
// A song's chip writes read a port some thirty times each for the chip's pauses, so a port
// access is the machine's commonest call. Its usual case (no tick due, no listener, an access
// that ends before the next event) runs inline; the rest is out of line.

namespace {

std::uint8_t read_port(MachineState& m, std::uint16_t port) {
    const std::uint8_t owner = m.port_owner[port];
    if (owner == PORT_VGA) {
        return m.vga.read(port, m.now);
    }
    if (owner >= PORT_CARD) {
        return m.card_by_owner[owner - PORT_CARD]->read(port, m.now);
    }
    return 0xFF; // nothing drives the bus
}

[[gnu::noinline]] void report_port_read(MachineState& m, std::uint16_t port, std::uint8_t value) {
    for (const Machine::PortReadListener& l : m.port_read_listeners) {
        l(m.now, port, value);
    }
}

[[gnu::noinline]] void report_port_write(MachineState& m, std::uint16_t port, std::uint8_t value) {
    for (const Machine::PortWriteListener& l : m.port_write_listeners) {
        l(m.now, port, value);
    }
}

} // namespace

std::uint8_t Machine::port_in(std::uint16_t port) {
    MachineState& m = *state_;
    if (service_due(m)) [[unlikely]] {
        service_point();
    }
    const std::uint8_t value = read_port(m, port);
    if (!m.port_read_listeners.empty()) [[unlikely]] {
        report_port_read(m, port, value);
    }
    advance(m, m.config.costs.io_cycle);
    return value;
}

void Machine::port_out(std::uint16_t port, std::uint8_t value) {
    MachineState& m = *state_;
    if (service_due(m)) [[unlikely]] {
        service_point();
    }
    if (!m.port_write_listeners.empty()) [[unlikely]] {
        report_port_write(m, port, value);
    }
    const std::uint8_t owner = m.port_owner[port];
    if (owner == PORT_VGA) {
        m.vga.write(port, value, m.now);
    } else if (owner >= PORT_CARD) {
        m.card_by_owner[owner - PORT_CARD]->write(port, value, m.now);
    }
    advance(m, m.config.costs.io_cycle);
}

// --- Interrupt flag and HLT -------------------------------------------------------------------

void Machine::set_interrupt_flag(bool on) {
    service_point();
    state_->interrupt_flag = on;
    service_point(); // after STI a pending tick runs at once
}

bool Machine::interrupt_flag() const {
    return state_->interrupt_flag;
}

// The processor sleeps until an interrupt: virtual time jumps from event to event (frames are
// reported on the way) until a tick has been handled or a key has arrived.
void Machine::halt() {
    service_point();
    MachineState& m = *state_;
    if (!m.interrupt_flag) {
        request_stop(
            StopReason::fault("HLT with interrupts disabled: the processor would never wake"));
        return;
    }
    const std::int64_t ticks_before = m.ticks_delivered;
    const int keys_before = m.keyboard.count();
    while (m.ticks_delivered == ticks_before && m.keyboard.count() == keys_before && !m.stop) {
        sleep_to_next_event(m);
        service_point();
    }
}

// --- Segments and far memory ------------------------------------------------------------------

std::uint16_t Machine::data_segment() const {
    return state_->ds;
}

void Machine::set_data_segment(std::uint16_t segment) {
    service_point();
    state_->ds = segment;
}

std::uint8_t Machine::far_read8(std::uint16_t segment, std::uint16_t offset) {
    service_point();
    return state_->memory.read8(linear_address(segment, offset));
}

void Machine::far_write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    service_point();
    state_->memory.write8(linear_address(segment, offset), value);
}

platform::FarAddress Machine::far_address_of(const void* object) const {
    const std::optional<std::uint32_t> linear = state_->memory.linear_of(object);
    const std::uint32_t base = linear_address(PROGRAM_SEGMENT, 0);
    if (!linear || *linear < base || *linear - base >= 0x10000) {
        state_->stop.emplace(
            StopReason::fault("far address asked for an object outside the program's image"));
        return {0, 0};
    }
    return {static_cast<std::uint16_t>(*linear - base), PROGRAM_SEGMENT};
}

// --- Far code ---------------------------------------------------------------------------------

platform::FarAddress Machine::code_address(platform::Routine routine) {
    return state_->routines.address_of(routine);
}

// The routine is called in place: Routines keeps every routine it has held alive, so one that
// replaces itself while it runs is not destroyed under it, and this frame holds nothing that
// a stop leaving it behind would have to destroy.
void Machine::far_call(platform::FarAddress routine) {
    service_point();
    if (state_->stop) {
        return;
    }
    const std::function<void()>* target = state_->routines.find(routine);
    if (!target) {
        request_stop(StopReason::fault("far call to " + hex_address(routine) +
                                       ", where there is no routine"));
        return;
    }
    (*target)();
}

void Machine::chain_interrupt(platform::FarAddress handler) {
    if (state_->stop) {
        return;
    }
    const std::function<void()>* target = state_->routines.find(handler);
    if (!target) {
        request_stop(StopReason::fault("interrupt chained to " + hex_address(handler) +
                                       ", where there is no routine"));
        return;
    }
    (*target)();
}

} // namespace pc
