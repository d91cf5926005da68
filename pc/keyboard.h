// The BIOS keyboard buffer: 16 words at 0040:001Eh with head and tail pointers at 0040:001Ah
// and 0040:001Ch. A key is refused when advancing the tail would meet the head, so at most
// 15 keystrokes wait.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

class Memory;

class Keyboard {
  public:
    static constexpr int CAPACITY = 15;
    explicit Keyboard(Memory& memory);

    void reset(); // empty buffer, pointers at 001Eh, as after the BIOS start-up
    bool push(std::uint16_t keystroke); // false: buffer full, key dropped
    std::optional<std::uint16_t> pop();
    int count() const;

  private:
    Memory& memory_;
};

} // namespace pc
