// The two interval timers and the status register (read at the address port).
#pragma once

#include "ym3812/registers.h"

#include <cstdint>

namespace ym3812 {

// Timer 1 counts in steps of 4 samples (288 input clocks, 80.5 us), timer 2 in steps of 16
// samples (1,152 clocks, 322 us). Each counts up from its preset while started and overflows
// when it passes FFh: it reloads the preset and, unless masked in 04h, sets its status flag;
// bit 7 of the status (IRQ) is set while either flag is. A write of 04h with bit 7 set clears
// both flags and changes nothing else.
//
// Time is the sample boundary, as for register writes. The steps fall at boundaries that are
// multiples of 4 (timer 1) and 16 (timer 2) counted from reset; a step at boundary b is seen by
// a status read at b. A timer started at b is loaded with its preset at b and counts from the
// next step after b, so with preset FFh its flag rises between 1 and 4 samples (timer 1) after
// the start. Reading and writing must come in non-decreasing boundary order; an earlier
// boundary is taken as the latest one seen. Bits 4-0 of the status read as 0 in this model.
class Timers {
  public:
    static constexpr int TIMER1_STEP_SAMPLES = 4;
    static constexpr int TIMER2_STEP_SAMPLES = 16;
    static constexpr std::uint8_t STATUS_IRQ = 0x80;
    static constexpr std::uint8_t STATUS_TIMER1 = 0x40;
    static constexpr std::uint8_t STATUS_TIMER2 = 0x20;

    void reset();

    // A write to 02h, 03h or 04h at a boundary; other registers are ignored.
    void write(std::uint64_t boundary, std::uint8_t reg, std::uint8_t value);

    // The status byte as read at a boundary.
    std::uint8_t status(std::uint64_t boundary);

    const TimerRegisters& registers() const { return registers_; }
    int counter1() const { return counter1_; }
    int counter2() const { return counter2_; }
    bool flag1() const { return flag1_; }
    bool flag2() const { return flag2_; }
    std::uint64_t time() const { return now_; }

  private:
    void advance_to(std::uint64_t boundary);
    static bool count(int& counter, int preset, std::uint64_t steps);

    TimerRegisters registers_;
    std::uint64_t now_ = 0;
    int counter1_ = 0;
    int counter2_ = 0;
    bool flag1_ = false;
    bool flag2_ = false;
};

} // namespace ym3812
