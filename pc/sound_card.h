// The FM sound card as the program's ports see it: the chip's address/status port and data
// port at a base address, and its register file. The chip's timers and status byte are the
// chip library's (ym3812::Timers), reached at the sample boundary of each access's virtual
// time (chip_clock.h). Every register write is passed on, with its virtual time, to listeners
// (the synthesis, a VGM or trace recorder); the card itself keeps no log of them.
#pragma once

#include "chip_clock.h"
#include "clock.h"
#include "ym3812/timers.h"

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
    explicit SoundCard(std::optional<std::uint16_t> base_port);

    std::optional<std::uint16_t> base_port() const { return base_; }
    bool answers(std::uint16_t port) const; // the card decodes this port

    // The chip drives the bus only for its status port (inline: the player's pauses read the
    // data port most).
    std::uint8_t read(std::uint16_t port, Nanoseconds now) {
        return port == *base_ ? status(now) : 0xFF;
    }
    void write(std::uint16_t port, std::uint8_t value, Nanoseconds now);

    // The value last written to each register (00h at power-on).
    std::uint8_t reg(std::uint8_t index) const { return registers_[index]; }
    // The status byte as the address port reads it at time `now`.
    std::uint8_t status(Nanoseconds now);

    // A device that only looks like the chip: every status read passes the chip's byte
    // through this function (one that sets bits the chip leaves clear, say). None: the chip.
    using StatusFilter = std::function<std::uint8_t(std::uint8_t)>;
    void filter_status(StatusFilter filter) { filter_ = std::move(filter); }
    // Makes every status read return this byte (a device that answers one value), or, with
    // none, the chip's status again.
    void force_status(std::optional<std::uint8_t> value);

    using WriteListener = std::function<void(const ChipWrite&)>;
    void add_write_listener(WriteListener listener);

  private:
    std::optional<std::uint16_t> base_;
    std::uint8_t index_ = 0;
    std::array<std::uint8_t, 256> registers_{};
    ym3812::Timers timers_;
    ChipBoundaryClock boundary_;
    StatusFilter filter_;
    std::vector<WriteListener> listeners_;
};

} // namespace pc
