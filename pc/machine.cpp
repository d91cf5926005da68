#include "machine.h"

#include "keyboard.h"
#include "memory.h"
#include "routines.h"
#include "sound_card.h"
#include "vga.h"

#include <cstdio>
#include <deque>

namespace pc {

namespace {

// DOS's terminate service unwinds the program's native stack back to run_program.
struct ProgramExit {
    int code;
};

std::string hex_address(platform::FarAddress a) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", a.segment, a.offset);
    return text;
}

// BIOS data area (segment 0040h).
constexpr std::uint32_t BDA = 0x400;
constexpr std::uint16_t BDA_SHIFT_FLAGS = 0x17;
constexpr std::uint16_t BDA_VIDEO_MODE = 0x49;
constexpr std::uint16_t BDA_COLUMNS = 0x4A;
constexpr std::uint16_t BDA_PAGE_SIZE = 0x4C;
constexpr std::uint16_t BDA_CURSOR_POSITIONS = 0x50; // 8 pages: column, row
constexpr std::uint16_t BDA_CURSOR_SHAPE = 0x60;
constexpr std::uint16_t BDA_ACTIVE_PAGE = 0x62;
constexpr std::uint16_t BDA_CRTC_PORT = 0x63;
constexpr std::uint16_t BDA_TICK_COUNT = 0x6C;
constexpr std::uint16_t BDA_ROWS_MINUS_ONE = 0x84;
constexpr std::uint16_t BDA_CHARACTER_HEIGHT = 0x85;
constexpr std::uint16_t BIOS_DATA_SEGMENT = 0x0040;

} // namespace

struct Machine::Impl {
    explicit Impl(MachineConfig c) : config(std::move(c)), vga(memory), keyboard(memory) {
        cards.emplace_back(config.card_port);
        for (std::uint16_t port : config.extra_card_ports) {
            cards.emplace_back(port);
        }
    }

    MachineConfig config;
    Nanoseconds now = 0;
    bool interrupt_flag = false;
    std::uint16_t ds = PROGRAM_SEGMENT;
    int interrupt_depth = 0;

    Memory memory;
    Vga vga;
    Keyboard keyboard;
    std::deque<SoundCard> cards; // stable addresses
    Routines routines;

    std::vector<PortWriteListener> port_listeners;
    std::vector<PortReadListener> port_read_listeners;
    FrameListener frame_listener;
    std::int64_t next_frame = 0; // the frame whose completion is reported next
    struct KeyEvent {
        Nanoseconds time;
        std::optional<Keystroke> keystroke; // or else a shift key goes down or up
        ShiftKey shift_key = ShiftKey::right_shift;
        bool down = true;
    };
    std::deque<KeyEvent> key_script;

    void shift_key(ShiftKey key, bool down) {
        const auto bit = static_cast<std::uint8_t>(key);
        const std::uint8_t flags = memory.read8(BDA + BDA_SHIFT_FLAGS);
        memory.write8(BDA + BDA_SHIFT_FLAGS,
                      static_cast<std::uint8_t>(down ? flags | bit : flags & ~bit));
    }

    void key_event(const KeyEvent& e) {
        if (e.keystroke) {
            keyboard.push(*e.keystroke);
        } else {
            shift_key(e.shift_key, e.down);
        }
    }
    std::int64_t next_tick = 1;
    bool tick_pending = false;
    std::int64_t ticks_delivered = 0;
    bool waiting_for_key = false;
    std::vector<std::uint8_t> printed;
    std::uint32_t program_data_end = 0x0100;

    Nanoseconds tick_time(std::int64_t k) const { return event_time(k, PIT_DIVISOR, PIT_HZ); }
    Nanoseconds frame_done(std::int64_t frame) const {
        return Vga::line_start(frame, Vga::DISPLAYED_LINES);
    }

    // Moves the clock to `target`, handling every event on the way in time order: scripted
    // keys arrive, frames are reported, timer ticks fall due (the PIC holds one request; a
    // tick that falls due while one is still pending is lost).
    void advance_to(Nanoseconds target) {
        for (;;) {
            // The earliest event due by `target`; on a tie a key comes first, then a frame.
            Nanoseconds next = target;
            int kind = 0; // 0: none, 1: key, 2: frame, 3: tick
            const auto consider = [&](Nanoseconds t, int k) {
                if (t <= target && (kind == 0 || t < next)) {
                    next = t;
                    kind = k;
                }
            };
            if (!key_script.empty()) {
                consider(key_script.front().time, 1);
            }
            if (frame_listener) {
                consider(frame_done(next_frame), 2);
            }
            consider(tick_time(next_tick), 3);
            if (kind == 0) {
                break;
            }
            now = std::max(now, next);
            if (kind == 1) {
                key_event(key_script.front());
                key_script.pop_front();
            } else if (kind == 2) {
                const std::int64_t frame = next_frame++;
                FrameSnapshot snapshot = vga.snapshot(frame);
                vga.forget_before(frame);
                frame_listener(snapshot);
            } else {
                tick_pending = true;
                ++next_tick;
            }
        }
        now = std::max(now, target);
    }

    // A halted processor: the clock jumps to the next thing that can happen (a tick falling
    // due, a scripted key, the end of a frame).
    void sleep_to_next_event() {
        Nanoseconds next = tick_time(next_tick);
        if (!key_script.empty()) {
            next = std::min(next, key_script.front().time);
        }
        if (frame_listener) {
            next = std::min(next, frame_done(next_frame));
        }
        advance_to(std::max(next, now));
    }

    void map_program_block(std::uint8_t* host, std::size_t size, bool writable);

    void advance(Nanoseconds dt) { advance_to(now + dt); }

    SoundCard* card_for(std::uint16_t port) {
        for (SoundCard& c : cards) {
            if (c.answers(port)) {
                return &c;
            }
        }
        return nullptr;
    }

    void set_cursor(int row, int column) {
        memory.write8(BDA + BDA_CURSOR_POSITIONS, static_cast<std::uint8_t>(column));
        memory.write8(BDA + BDA_CURSOR_POSITIONS + 1, static_cast<std::uint8_t>(row));
        vga.set_cursor_position(row, column);
    }

    // The BIOS teletype: CR, LF, BS and BEL act; every other byte is drawn as its glyph, the
    // cell keeping its attribute. Past the bottom row the screen scrolls up.
    void teletype(std::uint8_t c) {
        int column = memory.read8(BDA + BDA_CURSOR_POSITIONS);
        int row = memory.read8(BDA + BDA_CURSOR_POSITIONS + 1);
        switch (c) {
        case 0x0D:
            column = 0;
            break;
        case 0x0A:
            ++row;
            break;
        case 0x08:
            column = column > 0 ? column - 1 : 0;
            break;
        case 0x07:
            break;
        default:
            memory.write8(Vga::TEXT_MEMORY + (row * 80 + column) * 2, c);
            if (++column == 80) {
                column = 0;
                ++row;
            }
            break;
        }
        if (row == 25) {
            scroll_up();
            row = 24;
        }
        set_cursor(row, column);
    }

    void scroll_up() {
        const std::uint8_t attribute = memory.read8(Vga::TEXT_MEMORY + (24 * 80 + 79) * 2 + 1);
        for (std::uint32_t i = 0; i < 24 * 160; ++i) {
            memory.write8(Vga::TEXT_MEMORY + i, memory.read8(Vga::TEXT_MEMORY + 160 + i));
        }
        for (std::uint32_t i = 0; i < 160; i += 2) {
            memory.write8(Vga::TEXT_MEMORY + 24 * 160 + i, ' ');
            memory.write8(Vga::TEXT_MEMORY + 24 * 160 + i + 1, attribute);
        }
    }

    void power_on() {
        // Every interrupt vector points at the BIOS's bare interrupt return until set.
        routines.install(
            BIOS_DUMMY_IRET, [] {}, "BIOS dummy interrupt return");
        for (std::uint32_t n = 0; n < 256; ++n) {
            memory.write16(n * 4, BIOS_DUMMY_IRET.offset);
            memory.write16(n * 4 + 2, BIOS_DUMMY_IRET.segment);
        }
        keyboard.reset();
        set_video_mode(3);
    }

    void set_video_mode(std::uint8_t mode) {
        vga.set_mode(mode, now);
        memory.write8(BDA + BDA_VIDEO_MODE, mode);
        memory.write16(BDA + BDA_COLUMNS, mode == 4 ? 40 : 80);
        memory.write16(BDA + BDA_PAGE_SIZE, mode == 4 ? 0x4000 : 0x1000);
        for (int i = 0; i < 16; ++i) {
            memory.write8(BDA + BDA_CURSOR_POSITIONS + i, 0);
        }
        memory.write16(BDA + BDA_CURSOR_SHAPE, 0x0607);
        memory.write8(BDA + BDA_ACTIVE_PAGE, 0);
        memory.write16(BDA + BDA_CRTC_PORT, 0x3D4);
        memory.write8(BDA + BDA_ROWS_MINUS_ONE, 24);
        memory.write8(BDA + BDA_CHARACTER_HEIGHT, mode == 4 ? 8 : 16);
        set_cursor(0, 0);
    }
};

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
