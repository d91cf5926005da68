#include "sound_card.h"

#include "platform/opl2.h"

namespace pc {

SoundCard::SoundCard(std::optional<std::uint16_t> base_port) : base_(base_port) {}

bool SoundCard::answers(std::uint16_t port) const {
    return base_ && (port == *base_ || port == *base_ + 1);
}

void SoundCard::add_write_listener(WriteListener listener) {
    listeners_.push_back(std::move(listener));
}

// A running timer overflows every (256 - preset) steps. Flags are worked out lazily, up to
// `now`, before anything that could observe or change them: masks and presets only change at
// register writes, so between two such moments the outcome is exact.
void SoundCard::advance_timers(Nanoseconds now) {
    for (Timer* t : {&timer1_, &timer2_}) {
        if (!t->running) {
            continue;
        }
        const Nanoseconds period = (256 - t->preset) * t->step;
        const std::int64_t overflows = (now - t->started) / period;
        if (overflows <= 0) {
            continue;
        }
        const std::uint8_t mask =
            t == &timer1_ ? platform::OPL2_TIMER1_MASK : platform::OPL2_TIMER2_MASK;
        if ((control_ & mask) == 0) {
            flags_ |= t->flag;
        }
        // The counter reloads the preset register at each overflow.
        t->started += overflows * period;
        t->preset =
            registers_[t == &timer1_ ? platform::OPL2_TIMER1_PRESET : platform::OPL2_TIMER2_PRESET];
    }
}

// Register 04h: with bit 7 set the write only clears the flags (and the interrupt request);
// otherwise bits 6-5 mask the timers' flags and bits 1-0 start (1) or stop (0) them.
void SoundCard::control(std::uint8_t value, Nanoseconds now) {
    advance_timers(now);
    if (value & platform::OPL2_TIMER_RESET_FLAGS) {
        flags_ = 0;
        return;
    }
    control_ = value;
    const std::uint8_t starts[2] = {platform::OPL2_TIMER1_START, platform::OPL2_TIMER2_START};
    Timer* timers[2] = {&timer1_, &timer2_};
    const std::uint8_t presets[2] = {platform::OPL2_TIMER1_PRESET, platform::OPL2_TIMER2_PRESET};
    for (int i = 0; i < 2; ++i) {
        Timer& t = *timers[i];
        const bool start = value & starts[i];
        if (start && !t.running) {
            t.running = true;
            t.started = now;
            t.preset = registers_[presets[i]];
        } else if (!start) {
            t.running = false;
        }
    }
}

std::uint8_t SoundCard::status(Nanoseconds now) {
    if (forced_status_) {
        return *forced_status_;
    }
    advance_timers(now);
    std::uint8_t s = flags_;
    if (s) {
        s |= platform::OPL2_STATUS_IRQ;
    }
    return static_cast<std::uint8_t>(s | unused_status_bits_);
}

std::uint8_t SoundCard::read(std::uint16_t port, Nanoseconds now) {
    if (port == *base_) {
        return status(now);
    }
    return 0xFF; // the chip drives the bus only for its status port
}

void SoundCard::write(std::uint16_t port, std::uint8_t value, Nanoseconds now) {
    if (port == *base_) {
        index_ = value;
        return;
    }
    const std::uint8_t reg = index_;
    registers_[reg] = value;
    if (reg == platform::OPL2_TIMER_CONTROL) {
        control(value, now);
    }
    const ChipWrite w{now, reg, value};
    log_.push_back(w);
    for (const WriteListener& l : listeners_) {
        l(w);
    }
}

} // namespace pc
