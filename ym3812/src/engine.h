// The engine's own state, private to the library: what each operator and channel keeps from one
// step to the next, the values decoded from the registers (so that a step does no register
// decoding), and the buffers a block of steps is computed in.
//
// A block is a run of up to BLOCK_STEPS steps in which the fields of the whole chip's registers
// that operators read (WSE, NTS, DAM, DVB) stay the same. Each pipeline stage runs over a span of
// the block for an operator or a channel before the next stage starts, so that tight loops do the
// work. Within a span a channel's waveforms, feedback and connection are fixed; its other
// registers (key bits, f-number, block, levels, rates, multiple) may change between the parts of
// a span, which the envelope runs through in order (a key change begins a new key segment) and
// the phase generator takes as a list of increments and restarts. So most channels have one
// span, the whole block, even with many writes (generate.cpp).
//
// The stages, in the chip's pipeline order, one file each: counters.cpp (envelope clock,
// tremolo, vibrato), envelope.cpp, phase.cpp, channel_output.cpp (both operators and the sum in
// one pass) or operator_output.cpp and channel_sum.cpp (the same stage by stage), and the DAC in
// channel_sum.cpp; quiet_channel.cpp puts a channel that stays off through a block in closed
// form. plain_step.cpp is the same pipeline one step at a time: the readable definition, and
// the path for runs too short for a block.
#pragma once

#include "ym3812/chip.h"
#include "ym3812/envelope.h"
#include "ym3812/layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace ym3812::engine {

// What the envelope generator reads of an operator's registers, decoded: the key bit, the rate
// code of each state with key scaling applied, the sustain level, and the attenuation the
// envelope level is added to.
struct EnvelopeParams {
    std::array<std::uint8_t, 4> rate{}; // rate code per envelope state
    std::uint8_t sustain_target = 0;
    bool key = false;
    bool instant_attack = false;       // attack rate with Rh 15: level 0 at key-on
    std::uint8_t am_mask = 0;          // FFh with AM, else 0 (for the tremolo's low byte)
    std::int16_t base_attenuation = 0; // 4 x TL + key-scale level

    // Compared as bytes: the fields leave no padding.
    bool operator==(const EnvelopeParams& o) const {
        return std::memcmp(this, &o, sizeof *this) == 0;
    }
};
static_assert(std::has_unique_object_representations_v<EnvelopeParams>);

// One operator: its running state, then the values decoded from the registers it sees, kept up
// to date by Chip::refresh_operator().
struct Operator {
    std::uint32_t phase = 0; // 19-bit accumulator
    std::int32_t level = LEVEL_SILENT;
    EnvelopeState state = EnvelopeState::release;
    std::int32_t out1 = 0; // last output (modulators: feedback history)
    std::int32_t out2 = 0; // the one before
    EnvelopeParams env;
    const std::uint16_t* wave = nullptr;
    std::array<std::uint32_t, 8> increment{}; // per vibrato position
    // The envelope's last answer of next_slow_step(): for rate code slow_rate, no step moves
    // the level before step slow_next (envelope.cpp).
    int slow_rate = -1;
    std::uint64_t slow_next = 0;
};

struct Channel {
    int feedback_shift = 0; // 9 - FB, or 0 for no feedback
    bool additive = false;
    std::int32_t delayed_carrier = 0; // channels 6-8: carrier output of the previous step
};

inline constexpr std::size_t BLOCK_STEPS = Chip::BLOCK_SAMPLES;
// Runs of attenuations or phases are written this many steps at a time, and so may write up to
// FILL_OVERRUN - 1 entries past a block's end (envelope.cpp, phase.cpp).
inline constexpr std::size_t FILL_OVERRUN = 16;
static_assert(BLOCK_STEPS <= 1024, "a block must hold at most one vibrato change");

// Steps from .. to - 1 of the block (indices into the block's buffers).
struct Span {
    std::size_t from = 0;
    std::size_t to = 0;
    std::size_t length() const { return to - from; }
};

// The counters all operators share, per step of the block (counters.cpp).
struct Counters {
    std::uint64_t first_step = 0; // number of the block's first step since reset
    std::size_t length = 0;
    std::size_t vibrato_split = 0; // first step whose vibrato position differs from step 0
    bool dam = false;              // tremolo depth (BDh bit 7), fixed for the block
    bool envelope_ready = false;   // clock and tremolo filled in (only once an envelope runs)
    std::array<std::uint8_t, BLOCK_STEPS> clock{};                  // envelope clock code
    std::array<std::int16_t, BLOCK_STEPS + FILL_OVERRUN> tremolo{}; // for operators with AM
    std::array<std::uint8_t, BLOCK_STEPS> vibrato{};                // vibrato position 0-7
};

// What a channel's output stages read and a span holds fixed: the waveforms of its operators,
// its feedback and its connection.
struct SpanParams {
    const std::uint16_t* modulator_wave = nullptr;
    const std::uint16_t* carrier_wave = nullptr;
    int feedback_shift = 0;
    bool additive = false;
};

// The envelope of one operator over a span, as it runs key segment by key segment and part by
// part (envelope.cpp). A segment begins where the key bit may have changed; an operator off at
// its start stays off to its end (silent), one that goes off inside it stays off too. The steps
// in which the operator is off get `off_log` (OUTPUT_OFF for a carrier, ATTENUATION_OFF_MARK for
// a modulator) as attenuation, but only once the operator sounds somewhere in the span: one off
// throughout needs no attenuation at all.
struct EnvelopeRun {
    std::uint16_t off_log = 0;
    bool silent = false;         // the segment is off throughout, from silent_from on (not
    std::size_t silent_from = 0; // yet written)
    bool off = false;            // the segment has gone off
    bool sounds = false;         // some step of the span is not off
    bool gated = false;          // some step of the span is off
};

// The increments of one operator from a step of a span on, until the next part: one for the
// block's vibrato position before its vibrato change, one after (equal without a change); and
// whether the part's first step is a key-on step, after whose phase the accumulator restarts.
struct PhasePart {
    std::size_t from;
    std::uint32_t before_split;
    std::uint32_t after_split;
    bool restart;
};
// The parts of one span, part[0] .. part[count - 1] (left uninitialised until filled: a span
// starts one).
inline constexpr std::size_t MAX_PHASE_PARTS = 64;
struct PhaseParts {
    std::array<PhasePart, MAX_PHASE_PARTS> part;
    std::size_t count = 0;
};

// The work one span of a channel needs, decided from its envelopes (envelope_plan() in
// envelope.cpp). Step indices are those of the block.
struct ChannelPlan {
    Span span;
    SpanParams params;
    bool carrier_sounds = false;     // some step of the span has the carrier not off
    bool modulator_sounds = false;   // the same for the modulator
    bool modulator_gated = false;    // and some step has it off
    bool modulator_outputs = false;  // the modulator's outputs are computed
    std::size_t modulator_first = 0; // from this step (only the last two when only the
                                     // feedback history needs them)
    bool modulator_settles = false;  // only the history of a silent modulator with feedback
                                     // on waveform 0 is needed (operator_output.cpp)
};

// A silent modulator with feedback on waveform 0 outputs 0 or -1 by the half its phase falls in,
// and its feedback moves that phase by 0 or -1, which changes the half only at phases 0 and
// 512. So from two neighbouring steps away from those two phases on, its outputs no longer
// depend on its history: the history at a span's end follows from the span's last steps. A
// plan looks for such a pair in the last SETTLE_STEPS steps (feedback_settles()).
inline constexpr std::size_t SETTLE_STEPS = 16;

// Per operator: total attenuation, phase used and output of each step. The buffers of slot s + 3
// lie at a fixed distance from those of slot s, so one pointer reaches both operators of a
// channel.
struct OperatorBuffers {
    std::array<std::uint16_t, BLOCK_STEPS + FILL_OVERRUN> attenuation{};
    std::array<std::uint16_t, BLOCK_STEPS + FILL_OVERRUN> phase{};
    std::array<std::int16_t, BLOCK_STEPS> output{};
};

// Per step the sum, one entry longer than a block: the delayed carriers of channels 6-8 add the
// output of step i to the sum of step i + 1, and that of the block's last step to the entry
// after it, which no sample reads (each such channel keeps that value as its delayed_carrier).
struct Buffers {
    std::array<std::int32_t, BLOCK_STEPS + 1> sum{};
    std::array<OperatorBuffers, SLOT_COUNT> op{};
};

// The queued writes inside a block, by the channel they set registers of: the queue indices of
// channel c's writes, in queue order, are index[start[c]] .. index[start[c + 1] - 1] (filled in
// by the driver, generate.cpp).
struct ChannelWrites {
    std::vector<std::uint32_t> index;
    std::array<std::size_t, CHANNEL_COUNT + 1> start{};
};

struct State {
    std::array<Operator, SLOT_COUNT> ops{};
    std::array<Channel, CHANNEL_COUNT> channels{};
    Counters counters;
    Buffers buffers;
    ChannelWrites writes;
};

// ---------------------------------------------------------------------------------------------
// The stages (each defined in the file named before it).

// counters.cpp: the block's counters, and one step's for the plain path.
void start_block(Counters& counters, std::uint64_t first_step, std::size_t length, bool dam);
void prepare_envelope_counters(Counters& counters);
struct StepCounters {
    int clock = 0;   // envelope clock code
    int tremolo = 0; // attenuation for operators with AM
    int vibrato = 0; // vibrato position 0-7
};
StepCounters step_counters(std::uint64_t step, bool dam);

// envelope.cpp: one step; a key segment begun at its first step (true for a key-on step),
// continued part by part (the operator's registers may change between parts, its key bit may
// not), and the span finished; the channel's plan.
void envelope_step(Operator& op, int clock, bool& off, bool& restart);
bool stays_off(const Operator& op);
void settle_off(Operator& op);
int step_attenuation_log(const Operator& op, int tremolo);
bool envelope_begin(Operator& op, Counters& counters, std::size_t step, std::uint16_t* attenuation,
                    EnvelopeRun& run);
void envelope_continue(Operator& op, const EnvelopeParams& env, Counters& counters, Span part,
                       std::uint16_t* attenuation, EnvelopeRun& run);
void envelope_finish(std::uint16_t* attenuation, std::size_t to, EnvelopeRun& run);
ChannelPlan envelope_plan(State& state, int channel, Span span, const SpanParams& params,
                          const EnvelopeRun& modulator, const EnvelopeRun& carrier);

// phase.cpp: a channel's phases over a span (where a settling modulator's last steps do not
// settle, all its phases and the plan changed to match), and one step of one operator.
// phase_part() gives the operator's increments as they are from a block step on.
inline PhasePart phase_part(const Operator& op, const Counters& counters, std::size_t from,
                            bool restart) {
    return {from, op.increment[counters.vibrato[0]],
            op.increment[counters.vibrato[counters.length - 1]], restart};
}
void phase_stage(State& state, int channel, ChannelPlan& plan, const PhaseParts& modulator,
                 const PhaseParts& carrier);
int phase_step(Operator& op, bool restart, int vibrato);

// operator_output.cpp: the modulators of several channels over the same span (their feedback
// chains side by side), then each carrier.
void modulator_stage(State& state, const int* channels, const ChannelPlan* plans,
                     std::size_t count);
bool feedback_settles(const std::uint16_t* used, std::size_t from, std::size_t to);
// The last two outputs of a silent operator on waveform 0 over phases used[from..to), from the
// history (out1, out2) before them: 0, or -1 in the negative half, the half moved by its
// feedback input (-1 while either output is -1) where it has feedback.
void silent_history(int& out1, int& out2, const std::uint16_t* used, std::size_t from,
                    std::size_t to, bool feedback);
void carrier_stage(State& state, int channel, const ChannelPlan& plan);

// quiet_channel.cpp: a channel that no write reaches in the block and whose operators stay off
// through it, in closed form; false (nothing changed) when it takes the stages after all.
bool quiet_channel(State& state, int channel);

// channel_output.cpp: the outputs and the sum of several channels whose plans cover the same
// span, in one pass for those whose carrier sounds, else stage by stage.
void output_stage(State& state, const int* channels, const ChannelPlan* plans, std::size_t count);

// channel_sum.cpp: the block's sum begun with the delayed carriers of the step before it; one
// channel's part of it; the DAC word of each step.
void start_sum(State& state, std::size_t length);
void sum_stage(State& state, int channel, const ChannelPlan& plan);
void dac_stage(const Buffers& buffers, std::int16_t* out, std::size_t length);

// plain_step.cpp: one step of one channel (its part of the sum), and of the whole chip.
int plain_channel_step(State& state, int channel, const StepCounters& counters);
std::int16_t plain_step(State& state, std::uint64_t step, bool dam);

} // namespace ym3812::engine
