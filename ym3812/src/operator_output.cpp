// Operator output: from the phase used, the modulation input and the total attenuation to the
// operator's 13-bit output, through the log-sine and exponent ROMs (output.h, tables.h). Each
// channel computes its modulator first, then its carrier.
//
// The modulator's input is its own feedback: (o[n-1] + o[n-2]) >> (9 - FB) from its last two
// outputs, so with feedback its steps form a chain of dependent table lookups. The chains of
// several channels over the same span run side by side, so that their lookups overlap. Without
// feedback the steps are independent. The carrier's input is the modulator's output of the same
// step in FM connection, 0 in additive connection; its output is needed only while it is not
// off, since carriers modulate nothing.
#include "engine.h"
#include "ym3812/output.h"

#include <array>

namespace ym3812::engine {

namespace {

// How many feedback chains run side by side (see run_feedback_lanes).
constexpr std::size_t FEEDBACK_GROUP = 3;

// A modulator with feedback, as the output loop sees it.
struct FeedbackLane {
    const std::uint16_t* wave;
    const std::uint16_t* attenuation;
    const std::uint16_t* used;
    std::int16_t* out;
    int out1;
    int out2;
    int shift;
    int slot;
};

// N feedback chains side by side, their histories in registers: each step of each chain is two
// dependent table lookups, so running several at once lets them overlap.
template <std::size_t N>
void run_feedback_lanes(FeedbackLane* lanes, Span span) {
    int out1[N];
    int out2[N];
    for (std::size_t l = 0; l < N; ++l) {
        out1[l] = lanes[l].out1;
        out2[l] = lanes[l].out2;
    }
    for (std::size_t i = span.from; i < span.to; ++i) {
        for (std::size_t l = 0; l < N; ++l) {
            const FeedbackLane& lane = lanes[l];
            const int modulation = (out1[l] + out2[l]) >> lane.shift;
            const int o = operator_output_fast(lane.wave, lane.used[i] + unsigned(modulation),
                                               lane.attenuation[i]);
            out2[l] = out1[l];
            out1[l] = o;
            lane.out[i] = std::int16_t(o);
        }
    }
    for (std::size_t l = 0; l < N; ++l) {
        lanes[l].out1 = out1[l];
        lanes[l].out2 = out2[l];
    }
}

// The sign of a silent operator on waveform 0 at a phase: -1 in the negative half.
inline int silent_output(unsigned phase) {
    return (phase & 0x200) != 0 ? -1 : 0;
}

// At phases 0 and 512 the feedback input (0 or -1) decides the half.
inline bool depends_on_feedback(unsigned phase) {
    return (phase & 0x1FF) == 0;
}

// The history of a silent modulator with feedback on waveform 0 (modulator_settles), run by the
// sign rule from plan.modulator_first, where its phases begin. When that is later than the span's
// start, feedback_settles() has found two neighbouring steps whose outputs follow from their
// phases alone, and every output after them follows from those, so the history the run starts
// from (the one at the span's start) does not reach its end. Its feedback input is -1 when
// either of its last two outputs is -1 (their sum, -1 or -2, shifted right by at least 2).
void settle_feedback(Operator& op, const std::uint16_t* used, const ChannelPlan& plan) {
    silent_history(op.out1, op.out2, used, plan.modulator_first, plan.span.to, true);
}

} // namespace

void silent_history(int& out1, int& out2, const std::uint16_t* used, std::size_t from,
                    std::size_t to, bool feedback) {
    for (std::size_t i = from; i < to; ++i) {
        const bool feeds = feedback && (out1 | out2) != 0;
        const int o = silent_output(used[i] + (feeds ? 0x3FFu : 0u)); // -1 mod 1024
        out2 = out1;
        out1 = o;
    }
}

bool feedback_settles(const std::uint16_t* used, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i + 1 < to; ++i) {
        if (!depends_on_feedback(used[i]) && !depends_on_feedback(used[i + 1])) {
            return true;
        }
    }
    return false;
}

// Modulator outputs of several channels whose plans cover the same span. A modulator whose
// outputs no one needs (silent, and a waveform without a negative half) has a history of 0.
void modulator_stage(State& state, const int* channels, const ChannelPlan* plans,
                     std::size_t count) {
    if (count == 0) {
        return;
    }
    const Span span = plans[0].span;
    Buffers& buffers = state.buffers;
    std::array<FeedbackLane, CHANNEL_COUNT> lanes;
    std::size_t lane_count = 0;

    for (std::size_t k = 0; k < count; ++k) {
        const int c = channels[k];
        const ChannelPlan& plan = plans[k];
        const int ms = modulator_slot(c);
        Operator& op = state.ops[ms];
        if (!plan.modulator_outputs) {
            op.out1 = 0;
            op.out2 = 0;
            continue;
        }
        if (plan.modulator_settles) {
            settle_feedback(op, buffers.op[ms].phase.data(), plan);
            continue;
        }
        const std::uint16_t* wave = plan.params.modulator_wave;
        const std::uint16_t* attenuation = buffers.op[ms].attenuation.data();
        const std::uint16_t* used = buffers.op[ms].phase.data();
        std::int16_t* out = buffers.op[ms].output.data();
        const int shift = plan.params.feedback_shift;
        if (shift != 0) {
            lanes[lane_count++] =
                FeedbackLane{wave, attenuation, used, out, op.out1, op.out2, shift, ms};
            continue;
        }
        for (std::size_t i = plan.modulator_first; i < span.to; ++i) {
            out[i] = std::int16_t(operator_output_fast(wave, used[i], attenuation[i]));
        }
        if (span.to - plan.modulator_first >= 2) {
            op.out2 = out[span.to - 2];
            op.out1 = out[span.to - 1];
        } else {
            op.out2 = op.out1;
            op.out1 = out[span.to - 1];
        }
    }

    std::size_t l = 0;
    for (; l + FEEDBACK_GROUP <= lane_count; l += FEEDBACK_GROUP) {
        run_feedback_lanes<FEEDBACK_GROUP>(&lanes[l], span);
    }
    switch (lane_count - l) {
    case 1:
        run_feedback_lanes<1>(&lanes[l], span);
        break;
    case 2:
        run_feedback_lanes<2>(&lanes[l], span);
        break;
    default:
        break;
    }
    for (std::size_t k = 0; k < lane_count; ++k) {
        state.ops[lanes[k].slot].out1 = lanes[k].out1;
        state.ops[lanes[k].slot].out2 = lanes[k].out2;
    }
}

// Carrier outputs of a carrier that sounds somewhere in the span (0 where it is off), its phase
// moved by the modulator's output of the same step in FM connection.
void carrier_stage(State& state, int channel, const ChannelPlan& plan) {
    const std::size_t from = plan.span.from;
    const std::size_t to = plan.span.to;
    if (!plan.carrier_sounds) {
        return;
    }
    Buffers& buffers = state.buffers;
    const int cs = carrier_slot(channel);
    const std::uint16_t* wave = plan.params.carrier_wave;
    const std::uint16_t* attenuation = buffers.op[cs].attenuation.data();
    const std::uint16_t* used = buffers.op[cs].phase.data();
    std::int16_t* out = buffers.op[cs].output.data();
    if (plan.params.additive) {
        for (std::size_t i = from; i < to; ++i) {
            out[i] = std::int16_t(operator_output_fast(wave, used[i], attenuation[i]));
        }
    } else {
        const std::int16_t* modulation = buffers.op[modulator_slot(channel)].output.data();
        for (std::size_t i = from; i < to; ++i) {
            out[i] = std::int16_t(
                operator_output_fast(wave, used[i] + unsigned(modulation[i]), attenuation[i]));
        }
    }
}

} // namespace ym3812::engine
