#include "machine_impl.h"

namespace pc {

Machine::Machine(MachineConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {
    impl_->power_on();
}

Machine::~Machine() = default;

// --- Program ------------------------------------------------------------------------------

// Blocks follow one another from offset 0100h (behind where DOS puts a program's PSP),
// each on a paragraph boundary, all within the one 64 KiB program segment.
void Machine::Impl::map_program_block(std::uint8_t* host, std::size_t size, bool writable) {
    const std::uint32_t offset = (program_data_end + 15u) & ~15u;
    if (offset + size > 0x10000) {
        throw MachineFault("the program's data does not fit its 64 KiB segment");
    }
    memory.map(linear_address(PROGRAM_SEGMENT, static_cast<std::uint16_t>(offset)),
               std::span<std::uint8_t>(host, size), writable);
    program_data_end = static_cast<std::uint32_t>(offset + size);
}

void Machine::map_program_data(std::span<std::uint8_t> block) {
    impl_->map_program_block(block.data(), block.size(), true);
}

void Machine::map_program_data(std::span<const std::uint8_t> block) {
    // Read-only: the mapping never writes through the pointer.
    impl_->map_program_block(const_cast<std::uint8_t*>(block.data()), block.size(), false);
}

int Machine::run_program(platform::Routine entry) {
    MachineScope scope(*this);
    impl_->ds = PROGRAM_SEGMENT;
    impl_->interrupt_flag = true;
    try {
        entry();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return 0; // a program that returns ends as if it had terminated with code 0
}

// --- Time and events --------------------------------------------------------------------------

Nanoseconds Machine::now() const {
    return impl_->now;
}
const CostModel& Machine::costs() const {
    return impl_->config.costs;
}

void Machine::add_port_write_listener(PortWriteListener listener) {
    impl_->port_listeners.push_back(std::move(listener));
}

void Machine::add_port_read_listener(PortReadListener listener) {
    impl_->port_read_listeners.push_back(std::move(listener));
}

void Machine::set_frame_listener(FrameListener listener) {
    impl_->frame_listener = std::move(listener);
    // Report frames from the one being drawn now on.
    std::int64_t frame = Vga::beam_at(impl_->now).frame;
    if (impl_->frame_done(frame) < impl_->now) {
        ++frame;
    }
    impl_->next_frame = frame;
}

void Machine::press_key(Keystroke key) {
    impl_->keyboard.push(key);
}

void Machine::schedule_key(Nanoseconds when, Keystroke key) {
    if (!impl_->key_script.empty() && when < impl_->key_script.back().time) {
        throw std::invalid_argument("scheduled keys must not go back in time");
    }
    impl_->key_script.push_back({when, key});
}

bool Machine::waiting_for_key() const {
    return impl_->waiting_for_key;
}
void Machine::press_shift_key(ShiftKey key, bool down) {
    impl_->shift_key(key, down);
}

void Machine::schedule_shift_key(Nanoseconds when, ShiftKey key, bool down) {
    if (!impl_->key_script.empty() && when < impl_->key_script.back().time) {
        throw std::invalid_argument("scheduled keys must not go back in time");
    }
    impl_->key_script.push_back({when, std::nullopt, key, down});
}

bool Machine::key_script_done() const {
    return impl_->key_script.empty();
}
const std::vector<std::uint8_t>& Machine::printed() const {
    return impl_->printed;
}

FrameSnapshot Machine::current_frame() const {
    return impl_->vga.snapshot(Vga::beam_at(impl_->now).frame);
}

Memory& Machine::memory() {
    return impl_->memory;
}
Vga& Machine::vga() {
    return impl_->vga;
}
Keyboard& Machine::keyboard() {
    return impl_->keyboard;
}
SoundCard& Machine::sound_card() {
    return impl_->cards.front();
}
SoundCard* Machine::sound_card_at(std::uint16_t port) {
    for (SoundCard& c : impl_->cards) {
        if (c.base_port() == port) {
            return &c;
        }
    }
    return nullptr;
}
Routines& Machine::routines() {
    return impl_->routines;
}

Nanoseconds Machine::tick_time(std::int64_t k) const {
    return impl_->tick_time(k);
}
std::int64_t Machine::ticks_delivered() const {
    return impl_->ticks_delivered;
}

// --- Scope
// -------------------------------------------------------------------------------------------

namespace {
Machine* active_machine = nullptr;
}

MachineScope::MachineScope(Machine& machine) : previous_(active_machine) {
    active_machine = &machine;
}
MachineScope::~MachineScope() {
    active_machine = previous_;
}

Machine& current_machine() {
    if (!active_machine) {
        throw MachineFault("a platform call was made with no machine running");
    }
    return *active_machine;
}

} // namespace pc
