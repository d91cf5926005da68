// The platform functions of the native build: each forwards to the machine made current by a
// pc::MachineScope.
#include "machine.h"
#include "platform/bios.h"
#include "platform/cpu.h"
#include "platform/dos.h"

namespace platform {

std::uint8_t port_in(std::uint16_t port) {
    return pc::current_machine().port_in(port);
}
void port_out(std::uint16_t port, std::uint8_t value) {
    pc::current_machine().port_out(port, value);
}
void disable_interrupts() {
    pc::current_machine().set_interrupt_flag(false);
}
void enable_interrupts() {
    pc::current_machine().set_interrupt_flag(true);
}
void halt() {
    pc::current_machine().halt();
}
std::uint8_t far_read8(std::uint16_t segment, std::uint16_t offset) {
    return pc::current_machine().far_read8(segment, offset);
}
void far_write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    pc::current_machine().far_write8(segment, offset, value);
}
FarAddress far_address_of(const void* object) {
    return pc::current_machine().far_address_of(object);
}
std::uint16_t data_segment() {
    return pc::current_machine().data_segment();
}
void set_data_segment(std::uint16_t segment) {
    pc::current_machine().set_data_segment(segment);
}
FarAddress code_address(Routine routine) {
    return pc::current_machine().code_address(routine);
}
void far_call(FarAddress routine) {
    pc::current_machine().far_call(routine);
}
void chain_interrupt(FarAddress handler) {
    pc::current_machine().chain_interrupt(handler);
}

void dos_print_string(const char* text) {
    pc::current_machine().dos_print_string(text);
}
void dos_terminate(std::uint8_t return_code) {
    pc::current_machine().dos_terminate(return_code);
}
FarAddress dos_get_vector(std::uint8_t interrupt) {
    return pc::current_machine().dos_get_vector(interrupt);
}
void dos_set_vector(std::uint8_t interrupt, FarAddress handler) {
    pc::current_machine().dos_set_vector(interrupt, handler);
}

void bios_set_video_mode(std::uint8_t mode) {
    pc::current_machine().bios_set_video_mode(mode);
}
void bios_read_dac_block(std::uint8_t first, std::uint16_t count, std::uint8_t* buffer) {
    pc::current_machine().bios_read_dac_block(first, count, buffer);
}
std::uint16_t bios_read_key() {
    return pc::current_machine().bios_read_key();
}

} // namespace platform
