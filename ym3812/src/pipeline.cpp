// The computation of the steps, in the chip's pipeline order: shared counters, envelope, phase,
// operator output, channel sum, DAC.
//
// A run of steps without a write between them is computed as a block: each stage runs over the
// whole block, for every operator, before the next stage, so that tight loops do the work and
// the work an operator's state does not need is left out (an operator that stays off has no
// envelope to run, a carrier that is off has no output to compute). Within a step the order of
// the computation is the chip's. Runs of a few steps go through the same pipeline in its plain
// step-by-step form (single_step), which costs less than setting up a block.
#include "ym3812/chip.h"
#include "ym3812/lfo.h"
#include "ym3812/output.h"
#include "ym3812/phase.h"
#include "ym3812/tables.h"

#include <algorithm>

namespace ym3812 {

namespace {
// How many feedback chains run side by side (see run_feedback_lanes).
constexpr std::size_t FEEDBACK_GROUP = 3;
// Runs of steps between writes up to this length are computed step by step: a block's set-up
// costs more than they do.
constexpr std::size_t SINGLE_STEP_RUN = 4;
} // namespace

// =============================================================================================
// Shared counters
// =============================================================================================

// The vibrato position of each step of the block, and the block's sum cleared.
void Chip::prepare_block(std::size_t length) {
    Block& b = block_;
    b.length = length;
    b.envelope_counters = false;
    // The vibrato position holds for 1,024 steps: fill it run by run.
    b.vibrato_split = length;
    for (std::size_t i = 0; i < length;) {
        const std::uint64_t step = position_ + i;
        const std::size_t run = std::min<std::size_t>(length - i, 1024 - (step + 4) % 1024);
        std::fill_n(b.vibrato.data() + i, run, std::uint8_t(vibrato_position(step)));
        if (i > 0 && b.vibrato_split == length) {
            b.vibrato_split = i;
        }
        i += run;
    }
    std::fill_n(b.sum.data(), length, 0);
}

// The envelope clock and the tremolo of each step, needed only once some envelope runs in the
// block (a chip whose operators are all off skips them).
void Chip::prepare_envelope_counters() {
    Block& b = block_;
    if (b.envelope_counters) {
        return;
    }
    b.envelope_counters = true;
    const std::size_t length = b.length;
    for (std::size_t i = 0; i < length; ++i) {
        b.clock[i] = std::uint8_t(clock_code(envelope_clock(position_ + i)));
    }
    // The tremolo value holds for 64 steps.
    const bool dam = registers_.global.dam();
    for (std::size_t i = 0; i < length;) {
        const std::uint64_t step = position_ + i;
        const std::size_t run = std::min<std::size_t>(length - i, 64 - (step + 3) % 64);
        const int value = tremolo_attenuation(tremolo_value(tremolo_position(step)), dam);
        std::fill_n(b.tremolo.data() + i, run, std::int16_t(value));
        i += run;
    }
}

// =============================================================================================
// Envelope
// =============================================================================================

// Envelope generator, one step for one operator. It decides whether the operator is off in this
// step (left out of the sum), whether this is a key-on step (the phase restarts), and moves the
// level and state. The attenuation of this step was taken from the level before this update.
//
// A key-on step is key bit 1 while in release: the state becomes attack, an attack rate whose Rh
// is 15 jumps to level 0 at once, any other leaves the level for this step. Key bit 0 in attack,
// decay or sustain puts the operator in release at the end of the step; in that step decay and
// sustain still make their own step, attack makes none. Off: not in attack, level 504 or more,
// not a key-on step; the level is then held at 511.
inline void Chip::envelope_step(Operator& op, int clock, bool& off, bool& restart) {
    if (op.state == EnvelopeState::release && op.key) {
        off = false;
        restart = true;
        if (op.instant_attack) {
            op.level = 0;
        }
        op.state = EnvelopeState::attack;
        return;
    }
    restart = false;
    off = op.state != EnvelopeState::attack && op.level >= LEVEL_OFF;
    if (off) {
        op.level = LEVEL_SILENT;
        if (!op.key) {
            op.state = EnvelopeState::release;
        }
        return;
    }
    const int size = STEP_TABLE[op.rate[int(op.state)]][clock];
    switch (op.state) {
    case EnvelopeState::attack:
        if (!op.key) {
            op.state = EnvelopeState::release;
        } else if (op.level == 0) {
            op.state = EnvelopeState::decay;
        } else if (size != 0) {
            op.level = attack_step(op.level, size);
        }
        break;
    case EnvelopeState::decay:
        if ((op.level >> 4) == op.sustain_target) {
            op.state = EnvelopeState::sustain;
        } else {
            op.level = rise_step(op.level, size);
        }
        if (!op.key) {
            op.state = EnvelopeState::release;
        }
        break;
    default: // sustain, release
        op.level = rise_step(op.level, size);
        if (!op.key) {
            op.state = EnvelopeState::release;
        }
        break;
    }
}

// An operator that is off now stays off for the whole block: the key bit cannot change inside a
// block, and only a key-on step (key bit 1 in release) leaves the off condition.
inline bool Chip::stays_off(const Operator& op) {
    return op.state != EnvelopeState::attack && op.level >= LEVEL_OFF &&
           !(op.key && op.state == EnvelopeState::release);
}

// What the envelope of such an operator does over the block: the level is held at 511, and
// without the key bit it is in release.
inline void Chip::settle_off(Operator& op) {
    op.level = LEVEL_SILENT;
    if (!op.key) {
        op.state = EnvelopeState::release;
    }
}

// Only waveform 0 has a negative half, where even a silent operator outputs -1.
inline bool Chip::wave_has_negative_half(const Operator& op) {
    return op.wave == WAVE_TABLES[0].data();
}

// Phase generator over a whole block for an operator whose output is not needed: the sum of
// the increments, at most two vibrato positions' worth.
void Chip::advance_phase(Operator& op) const {
    const Block& b = block_;
    const auto first = std::uint32_t(b.vibrato_split);
    const auto rest = std::uint32_t(b.length - b.vibrato_split);
    std::uint32_t advance = op.increment[b.vibrato[0]] * first;
    if (rest != 0) {
        advance += op.increment[b.vibrato[b.vibrato_split]] * rest;
    }
    op.phase = (op.phase + advance) & PHASE_MASK;
}

namespace {

// Total attenuation of a step from the level before the step's envelope update: level + 4 TL +
// key-scale level + tremolo, which the chip holds at 511. Kept here as min(E, 384) and in log
// units (x 8), ready to be added to a wave table entry: from 384 on every attenuation gives the
// same output (magnitude 0), and the smaller range keeps the used part of the output table small.
inline std::int16_t attenuation_log(int attenuation) {
    return std::int16_t(8 * std::min(ATTENUATION_SILENT, attenuation));
}
inline std::int16_t step_attenuation(int level, int base, int tremolo, int am_mask) {
    return attenuation_log(level + base + (tremolo & am_mask));
}

} // namespace

// The attenuation of steps from..to-1 at a constant level: only the tremolo can change it.
void Chip::fill_attenuation(const Operator& op, int level, std::int16_t* attenuation,
                            std::size_t from, std::size_t to) const {
    const int base = level + op.base_attenuation;
    if (op.am_mask == 0) {
        std::fill(attenuation + from, attenuation + to, attenuation_log(base));
        return;
    }
    const std::int16_t* tremolo = block_.tremolo.data();
    for (std::size_t i = from; i < to; ++i) {
        attenuation[i] = attenuation_log(base + tremolo[i]);
    }
}

// Envelope generator over a block for an operator that is not off for all of it. The first step
// may be a key-on or key-off step and goes through envelope_step(); after it the key bit is
// constant and the state can only move on (attack, decay, sustain with the key bit; release
// without it), so the remaining steps run per state without key handling. Fills in the
// attenuation of each step and returns the first step at which the operator is off (the block
// length if none): once off it stays off to the end of the block, with attenuation 511 (which
// gives a magnitude of 0 whatever the phase).
//
// The rising states move in runs: a rate that cannot move leaves the level as it is, and a rate
// with Rh <= 11 makes single steps on steps that next_slow_step() finds, so the level is
// constant in between and only the run boundaries need the off and sustain checks. Faster rates
// go step by step.
std::size_t Chip::envelope_block(Operator& op, std::int16_t* attenuation, bool& restart) {
    prepare_envelope_counters();
    const Block& b = block_;
    const std::size_t length = b.length;
    const std::uint8_t* clock = b.clock.data();
    const std::int16_t* tremolo = b.tremolo.data();
    const int base = op.base_attenuation;
    const int am = op.am_mask;

    attenuation[0] = step_attenuation(op.level, base, tremolo[0], am);
    bool off = false;
    envelope_step(op, clock[0], off, restart);

    int level = op.level;
    EnvelopeState state = op.state;
    std::size_t i = 1;
    std::size_t off_from = length;
    while (i < length && off_from == length) {
        if (state == EnvelopeState::attack) {
            // Toward 0 by a fraction of the distance; the step that finds 0 turns to decay.
            const std::uint8_t* sizes = STEP_TABLE[op.rate[0]].data();
            for (; i < length && level != 0; ++i) {
                attenuation[i] = step_attenuation(level, base, tremolo[i], am);
                const int size = sizes[clock[i]];
                const int delta = (~level) >> (4 - size);
                level += size != 0 ? delta : 0;
            }
            if (i < length) {
                attenuation[i] = step_attenuation(level, base, tremolo[i], am);
                state = EnvelopeState::decay;
                ++i;
            }
            continue;
        }
        // Decay, sustain, release: rising until off; decay turns to sustain at its target.
        const int rate = op.rate[int(state)];
        const int target = state == EnvelopeState::decay ? op.sustain_target : -1;
        if (rate == RATE_NONE || (rate >> 2) <= 11) {
            std::size_t next = length;
            if (rate != RATE_NONE) {
                next = std::size_t(std::min<std::uint64_t>(
                    next_slow_step(rate, position_ + i) - position_, length));
            }
            while (i < length) {
                if (level >= LEVEL_OFF) {
                    off_from = i;
                    level = LEVEL_SILENT;
                    break;
                }
                if ((level >> 4) == target) {
                    attenuation[i] = step_attenuation(level, base, tremolo[i], am);
                    state = EnvelopeState::sustain;
                    ++i;
                    break;
                }
                // Steps i..next share this level; the level rises by one after step next.
                const std::size_t stop = next < length ? next + 1 : length;
                fill_attenuation(op, level, attenuation, i, stop);
                i = stop;
                if (next < length) {
                    ++level;
                    next = std::size_t(std::min<std::uint64_t>(
                        next_slow_step(rate, position_ + next + 1) - position_, length));
                }
            }
            continue;
        }
        const std::uint8_t* rise = RISE_TABLE[rate].data();
        for (; i < length; ++i) {
            if (level >= LEVEL_OFF) {
                off_from = i;
                level = LEVEL_SILENT;
                break;
            }
            attenuation[i] = step_attenuation(level, base, tremolo[i], am);
            if ((level >> 4) == target) {
                state = EnvelopeState::sustain;
                ++i;
                break;
            }
            level += rise[clock[i]];
        }
    }
    if (off_from != length) {
        std::fill(attenuation + off_from, attenuation + length,
                  attenuation_log(ATTENUATION_SILENT));
    }
    op.level = level;
    op.state = state;
    return off_from;
}

// Envelope stage of one channel, and the plan of the work the rest of the block needs:
//   * an operator that stays off needs no envelope work, and its output is only its sign;
//   * a carrier's output matters only while it is not off (it modulates nothing); a carrier that
//     stays off only moves its phase;
//   * a modulator's output matters when it modulates a sounding carrier, when it is summed
//     (additive), and for its own feedback; with none of these only its last two outputs (the
//     feedback history) are kept, and when it is silent with a waveform that has no negative
//     half even those are 0.
void Chip::envelope_stage(int channel) {
    Block& b = block_;
    ChannelPlan& plan = b.plan[channel];
    const int ms = modulator_slot(channel);
    const int cs = carrier_slot(channel);
    Operator& mod = ops_[ms];
    Operator& car = ops_[cs];
    const Channel& ch = channels_[channel];
    const std::size_t length = b.length;

    plan = ChannelPlan{};
    if (stays_off(car)) {
        settle_off(car);
    } else {
        plan.carrier_on = envelope_block(car, b.attenuation[cs].data(), plan.carrier_restart);
    }
    plan.modulator_silent = stays_off(mod);
    if (plan.modulator_silent) {
        settle_off(mod);
    } else {
        plan.modulator_on = envelope_block(mod, b.attenuation[ms].data(), plan.modulator_restart);
    }

    const bool negative = wave_has_negative_half(mod);
    const bool all = (plan.carrier_on > 0 && !ch.additive) ||
                     (ch.additive && plan.modulator_on > 0) ||
                     (ch.feedback_shift != 0 && (!plan.modulator_silent || negative));
    plan.modulator_outputs = all || !plan.modulator_silent || negative;
    plan.modulator_first = all ? 0 : (length > 2 ? length - 2 : 0);
    if (plan.modulator_outputs && plan.modulator_silent) {
        std::fill(b.attenuation[ms].data() + plan.modulator_first,
                  b.attenuation[ms].data() + length, attenuation_log(ATTENUATION_SILENT));
    }
}

// =============================================================================================
// Phase
// =============================================================================================

// Phase generator over a block: the phase used in each step is the accumulator's top ten bits
// before the step's increment; a key-on step (only ever the first) restarts the accumulator after
// its phase has been read.
void Chip::phase_block(Operator& op, bool restart, std::uint16_t* used) const {
    const Block& b = block_;
    used[0] = std::uint16_t(phase_used(op.phase));
    std::uint32_t increment = op.increment[b.vibrato[0]];
    std::uint32_t phase = ((restart ? 0 : op.phase) + increment) & PHASE_MASK;
    const std::size_t split = b.vibrato_split;
    // The running value wraps at 2^32, a multiple of 2^19, so it needs no mask until the end.
    std::uint32_t running = phase;
    for (std::size_t i = 1; i < split; ++i) {
        used[i] = std::uint16_t((running >> 9) & 0x3FF);
        running += increment;
    }
    if (split < b.length) {
        increment = op.increment[b.vibrato[split]];
        for (std::size_t i = split; i < b.length; ++i) {
            used[i] = std::uint16_t((running >> 9) & 0x3FF);
            running += increment;
        }
    }
    phase = running & PHASE_MASK;
    op.phase = phase;
}

// The phase generator over a block when only the phases used by the steps from `first` on are
// wanted (a modulator kept only for its last two outputs): the steps before are summed up.
void Chip::phase_tail(Operator& op, bool restart, std::uint16_t* used, std::size_t first) const {
    const Block& b = block_;
    const std::size_t split = b.vibrato_split;
    const std::uint32_t inc_a = op.increment[b.vibrato[0]];
    const std::uint32_t inc_b = split < b.length ? op.increment[b.vibrato[split]] : inc_a;
    std::uint32_t phase = (restart ? 0 : op.phase) + inc_a; // after step 0
    const std::size_t a_steps = std::min(first, split) - 1; // steps 1.. in the first segment
    const std::size_t b_steps = first > split ? first - split : 0;
    phase += inc_a * std::uint32_t(a_steps) + inc_b * std::uint32_t(b_steps);
    for (std::size_t i = first; i < b.length; ++i) {
        used[i] = std::uint16_t((phase >> 9) & 0x3FF);
        phase += i + 1 < split ? inc_a : inc_b;
    }
    op.phase = phase & PHASE_MASK;
}

// Phase stage of one channel: the phases used by the operators whose outputs are computed; the
// others only move their accumulators.
void Chip::phase_stage(int channel) {
    Block& b = block_;
    const ChannelPlan& plan = b.plan[channel];
    const int ms = modulator_slot(channel);
    const int cs = carrier_slot(channel);
    if (plan.modulator_outputs && plan.modulator_first > 0) {
        phase_tail(ops_[ms], plan.modulator_restart, b.phase[ms].data(), plan.modulator_first);
    } else if (plan.modulator_outputs) {
        phase_block(ops_[ms], plan.modulator_restart, b.phase[ms].data());
    } else {
        advance_phase(ops_[ms]);
    }
    if (plan.carrier_on > 0) {
        phase_block(ops_[cs], plan.carrier_restart, b.phase[cs].data());
    } else {
        advance_phase(ops_[cs]);
    }
}

// =============================================================================================
// Operator output
// =============================================================================================

namespace {

// A modulator with feedback, as the output loop sees it.
struct FeedbackLane {
    const std::uint16_t* wave;
    const std::int16_t* attenuation;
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
void run_feedback_lanes(FeedbackLane* lanes, std::size_t length) {
    int out1[N];
    int out2[N];
    for (std::size_t l = 0; l < N; ++l) {
        out1[l] = lanes[l].out1;
        out2[l] = lanes[l].out2;
    }
    for (std::size_t i = 0; i < length; ++i) {
        for (std::size_t l = 0; l < N; ++l) {
            const FeedbackLane& lane = lanes[l];
            const int modulation = (out1[l] + out2[l]) >> lane.shift;
            const int o =
                operator_output_fast(lane.wave, lane.used[i] + modulation, lane.attenuation[i]);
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

} // namespace

// Modulator outputs. With feedback, the input of each step is (o[n-1] + o[n-2]) >> (9 - FB) from
// the operator's own last two outputs; the chains of several channels run side by side. Without
// feedback the steps are independent.
void Chip::modulator_stage() {
    Block& b = block_;
    const std::size_t length = b.length;
    std::array<FeedbackLane, CHANNEL_COUNT> lanes;
    std::size_t lane_count = 0;

    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        const ChannelPlan& plan = b.plan[c];
        const int ms = modulator_slot(c);
        Operator& op = ops_[ms];
        if (!plan.modulator_outputs) {
            op.out1 = 0;
            op.out2 = 0;
            continue;
        }
        const std::uint16_t* wave = op.wave;
        const std::int16_t* attenuation = b.attenuation[ms].data();
        const std::uint16_t* used = b.phase[ms].data();
        std::int16_t* out = b.output[ms].data();
        if (channels_[c].feedback_shift != 0) {
            lanes[lane_count++] = FeedbackLane{
                wave, attenuation, used, out, op.out1, op.out2, channels_[c].feedback_shift, ms};
            continue;
        }
        for (std::size_t i = plan.modulator_first; i < length; ++i) {
            out[i] = std::int16_t(operator_output_fast(wave, used[i], attenuation[i]));
        }
        const std::size_t computed = length - plan.modulator_first;
        if (computed >= 2) {
            op.out2 = out[length - 2];
            op.out1 = out[length - 1];
        } else {
            op.out2 = op.out1;
            op.out1 = out[length - 1];
        }
    }

    std::size_t l = 0;
    for (; l + FEEDBACK_GROUP <= lane_count; l += FEEDBACK_GROUP) {
        run_feedback_lanes<FEEDBACK_GROUP>(&lanes[l], length);
    }
    switch (lane_count - l) {
    case 1:
        run_feedback_lanes<1>(&lanes[l], length);
        break;
    case 2:
        run_feedback_lanes<2>(&lanes[l], length);
        break;
    default:
        break;
    }
    for (std::size_t k = 0; k < lane_count; ++k) {
        ops_[lanes[k].slot].out1 = lanes[k].out1;
        ops_[lanes[k].slot].out2 = lanes[k].out2;
    }
}

// Carrier outputs for the steps where the carrier is not off, its phase moved by the modulator's
// output of the same step in FM connection.
void Chip::carrier_stage(int channel) {
    Block& b = block_;
    const ChannelPlan& plan = b.plan[channel];
    if (plan.carrier_on == 0) {
        return;
    }
    const int cs = carrier_slot(channel);
    const std::uint16_t* wave = ops_[cs].wave;
    const std::int16_t* attenuation = b.attenuation[cs].data();
    const std::uint16_t* used = b.phase[cs].data();
    std::int16_t* out = b.output[cs].data();
    if (channels_[channel].additive) {
        for (std::size_t i = 0; i < plan.carrier_on; ++i) {
            out[i] = std::int16_t(operator_output_fast(wave, used[i], attenuation[i]));
        }
    } else {
        const std::int16_t* modulation = b.output[modulator_slot(channel)].data();
        for (std::size_t i = 0; i < plan.carrier_on; ++i) {
            out[i] =
                std::int16_t(operator_output_fast(wave, used[i] + modulation[i], attenuation[i]));
        }
    }
}

// =============================================================================================
// Channel sum and DAC
// =============================================================================================

// Channel sum: the carrier, plus the modulator in additive connection, each only while it is not
// off. Channels 6-8 hand in their carrier one step late: their carriers sit in the last slots of
// the frame, whose results reach the accumulator after it has gone to the output.
void Chip::sum_stage(int channel) {
    Block& b = block_;
    const ChannelPlan& plan = b.plan[channel];
    Channel& ch = channels_[channel];
    const std::size_t length = b.length;
    std::int32_t* sum = b.sum.data();
    const std::int16_t* car_out = b.output[carrier_slot(channel)].data();
    if (channel >= 6) {
        sum[0] += ch.delayed_carrier;
        const std::size_t in_block = std::min(plan.carrier_on, length - 1);
        for (std::size_t i = 0; i < in_block; ++i) {
            sum[i + 1] += car_out[i];
        }
        ch.delayed_carrier = plan.carrier_on == length ? car_out[length - 1] : 0;
    } else {
        for (std::size_t i = 0; i < plan.carrier_on; ++i) {
            sum[i] += car_out[i];
        }
    }
    if (ch.additive) {
        const std::int16_t* mod_out = b.output[modulator_slot(channel)].data();
        for (std::size_t i = 0; i < plan.modulator_on; ++i) {
            sum[i] += mod_out[i];
        }
    }
}

// =============================================================================================
// Driving the pipeline
// =============================================================================================

// One step of one operator in its plain form, for runs too short to be worth a block: total
// attenuation from the level before the update, envelope step, phase used and restart, output.
inline int Chip::single_operator_step(Operator& op, int modulation, int clock, int tremolo,
                                      int vibrato, bool& off) const {
    const int attenuation =
        attenuation_log(op.level + op.base_attenuation + (tremolo & op.am_mask));
    bool restart = false;
    envelope_step(op, clock, off, restart);
    const int used = phase_used(op.phase);
    if (restart) {
        op.phase = 0;
    }
    op.phase = (op.phase + op.increment[vibrato]) & PHASE_MASK;
    return operator_output_fast(op.wave, used + modulation, attenuation);
}

// One step of the whole chip in its plain form: each channel's modulator (with its feedback
// input) and carrier, the channel sum with the off operators left out and the carriers of
// channels 6-8 one step late, the DAC word.
std::int16_t Chip::single_step() {
    const std::uint64_t n = position_;
    const int clock = clock_code(envelope_clock(n));
    const int tremolo =
        tremolo_attenuation(tremolo_value(tremolo_position(n)), registers_.global.dam());
    const int vibrato = vibrato_position(n);
    int sum = 0;
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        Operator& mod = ops_[modulator_slot(c)];
        Operator& car = ops_[carrier_slot(c)];
        Channel& ch = channels_[c];
        const int feedback =
            ch.feedback_shift == 0 ? 0 : (mod.out1 + mod.out2) >> ch.feedback_shift;
        bool mod_off = false;
        const int mod_out = single_operator_step(mod, feedback, clock, tremolo, vibrato, mod_off);
        mod.out2 = mod.out1;
        mod.out1 = mod_out;
        bool car_off = false;
        const int car_out =
            single_operator_step(car, ch.additive ? 0 : mod_out, clock, tremolo, vibrato, car_off);
        const int car_sum = car_off ? 0 : car_out;
        sum += (ch.additive && !mod_off) ? mod_out : 0;
        if (c >= 6) {
            sum += ch.delayed_carrier;
            ch.delayed_carrier = car_sum;
        } else {
            sum += car_sum;
        }
    }
    ++position_;
    return dac_output(sum);
}

// Steps without a write between them, block by block, stage by stage; then the 18-bit sum of
// each step clipped and turned into the DAC word.
void Chip::run(std::int16_t* out, std::size_t count) {
    if (count <= SINGLE_STEP_RUN) {
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = single_step();
        }
        return;
    }
    while (count > 0) {
        const std::size_t length = std::min(count, BLOCK_STEPS);
        prepare_block(length);
        for (int c = 0; c < CHANNEL_COUNT; ++c) {
            envelope_stage(c);
        }
        for (int c = 0; c < CHANNEL_COUNT; ++c) {
            phase_stage(c);
        }
        modulator_stage();
        for (int c = 0; c < CHANNEL_COUNT; ++c) {
            carrier_stage(c);
        }
        for (int c = 0; c < CHANNEL_COUNT; ++c) {
            sum_stage(c);
        }
        const std::int32_t* sum = block_.sum.data();
        for (std::size_t i = 0; i < length; ++i) {
            out[i] = dac_output_branchless(sum[i]);
        }
        position_ += length;
        out += length;
        count -= length;
    }
}

} // namespace ym3812
