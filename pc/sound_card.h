// The FM sound card as the program's ports see it: the chip's address/status port and data
// port at a base address, its register file, timers 1 and 2 and the status byte, modelled
// in virtual time. Every register write is passed on, with its virtual time, to listeners
// (the synthesis, a VGM or trace recorder).
#pragma once

#include "clock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pc {

struct ChipWrite {
    Nanoseconds time; // when the value reached the data port
    std::uint8_t reg;
    std::uint8_t value;
};

class SoundCard {
  public:
    // Timer 1 counts up in 80 us steps, timer 2 in 320 us steps; each sets its status flag
    // when it passes FFh (unless masked) and reloads its preset.
    static constexpr Nanoseconds TIMER1_STEP = 80 * NS_PER_US;
    static constexpr Nanoseconds TIMER2_STEP = 320 * NS_PER_US;

    explicit SoundCard(std::optional<std::uint16_t> base_port);

    std::optional<std::uint16_t> base_port() const { return base_; }
    bool answers(std::uint16_t port) const; // the card decodes this port

    std::uint8_t read(std::uint16_t port, Nanoseconds now);
    void write(std::uint16_t port, std::uint8_t value, Nanoseconds now);

    // The value last written to each register (00h at power-on).
    std::uint8_t reg(std::uint8_t index) const { return registers_[index]; }
    std::uint8_t status(Nanoseconds now);
    // Bits 4-0 of the status byte carry no flag; a YM3812 reads them as 06h.
    void set_unused_status_bits(std::uint8_t bits) { unused_status_bits_ = bits & 0x1F; }
    // Makes every status read return this byte (a device that only looks like the chip).
    void force_status(std::optional<std::uint8_t> value) { forced_status_ = value; }
    const std::vector<ChipWrite>& writes() const { return log_; }

    using WriteListener = std::function<void(const ChipWrite&)>;
    void add_write_listener(WriteListener listener);

  private:
    struct Timer {
        Nanoseconds step;
        std::uint8_t flag;
        bool running = false;
        Nanoseconds started = 0;
        std::uint8_t preset = 0;
    };
    void advance_timers(Nanoseconds now);
    void control(std::uint8_t value, Nanoseconds now);

    std::optional<std::uint16_t> base_;
    std::uint8_t index_ = 0;
    std::array<std::uint8_t, 256> registers_{};
    std::uint8_t flags_ = 0;   // timer flags set so far (bits 6 and 5)
    std::uint8_t control_ = 0; // register 04h as last written without its reset bit
    std::uint8_t unused_status_bits_ = 0x06;
    std::optional<std::uint8_t> forced_status_;
    Timer timer1_{TIMER1_STEP, 0x40};
    Timer timer2_{TIMER2_STEP, 0x20};
    std::vector<ChipWrite> log_;
    std::vector<WriteListener> listeners_;
};

} // namespace pc
