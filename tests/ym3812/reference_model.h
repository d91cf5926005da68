// A plain step-by-step model of the chip for the tests: every step reads the registers afresh
// and runs the pipeline functions of the library's headers in the chip's order, with no cached
// values, no blocks and no shortcuts for silent operators. The optimised engine must give the
// same samples on any register stream.
#pragma once

#include "ym3812/chip.h"
#include "ym3812/registers.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ym3812::test {

class ReferenceModel {
  public:
    // Writes must come in non-decreasing boundary order.
    void write(std::uint64_t boundary, std::uint8_t reg, std::uint8_t value);
    std::vector<std::int16_t> render(std::uint64_t count);

  private:
    struct Op {
        std::uint32_t phase = 0;
        int level = 511;
        EnvelopeState state = EnvelopeState::release;
        int out1 = 0;
        int out2 = 0;
    };
    struct Result {
        int out = 0;
        bool off = false;
    };

    void apply(const RegisterWrite& w, bool early);
    Result operator_step(int slot, int modulation, std::uint64_t step);
    std::int16_t step(std::uint64_t n);

    RegisterFile late_;
    std::array<ChannelRegisters, CHANNEL_COUNT> early_{};
    std::array<Op, SLOT_COUNT> ops_{};
    std::array<int, CHANNEL_COUNT> delayed_{};
    std::vector<RegisterWrite> writes_;
    std::size_t late_next_ = 0;
    std::size_t early_next_ = 0;
    std::uint64_t position_ = 0;
};

} // namespace ym3812::test
