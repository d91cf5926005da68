// ym3812 — a sample-exact model of the YM3812 (OPL2) FM synthesis chip.
//
// What it models: the nine melodic two-operator channels as the chip computes them, one output
// sample per 72 input clocks (3,579,545 / 72 = 49,715.9 Hz): the phase generator with its
// frequency multiples and vibrato; the log-sine and exponent ROMs; waveforms 0-3 and the
// waveform-select enable of register 01h (waveform writes are kept only while it is set, and
// clearing it leaves the stored waveforms in place); the envelope generator with its rate
// counter, key-scale rate and key-scale level; tremolo; modulator feedback; FM and additive
// connection; the per-operator timing of the chip's 18-slot frame (below); operators whose
// envelope is off left out of the sum; the 16-bit clip and the 13-bit floating-point word sent to
// the DAC. Also the two timers and the status register (see timers.h).
//
// What it leaves out: rhythm mode (BDh bit 5 and the percussion keys BDh bits 4-0 are stored but
// have no effect; all nine channels stay melodic), composite-sine mode (08h bit 7 is stored but
// has no effect), the test bits of 01h, and everything analogue after the DAC word (the YM3014's
// voltage, filtering). The timers raise status flags only; nothing is driven from them.
//
// Samples: sample n is the value of the DAC word for output step n, as a signed 16-bit number:
// the clipped channel sum with its lowest E - 1 bits cleared (E the word's exponent).
//
// Timing. A register write sits at a sample boundary: boundary b is the point just before sample
// b is produced. Most fields written at b are first used by step b. A few are read earlier in
// the chip's frame and are already used by step b - 1:
//   * f-number, block and key-on (A0h-A8h, B0h-B8h): step b - 1 for every operator except the
//     modulators of channels 0-2, which see them at step b;
//   * connection (C0h bit 0): step b - 1 for channels 3-8, step b for channels 0-2;
//   * feedback (C0h bits 3-1): step b - 1 for channels 6-8, step b for channels 0-5.
// The tremolo depth (DAM) and everything else is seen at step b. The carriers of channels 6-8
// reach the output one sample after they are computed. So the model needs one sample of
// look-ahead, and the API is a queue of timestamped writes:
//
//   Chip chip;
//   chip.write(boundary, reg, value);   // any number, boundaries non-decreasing
//   chip.generate(samples);             // the next samples.size() samples
//
// Contract of generate(): when it produces samples first .. first + N - 1, every write with
// boundary <= first + N must already be queued (one sample of look-ahead). A write that arrives
// later than that (boundary <= position() when queued) is applied as soon as possible, that is
// before the next step, with its early fields one step late. A boundary smaller than the last
// queued one is taken as the last one, so the queue stays in order. Writes sharing a boundary are
// applied in the order they were queued. Writes to 02h-04h go to the timers at once (they do not
// wait for generate()), so the status can be read at any boundary without producing samples.
//
// vector.h has the reference vectors' timeline (one write every two samples at most) as a
// helper on top of this queue.
#pragma once

#include "ym3812/envelope.h"
#include "ym3812/layout.h"
#include "ym3812/registers.h"
#include "ym3812/timers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ym3812 {

struct RegisterWrite {
    std::uint64_t boundary = 0;
    std::uint8_t reg = 0;
    std::uint8_t value = 0;
};

class Chip {
  public:
    Chip();

    // Back to the reset state: registers 0, every operator silent in release, sample 0 next,
    // queue empty, timers stopped.
    void reset();

    // Queues a register write at a sample boundary (02h-04h go to the timers immediately).
    void write(std::uint64_t boundary, std::uint8_t reg, std::uint8_t value);
    void write(const RegisterWrite& w) { write(w.boundary, w.reg, w.value); }

    // Produces the next out.size() samples (see the contract above).
    void generate(std::span<std::int16_t> out);

    // The status byte at a boundary: bit 7 IRQ, bit 6 timer 1, bit 5 timer 2.
    std::uint8_t read_status(std::uint64_t boundary) { return timers_.status(boundary); }

    // Index of the next sample generate() produces.
    std::uint64_t position() const { return position_; }
    std::size_t queued_writes() const { return queue_.size() - late_; }

    // Registers as seen by the last step produced (the late view of the channel registers).
    const RegisterFile& registers() const { return registers_; }
    // The channel registers one sample ahead, as the early-reading operators see them.
    const ChannelRegisters& early_channel_registers(int channel) const {
        return early_channels_[channel];
    }
    const Timers& timers() const { return timers_; }

    int envelope_level(int slot) const { return ops_[slot].level; }
    EnvelopeState envelope_state(int slot) const { return ops_[slot].state; }
    std::uint32_t phase_accumulator(int slot) const { return ops_[slot].phase; }

  private:
    // One operator: its running state, then values derived from the registers it sees, kept up
    // to date by refresh_operator() so that a step does no register decoding.
    struct Operator {
        std::uint32_t phase = 0; // 19-bit accumulator
        std::int32_t level = LEVEL_SILENT;
        EnvelopeState state = EnvelopeState::release;
        bool key = false;
        bool instant_attack = false;
        std::uint8_t sustain_target = 0;
        std::int32_t out1 = 0;              // last output (modulators: feedback history)
        std::int32_t out2 = 0;              // the one before
        std::int32_t base_attenuation = 0;  // 4 x TL + key-scale level
        std::int32_t am_mask = 0;           // -1 with AM, else 0
        std::array<std::uint8_t, 4> rate{}; // rate code per envelope state
        const std::uint16_t* wave = nullptr;
        std::array<std::uint32_t, 8> increment{}; // per vibrato position
    };

    struct Channel {
        int feedback_shift = 0; // 9 - FB, or 0 for no feedback
        bool additive = false;
        std::int32_t delayed_carrier = 0; // channels 6-8: carrier output of the previous step
    };

    // A run of steps without writes. Each pipeline stage runs over the whole block, for all
    // operators, before the next: the shared counters, the envelopes, the phases, the modulator
    // outputs, the carrier outputs, the channel sum, the DAC words. Key events can only fall on
    // a block's first step, since the key bits change only at writes.
    static constexpr std::size_t BLOCK_STEPS = 512;
    static_assert(BLOCK_STEPS <= 1024, "a block must hold at most one vibrato change");
    struct ChannelPlan {
        std::size_t carrier_on = 0;   // steps 0..carrier_on-1 have the carrier not off
        std::size_t modulator_on = 0; // the same for the modulator
        bool carrier_restart = false; // first step is a key-on step
        bool modulator_restart = false;
        bool modulator_silent = false;   // off for the whole block
        bool modulator_outputs = false;  // the modulator's outputs are computed
        std::size_t modulator_first = 0; // from this step (only the last two when only the
                                         // feedback history needs them)
    };
    struct Block {
        std::size_t length = 0;
        std::size_t vibrato_split = 0;  // first step whose vibrato position differs from step 0
        bool envelope_counters = false; // clock and tremolo filled in (only when an envelope runs)
        std::array<std::uint8_t, BLOCK_STEPS> clock{};   // envelope clock code
        std::array<std::int16_t, BLOCK_STEPS> tremolo{}; // attenuation for operators with AM
        std::array<std::uint8_t, BLOCK_STEPS> vibrato{}; // vibrato position 0-7
        std::array<std::int32_t, BLOCK_STEPS> sum{};     // accumulator per step
        std::array<ChannelPlan, CHANNEL_COUNT> plan{};
        // Per operator: total attenuation, phase used and output of each step.
        std::array<std::array<std::int16_t, BLOCK_STEPS>, SLOT_COUNT> attenuation{};
        std::array<std::array<std::uint16_t, BLOCK_STEPS>, SLOT_COUNT> phase{};
        std::array<std::array<std::int16_t, BLOCK_STEPS>, SLOT_COUNT> output{};
    };

    void apply_late(const RegisterWrite& w);
    void apply_early(const RegisterWrite& w);
    void apply_due_writes();
    void refresh_operator(int slot);
    void refresh_all_operators();
    void refresh_channel(int channel);
    const ChannelRegisters& frequency_view(int slot) const;

    void run(std::int16_t* out, std::size_t count);
    std::int16_t single_step();
    int single_operator_step(Operator& op, int modulation, int clock, int tremolo, int vibrato,
                             bool& off) const;
    void prepare_block(std::size_t length);
    void prepare_envelope_counters();
    static bool stays_off(const Operator& op);
    static void settle_off(Operator& op);
    static bool wave_has_negative_half(const Operator& op);
    static void envelope_step(Operator& op, int clock, bool& off, bool& restart);
    std::size_t envelope_block(Operator& op, std::int16_t* attenuation, bool& restart);
    void fill_attenuation(const Operator& op, int level, std::int16_t* attenuation,
                          std::size_t from, std::size_t to) const;
    void envelope_stage(int channel);
    void phase_block(Operator& op, bool restart, std::uint16_t* used) const;
    void phase_tail(Operator& op, bool restart, std::uint16_t* used, std::size_t first) const;
    void advance_phase(Operator& op) const;
    void phase_stage(int channel);
    void modulator_stage();
    void carrier_stage(int channel);
    void sum_stage(int channel);

    RegisterFile registers_;
    std::array<ChannelRegisters, CHANNEL_COUNT> early_channels_{};
    std::array<Operator, SLOT_COUNT> ops_{};
    std::array<Channel, CHANNEL_COUNT> channels_{};
    Timers timers_;
    Block block_;

    std::uint64_t position_ = 0;
    std::vector<RegisterWrite> queue_;
    std::size_t late_ = 0;  // next write not yet applied to the fields read at its boundary
    std::size_t early_ = 0; // next write not yet applied to the fields read one step earlier
    std::uint64_t last_boundary_ = 0;
};

} // namespace ym3812
