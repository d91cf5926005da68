// The BIOS services the program calls: video mode, DAC block read, key read.
#include "machine_impl.h"

namespace pc {

// --- BIOS
// ---------------------------------------------------------------------------------------------

void Machine::bios_set_video_mode(std::uint8_t mode) {
    service_point();
    impl_->advance(impl_->config.costs.service_call);
    impl_->set_video_mode(mode);
}

// Interrupt 10h AX=1017h reads the DAC through its read-index and data ports: one index write
// and three reads an entry, all paid for as bus cycles. The register number wraps at 256.
void Machine::bios_read_dac_block(std::uint8_t first, std::uint16_t count, std::uint8_t* buffer) {
    service_point();
    Impl& m = *impl_;
    m.advance(m.config.costs.service_call);
    const auto& dac = m.vga.dac();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t entry = (first + i) & 0xFF;
        for (int c = 0; c < 3; ++c) {
            buffer[i * 3 + c] = dac[entry * 3 + c];
        }
    }
    m.advance(m.config.costs.io_cycle * (1 + 3 * std::int64_t{count}));
}

// Interrupt 16h AH=00h. With the buffer empty the BIOS enables interrupts and halts until
// something arrives; the virtual CPU jumps from event to event (tick, key, frame), running
// the timer ticks on the way.
std::uint16_t Machine::bios_read_key() {
    service_point();
    Impl& m = *impl_;
    m.advance(m.config.costs.service_call);
    const bool saved_if = m.interrupt_flag;
    m.interrupt_flag = true;
    m.waiting_for_key = true;
    try {
        while (m.keyboard.count() == 0) {
            service_point();
            if (m.keyboard.count() != 0) {
                break;
            }
            m.sleep_to_next_event();
        }
    } catch (...) {
        m.waiting_for_key = false;
        m.interrupt_flag = saved_if;
        throw;
    }
    m.waiting_for_key = false;
    m.interrupt_flag = saved_if;
    return *m.keyboard.pop();
}

} // namespace pc
