#include "sound_card.h"

#include "chip_clock.h"
#include "platform/opl2.h"

namespace pc {

SoundCard::SoundCard(std::optional<std::uint16_t> base_port) : base_(base_port) {}

bool SoundCard::answers(std::uint16_t port) const {
    return base_ && (port == *base_ || port == *base_ + 1);
}

void SoundCard::add_write_listener(WriteListener listener) {
    listeners_.push_back(std::move(listener));
}

void SoundCard::force_status(std::optional<std::uint8_t> value) {
    if (value) {
        filter_ = [byte = *value](std::uint8_t) { return byte; };
    } else {
        filter_ = nullptr;
    }
}

std::uint8_t SoundCard::status(Nanoseconds now) {
    const std::uint8_t chip = timers_.status(boundary_.at(now));
    return filter_ ? filter_(chip) : chip;
}

void SoundCard::write(std::uint16_t port, std::uint8_t value, Nanoseconds now) {
    if (port == *base_) {
        index_ = value;
        return;
    }
    const std::uint8_t reg = index_;
    registers_[reg] = value;
    // Only the timer registers 02h-04h reach the timers; the sound registers are the
    // synthesis's, through the listeners.
    if (reg >= platform::OPL2_TIMER1_PRESET && reg <= platform::OPL2_TIMER_CONTROL) {
        timers_.write(boundary_.at(now), reg, value);
    }
    const ChipWrite w{now, reg, value};
    for (const WriteListener& l : listeners_) {
        l(w);
    }
}

} // namespace pc
