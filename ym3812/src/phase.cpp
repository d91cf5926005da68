// Phase generator: each operator's 19-bit accumulator advances every step by an increment made
// from f-number, block and frequency multiple, with the vibrato offset added to the f-number
// (phase.h). The operator uses the accumulator's top ten bits as read before the step's
// increment, and a key-on step restarts the accumulator at 0 after that read.
//
// The increments are decoded per vibrato position ahead of time (Chip::refresh_operator), and a
// block holds at most one vibrato change, so each part of a span (the steps between two writes
// that change the operator's f-number, block or multiple) moves the accumulator by at most two
// different increments. Operators whose outputs no stage needs only have their accumulators
// moved, by the sum of the increments.
#include "ym3812/phase.h"

#include "engine.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ym3812::engine {

namespace {

// Calls f(from, to, increment, restart) for each run of steps of the span with one increment:
// the parts, each cut in two where the block's vibrato position changes; `restart` for the run
// that begins with a key-on step.
template <typename F>
void for_each_increment(const PhaseParts& parts, const Counters& counters, Span span, F&& f) {
    const std::size_t split = counters.vibrato_split;
    for (std::size_t k = 0; k < parts.count; ++k) {
        const PhasePart& part = parts.part[k];
        const std::size_t to = k + 1 < parts.count ? parts.part[k + 1].from : span.to;
        if (split > part.from && split < to) {
            f(part.from, split, part.before_split, part.restart);
            f(split, to, part.after_split, false);
        } else {
            f(part.from, to, part.from < split ? part.before_split : part.after_split,
              part.restart);
        }
    }
}

// The phases used by steps from .. to - 1 at one increment, the first reading `running`; returns
// the accumulator after them. Sixteen steps at a time, with the 19-bit accumulator held in the
// top bits of 32-bit lanes (shifted left by 13): it wraps with them, and its top ten bits, the
// phase used, come out with one shift and no mask. With SSE2 each two groups of four steps are
// packed into 16 bits by the saturating pack (a phase is at most 1023). The last sixteen may run
// up to FILL_OVERRUN - 1 entries past `to` (the buffer has room): those belong to later steps,
// whose phases are written after these.
std::uint32_t fill_phases(std::uint16_t* used, std::size_t from, std::size_t to,
                          std::uint32_t running, std::uint32_t increment) {
    const std::uint32_t after = running + increment * std::uint32_t(to - from);
    constexpr int TOP = 32 - 19;         // the accumulator's shift into the top bits
    constexpr int PHASE_SHIFT = 32 - 10; // and the phase used's back out of them
    const std::uint32_t top = running << TOP;
    const std::uint32_t step = increment << TOP;
    std::size_t i = from;
#if defined(__SSE2__)
    static_assert(FILL_OVERRUN == 16);
    const auto lanes = [](std::uint32_t v) { return int(v); }; // modulo 2^32
    __m128i low =
        _mm_set_epi32(lanes(top + 3 * step), lanes(top + 2 * step), lanes(top + step), lanes(top));
    __m128i high = _mm_add_epi32(low, _mm_set1_epi32(lanes(4 * step)));
    const __m128i stride = _mm_set1_epi32(lanes(8 * step));
    const auto eight_steps = [&](std::size_t at) {
        const __m128i phases =
            _mm_packs_epi32(_mm_srli_epi32(low, PHASE_SHIFT), _mm_srli_epi32(high, PHASE_SHIFT));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(used + at), phases);
        low = _mm_add_epi32(low, stride);
        high = _mm_add_epi32(high, stride);
    };
    for (; i < to; i += FILL_OVERRUN) {
        eight_steps(i);
        eight_steps(i + 8);
    }
#else
    for (std::uint32_t accumulator = top; i < to; ++i, accumulator += step) {
        used[i] = std::uint16_t(accumulator >> PHASE_SHIFT);
    }
#endif
    return after;
}

// The accumulator moved over the span, and the phases used by the steps from `first` on stored
// in `used` (none without it: an operator whose outputs no stage needs). A key-on step reads the
// accumulator, then restarts it at 0 and adds its increment. The running value wraps at 2^32, a
// multiple of 2^19, so it needs no mask until the end.
void phase_run(Operator& op, const PhaseParts& parts, const Counters& counters, Span span,
               std::uint16_t* used, std::size_t first) {
    std::uint32_t running = op.phase;
    for_each_increment(
        parts, counters, span,
        [&](std::size_t from, std::size_t to, std::uint32_t increment, bool restart) {
            std::size_t i = from;
            if (restart) {
                if (used != nullptr && i >= first) {
                    used[i] = std::uint16_t((running >> 9) & 0x3FF);
                }
                running = increment;
                ++i;
            }
            const std::size_t stored = used != nullptr ? std::clamp(first, i, to) : to;
            running += increment * std::uint32_t(stored - i);
            if (used != nullptr) {
                running = fill_phases(used, stored, to, running, increment);
            }
        });
    op.phase = running & PHASE_MASK;
}

} // namespace

// The phases used by the operators whose outputs are computed; the others only move their
// accumulators.
void phase_stage(State& state, int channel, ChannelPlan& plan, const PhaseParts& modulator,
                 const PhaseParts& carrier) {
    const int ms = modulator_slot(channel);
    const int cs = carrier_slot(channel);
    const Counters& counters = state.counters;
    Buffers& buffers = state.buffers;
    const Span span = plan.span;
    Operator& mod = state.ops[ms];
    const std::uint32_t start = mod.phase;
    std::uint16_t* used = buffers.op[ms].phase.data();
    phase_run(mod, modulator, counters, span, plan.modulator_outputs ? used : nullptr,
              plan.modulator_first);
    if (plan.modulator_settles && plan.modulator_first > span.from &&
        !feedback_settles(used, plan.modulator_first, span.to)) {
        mod.phase = start; // its last steps depend on its history: all of them are needed
        plan.modulator_first = span.from;
        phase_run(mod, modulator, counters, span, used, span.from);
    }
    phase_run(state.ops[cs], carrier, counters, span,
              plan.carrier_sounds ? buffers.op[cs].phase.data() : nullptr, span.from);
}

// One step of one operator: the phase it uses, then the accumulator restarted (key-on) and
// advanced.
int phase_step(Operator& op, bool restart, int vibrato) {
    const int used = phase_used(op.phase);
    if (restart) {
        op.phase = 0;
    }
    op.phase = (op.phase + op.increment[vibrato]) & PHASE_MASK;
    return used;
}

} // namespace ym3812::engine
