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
// the chip's frame and are already used by step b - 1 (layout.h names each split):
//   * f-number, block and key-on (A0h-A8h, B0h-B8h): step b - 1 for every operator except the
//     modulators of channels 0-2, which see them at step b (reads_frequency_early);
//   * connection (C0h bit 0): step b - 1 for channels 3-8, step b for channels 0-2
//     (reads_connection_early);
//   * feedback (C0h bits 3-1): step b - 1 for channels 6-8, step b for channels 0-5
//     (reads_feedback_early).
// The tremolo depth (DAM) and everything else is seen at step b. The carriers of channels 6-8
// reach the output one sample after they are computed (carrier_output_delayed). So the model
// needs one sample of look-ahead, and the API is a queue of timestamped writes:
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
#include <memory>
#include <span>
#include <vector>

namespace ym3812 {

namespace engine { // the engine's own state and the block buffers (src/engine.h)
struct State;
struct ChannelPlan;
} // namespace engine

struct RegisterWrite {
    std::uint64_t boundary = 0;
    std::uint8_t reg = 0;
    std::uint8_t value = 0;
};

class Chip {
  public:
    Chip();
    ~Chip();
    Chip(Chip&&) noexcept;
    Chip& operator=(Chip&&) noexcept;

    // Back to the reset state: registers 0, every operator silent in release, sample 0 next,
    // queue empty, timers stopped.
    void reset();

    // Queues a register write at a sample boundary (02h-04h go to the timers immediately).
    void write(std::uint64_t boundary, std::uint8_t reg, std::uint8_t value);
    void write(const RegisterWrite& w) { write(w.boundary, w.reg, w.value); }

    // Produces the next out.size() samples (see the contract above).
    void generate(std::span<std::int16_t> out);
    // generate() computes up to this many samples at a time, and each block has a set-up cost
    // of its own: a caller that can wait saves work by asking for whole blocks.
    static constexpr std::size_t BLOCK_SAMPLES = 512;

    // How generate() computes the samples; both paths give the same ones. The block path (the
    // default) runs each pipeline stage over many steps at a time and leaves out the work that
    // silent operators do not need. The plain path computes one step of the whole chip at a
    // time: the readable definition, which the tests hold the block path to.
    enum class Path : std::uint8_t { blocks, plain };
    void set_path(Path path) { path_ = path; }
    Path path() const { return path_; }

    // The status byte at a boundary (timers.h): bit 7 IRQ, bit 6 timer 1, bit 5 timer 2, bits
    // 4-0 as the YM3812 drives them (06h).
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

    int envelope_level(int slot) const;
    EnvelopeState envelope_state(int slot) const;
    std::uint32_t phase_accumulator(int slot) const;

  private:
    // The register side (chip.cpp): applying the two parts of a write, and the values each
    // operator and channel decodes from the registers it sees.
    void apply_late(const RegisterWrite& w);
    void apply_early(const RegisterWrite& w);
    void apply_due_writes();
    void decode_attenuation(int slot, const ChannelRegisters& f);
    void decode_rates(int slot, const ChannelRegisters& f);
    void decode_increments(int slot, const ChannelRegisters& f);
    void refresh_operator(int slot);
    void refresh_frequency(int slot, const ChannelRegisters& f, bool fnum_low,
                           std::uint8_t changed);
    void refresh_all_operators();
    void refresh_channel(int channel);
    const ChannelRegisters& frequency_view(int slot) const;

    // Driving the pipeline (generate.cpp).
    std::size_t block_length(std::size_t limit) const;
    void run_block(std::int16_t* out, std::size_t length);
    bool run_channel(int channel, std::size_t length, std::size_t late_end,
                     engine::ChannelPlan& whole);

    RegisterFile registers_;
    std::array<ChannelRegisters, CHANNEL_COUNT> early_channels_{};
    Timers timers_;
    std::unique_ptr<engine::State> state_;
    Path path_ = Path::blocks;

    std::uint64_t position_ = 0;
    std::vector<RegisterWrite> queue_;
    std::size_t late_ = 0;  // next write not yet applied to the fields read at its boundary
    std::size_t early_ = 0; // next write not yet applied to the fields read one step earlier
    std::uint64_t last_boundary_ = 0;
};

} // namespace ym3812
