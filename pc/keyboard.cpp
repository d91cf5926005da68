#include "keyboard.h"

#include "memory.h"

namespace pc {

namespace {
// BIOS data area offsets (segment 0040h): head, tail, and the 16-word ring.
constexpr std::uint32_t BDA = 0x400;
constexpr std::uint16_t HEAD = 0x1A;
constexpr std::uint16_t TAIL = 0x1C;
constexpr std::uint16_t BUFFER_START = 0x1E;
constexpr std::uint16_t BUFFER_END = 0x3E;

std::uint16_t next(std::uint16_t pointer) {
    pointer = static_cast<std::uint16_t>(pointer + 2);
    return pointer == BUFFER_END ? BUFFER_START : pointer;
}
} // namespace

Keyboard::Keyboard(Memory& memory) : memory_(memory) {}

void Keyboard::reset() {
    memory_.write16(BDA + HEAD, BUFFER_START);
    memory_.write16(BDA + TAIL, BUFFER_START);
    memory_.write16(BDA + 0x80, BUFFER_START); // buffer start and end, as AT BIOSes keep them
    memory_.write16(BDA + 0x82, BUFFER_END);
}

bool Keyboard::push(std::uint16_t keystroke) {
    const std::uint16_t tail = memory_.read16(BDA + TAIL);
    const std::uint16_t advanced = next(tail);
    if (advanced == memory_.read16(BDA + HEAD)) {
        return false; // the 16th key would make the buffer look empty
    }
    memory_.write16(BDA + tail, keystroke);
    memory_.write16(BDA + TAIL, advanced);
    return true;
}

std::optional<std::uint16_t> Keyboard::pop() {
    const std::uint16_t head = memory_.read16(BDA + HEAD);
    if (head == memory_.read16(BDA + TAIL)) {
        return std::nullopt;
    }
    const std::uint16_t key = memory_.read16(BDA + head);
    memory_.write16(BDA + HEAD, next(head));
    return key;
}

int Keyboard::count() const {
    const int head = memory_.read16(BDA + HEAD);
    const int tail = memory_.read16(BDA + TAIL);
    return ((tail - head + (BUFFER_END - BUFFER_START)) % (BUFFER_END - BUFFER_START)) / 2;
}

} // namespace pc
