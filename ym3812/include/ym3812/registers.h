// The register file: raw register bytes as written, with accessors named after the bit fields.
#pragma once

#include "ym3812/layout.h"

#include <array>
#include <cstdint>

namespace ym3812 {

// 20h, 40h, 60h, 80h and E0h plus the slot's offset.
struct OperatorRegisters {
    std::uint8_t r20 = 0; // AM VIB EGT KSR MULT
    std::uint8_t r40 = 0; // KSL TL
    std::uint8_t r60 = 0; // AR DR
    std::uint8_t r80 = 0; // SL RR
    std::uint8_t rE0 = 0; // WS (stored only while WSE is set)

    constexpr bool am() const { return (r20 >> 7) & 1; }
    constexpr bool vib() const { return (r20 >> 6) & 1; }
    constexpr bool egt() const { return (r20 >> 5) & 1; }
    constexpr bool ksr() const { return (r20 >> 4) & 1; }
    constexpr int mult() const { return r20 & 0x0F; }
    constexpr int ksl() const { return r40 >> 6; }
    constexpr int tl() const { return r40 & 0x3F; }
    constexpr int ar() const { return r60 >> 4; }
    constexpr int dr() const { return r60 & 0x0F; }
    constexpr int sl() const { return r80 >> 4; }
    constexpr int rr() const { return r80 & 0x0F; }
    constexpr int ws() const { return rE0 & 0x03; }
};

// A0h, B0h and C0h plus the channel number.
struct ChannelRegisters {
    std::uint8_t rA0 = 0; // f-number bits 7-0
    std::uint8_t rB0 = 0; // KEY BLOCK f-number bits 9-8
    std::uint8_t rC0 = 0; // FB CON

    constexpr int fnum() const { return ((rB0 & 0x03) << 8) | rA0; }
    constexpr int block() const { return (rB0 >> 2) & 0x07; }
    constexpr bool key() const { return (rB0 >> 5) & 1; }
    constexpr int feedback() const { return (rC0 >> 1) & 0x07; }
    constexpr bool connection() const { return rC0 & 1; }
};

// 01h, 08h and BDh: the fields that are shared by all channels.
struct GlobalRegisters {
    std::uint8_t r01 = 0; // bit 5 WSE; the other bits are test bits, not modelled
    std::uint8_t r08 = 0; // bit 7 CSM (not modelled), bit 6 NTS
    std::uint8_t rBD = 0; // DAM DVB RHY and the percussion keys (rhythm not modelled)

    constexpr bool wse() const { return (r01 >> 5) & 1; }
    constexpr bool csm() const { return (r08 >> 7) & 1; }
    constexpr bool nts() const { return (r08 >> 6) & 1; }
    constexpr bool dam() const { return (rBD >> 7) & 1; }
    constexpr bool dvb() const { return (rBD >> 6) & 1; }
    constexpr bool rhythm() const { return (rBD >> 5) & 1; }
};

// 02h, 03h and 04h.
struct TimerRegisters {
    std::uint8_t r02 = 0; // timer 1 preset
    std::uint8_t r03 = 0; // timer 2 preset
    std::uint8_t r04 = 0; // MASK1 MASK2 - - - - ST2 ST1 (bit 7 IRQ reset is an action, not stored)

    constexpr int timer1_preset() const { return r02; }
    constexpr int timer2_preset() const { return r03; }
    constexpr bool mask1() const { return (r04 >> 6) & 1; }
    constexpr bool mask2() const { return (r04 >> 5) & 1; }
    constexpr bool start2() const { return (r04 >> 1) & 1; }
    constexpr bool start1() const { return r04 & 1; }
};

struct RegisterFile {
    GlobalRegisters global;
    std::array<OperatorRegisters, SLOT_COUNT> op{};
    std::array<ChannelRegisters, CHANNEL_COUNT> ch{};
};

} // namespace ym3812
