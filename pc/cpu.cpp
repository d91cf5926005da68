// The processor as the program's platform calls see it: service points for the timer
// tick, ports, the interrupt flag, HLT, segments, far memory and far code.
#include "machine_impl.h"

namespace pc {

// --- Interrupt delivery -------------------------------------------------------------------------

// The BIOS timer service (interrupt 08h): count the tick in the BIOS data area, then call
// interrupt 1Ch with interrupts off and DS pointing at the BIOS data, as the IBM BIOS does;
// a 1Ch handler therefore cannot rely on the interrupted program's segments.
void Machine::service_point() {
    Impl& m = *impl_;
    if (!m.tick_pending || !m.interrupt_flag || m.interrupt_depth > 0) {
        return;
    }
    m.tick_pending = false;
    ++m.ticks_delivered;
    ++m.interrupt_depth;
    const std::uint16_t saved_ds = m.ds;
    m.interrupt_flag = false;
    m.memory.write16(BDA + BDA_TICK_COUNT,
                     static_cast<std::uint16_t>(m.memory.read16(BDA + BDA_TICK_COUNT) + 1));
    m.ds = BIOS_DATA_SEGMENT;
    m.advance(m.config.costs.service_call);
    try {
        const platform::FarAddress vector{m.memory.read16(0x1C * 4), m.memory.read16(0x1C * 4 + 2)};
        far_call(vector);
    } catch (...) {
        --m.interrupt_depth;
        throw;
    }
    m.ds = saved_ds;
    m.interrupt_flag = true;
    --m.interrupt_depth;
}

// --- CPU
// ----------------------------------------------------------------------------------------------

std::uint8_t Machine::port_in(std::uint16_t port) {
    service_point();
    Impl& m = *impl_;
    std::uint8_t value = 0xFF; // nothing drives the bus
    if (m.vga.answers(port)) {
        value = m.vga.read(port, m.now);
    } else if (SoundCard* card = m.card_for(port)) {
        value = card->read(port, m.now);
    }
    for (const PortReadListener& l : m.port_read_listeners) {
        l(m.now, port, value);
    }
    m.advance(m.config.costs.io_cycle);
    return value;
}

void Machine::port_out(std::uint16_t port, std::uint8_t value) {
    service_point();
    Impl& m = *impl_;
    for (const PortWriteListener& l : m.port_listeners) {
        l(m.now, port, value);
    }
    if (m.vga.answers(port)) {
        m.vga.write(port, value, m.now);
    } else if (SoundCard* card = m.card_for(port)) {
        card->write(port, value, m.now);
    }
    m.advance(m.config.costs.io_cycle);
}

void Machine::set_interrupt_flag(bool on) {
    service_point();
    impl_->interrupt_flag = on;
    service_point(); // after STI a pending tick runs at once
}

// The processor sleeps until an interrupt: virtual time jumps from event to event (frames are
// reported on the way) until a tick has been handled or a key has arrived.
void Machine::halt() {
    service_point();
    Impl& m = *impl_;
    if (!m.interrupt_flag) {
        throw MachineFault("HLT with interrupts disabled: the processor would never wake");
    }
    const std::int64_t ticks_before = m.ticks_delivered;
    const int keys_before = m.keyboard.count();
    while (m.ticks_delivered == ticks_before && m.keyboard.count() == keys_before) {
        m.sleep_to_next_event();
        service_point();
    }
}

bool Machine::interrupt_flag() const {
    return impl_->interrupt_flag;
}

std::uint16_t Machine::data_segment() const {
    return impl_->ds;
}

void Machine::set_data_segment(std::uint16_t segment) {
    service_point();
    impl_->ds = segment;
}

std::uint8_t Machine::far_read8(std::uint16_t segment, std::uint16_t offset) {
    service_point();
    return impl_->memory.read8(linear_address(segment, offset));
}

void Machine::far_write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    service_point();
    impl_->memory.write8(linear_address(segment, offset), value);
}

platform::FarAddress Machine::far_address_of(const void* object) const {
    const std::optional<std::uint32_t> linear = impl_->memory.linear_of(object);
    const std::uint32_t base = linear_address(PROGRAM_SEGMENT, 0);
    if (!linear || *linear < base || *linear - base >= 0x10000) {
        throw MachineFault("far address asked for an object outside the program's image");
    }
    return {static_cast<std::uint16_t>(*linear - base), PROGRAM_SEGMENT};
}

platform::FarAddress Machine::code_address(platform::Routine routine) {
    return impl_->routines.address_of(routine);
}

void Machine::far_call(platform::FarAddress routine) {
    service_point();
    const std::function<void()>* target = impl_->routines.find(routine);
    if (!target) {
        throw MachineFault("far call to " + hex_address(routine) + ", where there is no routine");
    }
    // Copy: the routine may install others while it runs.
    const std::function<void()> call = *target;
    call();
}

void Machine::chain_interrupt(platform::FarAddress handler) {
    const std::function<void()>* target = impl_->routines.find(handler);
    if (!target) {
        throw MachineFault("interrupt chained to " + hex_address(handler) +
                           ", where there is no routine");
    }
    const std::function<void()> call = *target;
    call();
}

} // namespace pc
