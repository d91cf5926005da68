// The DOS services the program calls: print string, terminate, interrupt vectors.
#include "machine_impl.h"

namespace pc {

// --- DOS
// ----------------------------------------------------------------------------------------------

void Machine::dos_print_string(const char* text) {
    service_point();
    Impl& m = *impl_;
    m.advance(m.config.costs.service_call);
    // DOS prints up to the "$"; a text without one within its 64 KiB segment is a fault here
    // rather than a walk through all of memory.
    for (std::uint32_t i = 0;; ++i) {
        if (i == 0x10000) {
            throw MachineFault("print string: no \"$\" within 64 KiB");
        }
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c == '$') {
            break;
        }
        m.printed.push_back(c);
        m.teletype(c);
    }
}

void Machine::dos_terminate(std::uint8_t return_code) {
    service_point();
    impl_->advance(impl_->config.costs.service_call);
    throw ProgramExit{return_code};
}

platform::FarAddress Machine::dos_get_vector(std::uint8_t interrupt) {
    service_point();
    impl_->advance(impl_->config.costs.service_call);
    return {impl_->memory.read16(interrupt * 4u), impl_->memory.read16(interrupt * 4u + 2)};
}

void Machine::dos_set_vector(std::uint8_t interrupt, platform::FarAddress handler) {
    service_point();
    impl_->advance(impl_->config.costs.service_call);
    // The two words are stored with interrupts off, so no tick sees half a vector.
    impl_->memory.write16(interrupt * 4u, handler.offset);
    impl_->memory.write16(interrupt * 4u + 2, handler.segment);
}

} // namespace pc
