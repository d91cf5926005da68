// Channel output: both operators of a channel and its part of the sum in one pass over a span,
// for the channels whose carrier sounds in it (the common case: a note held, decaying, or
// struck). Per step the modulator takes its feedback, (o[n-1] + o[n-2]) >> (9 - FB), the
// carrier takes the modulator's output as its phase input in FM connection, and the carrier (and
// in additive connection the modulator) go into the sum; no operator output is stored.
//
// With feedback each step of a modulator is a chain of two dependent table lookups, so the
// channels run side by side, up to three in one loop, to let their chains overlap. Channels
// that share a loop share its kind (feedback or not, FM or additive, carrier delayed or not,
// both operators on waveform 0 or not), so the loop body has no per-channel branch. A carrier that
// is off in some steps reads 0 there (OUTPUT_OFF, tables.h); the other channels go through the
// stages operator by operator (operator_output.cpp, channel_sum.cpp).
#include "engine.h"
#include "ym3812/output.h"

#include <array>
#include <cstddef>
#include <utility>

namespace ym3812::engine {

namespace {

constexpr std::size_t LANES_PER_LOOP = 3;

// The waveforms repeated over every phase a lookup of the loop can reach, so that it needs no
// 10-bit mask: the phase used (0-1023) plus the carrier's input (a modulator output,
// -4085..4084) or the modulator's feedback (the sum of two outputs shifted right by at least 2)
// lies in -4085..5107. The loop indexes them from phase 0 with a signed phase. Filled at the
// first pass rather than at compile time, which would add 72 KB to the program.
constexpr std::size_t WIDE_PHASES_BEFORE = 4096;
constexpr std::size_t WIDE_PHASES = WIDE_PHASES_BEFORE + 1024 + 4096;
static_assert(WIDE_PHASES_BEFORE % 1024 == 0, "whole periods before phase 0");
static_assert(WIDE_PHASES_BEFORE >= 4085 && WIDE_PHASES - WIDE_PHASES_BEFORE >= 1024 + 4084,
              "room for every phase plus input");

class WideWaves {
  public:
    WideWaves() {
        for (std::size_t w = 0; w < WAVE_TABLES.size(); ++w) {
            for (std::size_t i = 0; i < WIDE_PHASES; ++i) {
                waves_[w][i] = WAVE_TABLES[w][i & 0x3FF];
            }
        }
    }
    // The wide form of a wave table (one of WAVE_TABLES), at its phase 0.
    const std::uint16_t* at_phase_zero(const std::uint16_t* wave) const {
        const auto w = std::size_t(wave - WAVE_TABLES[0].data()) / WAVE_TABLES[0].size();
        return waves_[w].data() + WIDE_PHASES_BEFORE;
    }

  private:
    std::array<std::array<std::uint16_t, WIDE_PHASES>, WAVE_TABLES.size()> waves_;
};

const WideWaves& wide_waves() {
    static const WideWaves waves;
    return waves;
}

// operator_output_fast() on a wide wave (its phase needs no mask). The lookups are in pointer
// width, so that no index needs widening.
inline std::ptrdiff_t wide_output(const std::uint16_t* wide_wave, std::ptrdiff_t phase,
                                  std::size_t attenuation_log) {
    return OUTPUT_TABLE[std::size_t(wide_wave[phase]) + attenuation_log];
}

// One channel in a loop: its operators' buffers (the carrier's lie 3 slots further), waveforms
// and feedback, and the modulator's feedback history.
struct Lane {
    const OperatorBuffers* modulator;
    const std::uint16_t* modulator_wave;
    const std::uint16_t* carrier_wave;
    int shift;
    int out1;
    int out2;
    int channel;
};

// The kind of loop a channel takes.
struct LaneKind {
    bool feedback;
    bool additive;
    bool delayed; // the carrier's output reaches the sum one step late (channels 6-8)
    bool sine;    // both operators on waveform 0: one table for all the loop's lanes
    int index() const {
        return int(feedback) | int(additive) << 1 | int(delayed) << 2 | int(sine) << 3;
    }
};
constexpr std::size_t LANE_KINDS = 16;

// N channels of one kind over the span: per step each modulator, then its carrier; the carriers
// added to `carrier_sum` (the sum moved one step on for delayed carriers), the modulators in
// additive connection to `sum`.
template <std::size_t N, bool FEEDBACK, bool ADDITIVE, bool SINE>
void run_lanes(Lane* lanes, Span span, std::int32_t* sum, std::int32_t* carrier_sum) {
    const std::uint16_t* mod_attenuation[N];
    const std::uint16_t* mod_phase[N];
    const std::uint16_t* car_attenuation[N];
    const std::uint16_t* car_phase[N];
    const std::uint16_t* mod_wave[N];
    const std::uint16_t* car_wave[N];
    int shift[N];
    std::ptrdiff_t out1[N];
    std::ptrdiff_t out2[N];
    for (std::size_t l = 0; l < N; ++l) {
        const OperatorBuffers* mod = lanes[l].modulator;
        mod_attenuation[l] = mod->attenuation.data();
        mod_phase[l] = mod->phase.data();
        car_attenuation[l] = mod[3].attenuation.data();
        car_phase[l] = mod[3].phase.data();
        // Lanes on waveform 0 all read the one wide sine.
        mod_wave[l] = SINE ? lanes[0].modulator_wave : lanes[l].modulator_wave;
        car_wave[l] = SINE ? lanes[0].modulator_wave : lanes[l].carrier_wave;
        shift[l] = lanes[l].shift;
        out1[l] = lanes[l].out1;
        out2[l] = lanes[l].out2;
    }
    // One step of every lane, its new output going into `newest`: the history is symmetric in
    // its two entries, so two steps in turn fill one and then the other and need no moves.
    const auto step = [&](std::size_t i, std::ptrdiff_t* newest, const std::ptrdiff_t* other) {
        std::ptrdiff_t carriers = 0;
        std::ptrdiff_t modulators = 0;
        for (std::size_t l = 0; l < N; ++l) {
            const std::ptrdiff_t feedback = FEEDBACK ? (newest[l] + other[l]) >> shift[l] : 0;
            const std::ptrdiff_t m =
                wide_output(mod_wave[l], mod_phase[l][i] + feedback, mod_attenuation[l][i]);
            newest[l] = m;
            const std::ptrdiff_t input = ADDITIVE ? 0 : m;
            carriers += wide_output(car_wave[l], car_phase[l][i] + input, car_attenuation[l][i]);
            modulators += m;
        }
        carrier_sum[i] += std::int32_t(carriers);
        if (ADDITIVE) {
            sum[i] += std::int32_t(modulators);
        }
    };
    std::size_t i = span.from;
    for (; i + 2 <= span.to; i += 2) {
        step(i, out2, out1);
        step(i + 1, out1, out2);
    }
    if (i < span.to) {
        step(i, out2, out1);
        for (std::size_t l = 0; l < N; ++l) {
            std::swap(out1[l], out2[l]);
        }
    }
    for (std::size_t l = 0; l < N; ++l) {
        lanes[l].out1 = int(out1[l]);
        lanes[l].out2 = int(out2[l]);
    }
}

template <bool FEEDBACK, bool ADDITIVE, bool SINE>
void run_kind(Lane* lanes, std::size_t count, Span span, std::int32_t* sum,
              std::int32_t* carrier_sum) {
    // Loops of three, and four left as two of two: a lane alone waits for its own chain.
    std::size_t l = 0;
    for (; count - l > 4; l += LANES_PER_LOOP) {
        run_lanes<LANES_PER_LOOP, FEEDBACK, ADDITIVE, SINE>(lanes + l, span, sum, carrier_sum);
    }
    switch (count - l) {
    case 1:
        run_lanes<1, FEEDBACK, ADDITIVE, SINE>(lanes + l, span, sum, carrier_sum);
        break;
    case 2:
        run_lanes<2, FEEDBACK, ADDITIVE, SINE>(lanes + l, span, sum, carrier_sum);
        break;
    case 3:
        run_lanes<3, FEEDBACK, ADDITIVE, SINE>(lanes + l, span, sum, carrier_sum);
        break;
    case 4:
        run_lanes<2, FEEDBACK, ADDITIVE, SINE>(lanes + l, span, sum, carrier_sum);
        run_lanes<2, FEEDBACK, ADDITIVE, SINE>(lanes + l + 2, span, sum, carrier_sum);
        break;
    default:
        break;
    }
}

// The channels this pass computes: the carrier sounds somewhere in the span (where it is off it
// reads 0), the modulator's outputs are all needed, and in additive connection the modulator is
// not off anywhere in the span (else its off steps would have to be left out of the sum).
bool fits_one_pass(const ChannelPlan& plan) {
    return plan.carrier_sounds && plan.modulator_outputs &&
           plan.modulator_first == plan.span.from &&
           (!plan.params.additive || !plan.modulator_gated);
}

} // namespace

void output_stage(State& state, const int* channels, const ChannelPlan* plans, std::size_t count) {
    if (count == 0) {
        return;
    }
    const Span span = plans[0].span;
    const WideWaves& wide = wide_waves();
    std::array<std::array<Lane, CHANNEL_COUNT>, LANE_KINDS> lanes;
    std::array<std::size_t, LANE_KINDS> lane_count{};
    std::array<int, CHANNEL_COUNT> rest_channels;
    std::array<ChannelPlan, CHANNEL_COUNT> rest_plans;
    std::size_t rest = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const int c = channels[k];
        const ChannelPlan& plan = plans[k];
        if (!fits_one_pass(plan)) {
            rest_channels[rest] = c;
            rest_plans[rest++] = plan;
            continue;
        }
        const int ms = modulator_slot(c);
        const Operator& mod = state.ops[ms];
        const LaneKind kind{plan.params.feedback_shift != 0, plan.params.additive,
                            carrier_output_delayed(c),
                            plan.params.modulator_wave == WAVE_TABLES[0].data() &&
                                plan.params.carrier_wave == WAVE_TABLES[0].data()};
        const auto kind_index = std::size_t(kind.index());
        lanes[kind_index][lane_count[kind_index]++] =
            Lane{&state.buffers.op[ms],
                 wide.at_phase_zero(plan.params.modulator_wave),
                 wide.at_phase_zero(plan.params.carrier_wave),
                 plan.params.feedback_shift,
                 mod.out1,
                 mod.out2,
                 c};
    }

    std::int32_t* sum = state.buffers.sum.data();
    for (std::size_t k = 0; k < LANE_KINDS; ++k) {
        const std::size_t n = lane_count[k];
        if (n == 0) {
            continue;
        }
        Lane* group = lanes[k].data();
        const bool feedback = k & 1;
        const bool additive = k & 2;
        const bool delayed = k & 4;
        const bool sine = k & 8;
        std::int32_t* carrier_sum = sum + (delayed ? 1 : 0);
        using Run = void (*)(Lane*, std::size_t, Span, std::int32_t*, std::int32_t*);
        static constexpr Run RUN[8] = {run_kind<false, false, false>, run_kind<true, false, false>,
                                       run_kind<false, true, false>,  run_kind<true, true, false>,
                                       run_kind<false, false, true>,  run_kind<true, false, true>,
                                       run_kind<false, true, true>,   run_kind<true, true, true>};
        RUN[int(feedback) | int(additive) << 1 | int(sine) << 2](group, n, span, sum, carrier_sum);
        for (std::size_t l = 0; l < n; ++l) {
            const Lane& lane = group[l];
            Operator& mod = state.ops[modulator_slot(lane.channel)];
            mod.out1 = lane.out1;
            mod.out2 = lane.out2;
            if (delayed) {
                // The carrier's output of the span's last step, recomputed from its input.
                const OperatorBuffers& car = lane.modulator[3];
                const std::size_t last = span.to - 1;
                const std::ptrdiff_t input = additive ? 0 : lane.out1;
                state.channels[lane.channel].delayed_carrier = int(
                    wide_output(lane.carrier_wave, car.phase[last] + input, car.attenuation[last]));
            }
        }
    }

    modulator_stage(state, rest_channels.data(), rest_plans.data(), rest);
    for (std::size_t k = 0; k < rest; ++k) {
        carrier_stage(state, rest_channels[k], rest_plans[k]);
        sum_stage(state, rest_channels[k], rest_plans[k]);
    }
}

} // namespace ym3812::engine
