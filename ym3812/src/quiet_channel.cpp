// A quiet channel: no write reaches it in the block, and both its operators are off at the
// block's start and stay off (no key-on can fall in it). It adds nothing to the sum, so what is
// left to do is what its state carries into the next block: the phases move by their increments
// (one before the block's vibrato change, one after), the carrier's delayed output is 0, and the
// modulator's last two outputs, its feedback history, are those of a silent operator: 0, or -1
// in the negative half of waveform 0, by the half of its phase (and of its feedback input, at
// phases 0 and 512, which is where its last steps may not settle: see SETTLE_STEPS).
#include "engine.h"
#include "ym3812/phase.h"
#include "ym3812/tables.h"

#include <array>

namespace ym3812::engine {

namespace {

// The accumulator before block step k.
std::uint32_t accumulator_at(const Operator& op, const Counters& counters, std::size_t k) {
    const std::size_t split = counters.vibrato_split;
    const PhasePart increments = phase_part(op, counters, 0, false);
    const std::uint32_t before = increments.before_split;
    const std::uint32_t after = increments.after_split;
    return k <= split ? op.phase + before * std::uint32_t(k)
                      : op.phase + before * std::uint32_t(split) + after * std::uint32_t(k - split);
}

} // namespace

bool quiet_channel(State& state, int channel) {
    Operator& mod = state.ops[modulator_slot(channel)];
    Operator& car = state.ops[carrier_slot(channel)];
    const Counters& counters = state.counters;
    const std::size_t length = counters.length;
    // A block shorter than the look back below leaves the history to the steps before it,
    // which the stages take from the operator's state.
    if (length < SETTLE_STEPS || !stays_off(mod) || !stays_off(car)) {
        return false;
    }
    const bool negative = mod.wave == WAVE_TABLES[0].data();
    const bool feedback = state.channels[channel].feedback_shift != 0;

    // The phases of the modulator's last steps.
    std::array<std::uint16_t, SETTLE_STEPS> last{};
    const std::size_t first = length - SETTLE_STEPS;
    if (negative) {
        for (std::size_t k = 0; k < SETTLE_STEPS; ++k) {
            last[k] = std::uint16_t(phase_used(accumulator_at(mod, counters, first + k)));
        }
        if (feedback && !feedback_settles(last.data(), 0, SETTLE_STEPS)) {
            return false; // its history reaches the block's end: the stages follow it
        }
    }

    int out1 = 0;
    int out2 = 0;
    if (negative) {
        // From a settled pair on the outputs follow from the phases (any history to start).
        silent_history(out1, out2, last.data(), 0, SETTLE_STEPS, feedback);
    }
    mod.out1 = out1;
    mod.out2 = out2;
    mod.phase = accumulator_at(mod, counters, length) & PHASE_MASK;
    car.phase = accumulator_at(car, counters, length) & PHASE_MASK;
    settle_off(mod);
    settle_off(car);
    state.channels[channel].delayed_carrier = 0;
    return true;
}

} // namespace ym3812::engine
