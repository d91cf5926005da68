// Envelope generator: per operator and step, the level (0 loudest, 511 silent) moved by the rate
// of the current state on the steps the envelope clock chooses, the state changes at key-on,
// key-off and the sustain level, and the total attenuation that reaches the operator output
// (level + 4 x TL + key-scale level + tremolo). It also decides when an operator is off: then
// the chip leaves it out of the channel sum, which is what lets the rest of the pipeline skip
// work for silent operators.
//
// A span runs in key segments: each is begun at its first step (where a key-on or key-off may
// fall) and continued part by part, since a write inside it may change rates, levels or key
// scaling but not the key bit. The envelopes of a channel's span then give the plan of the work
// the later stages need (ChannelPlan): an operator that stays off needs no envelope work, a
// carrier that never sounds needs no output, and a modulator that feeds nothing keeps only its
// last two outputs (its feedback history).
#include "engine.h"
#include "ym3812/tables.h"

#include <algorithm>
#include <cstring>

namespace ym3812::engine {

// One step for one operator. It decides whether the operator is off in this step (left out of
// the sum), whether this is a key-on step (the phase restarts), and moves the level and state.
// The attenuation of this step was taken from the level before this update.
//
// A key-on step is key bit 1 while in release: the state becomes attack, an attack rate whose Rh
// is 15 jumps to level 0 at once, any other leaves the level for this step. Key bit 0 in attack,
// decay or sustain puts the operator in release at the end of the step; in that step decay and
// sustain still make their own step, attack makes none. Off: not in attack, level 504 or more,
// not a key-on step; the level is then held at 511.
void envelope_step(Operator& op, int clock, bool& off, bool& restart) {
    if (op.state == EnvelopeState::release && op.env.key) {
        off = false;
        restart = true;
        if (op.env.instant_attack) {
            op.level = 0;
        }
        op.state = EnvelopeState::attack;
        return;
    }
    restart = false;
    off = op.state != EnvelopeState::attack && op.level >= LEVEL_OFF;
    if (off) {
        op.level = LEVEL_SILENT;
        if (!op.env.key) {
            op.state = EnvelopeState::release;
        }
        return;
    }
    const int size = STEP_TABLE[op.env.rate[int(op.state)]][clock];
    switch (op.state) {
    case EnvelopeState::attack:
        if (!op.env.key) {
            op.state = EnvelopeState::release;
        } else if (op.level == 0) {
            op.state = EnvelopeState::decay;
        } else if (size != 0) {
            op.level = attack_step(op.level, size);
        }
        break;
    case EnvelopeState::decay:
        if ((op.level >> 4) == op.env.sustain_target) {
            op.state = EnvelopeState::sustain;
        } else {
            op.level = rise_step(op.level, size);
        }
        if (!op.env.key) {
            op.state = EnvelopeState::release;
        }
        break;
    default: // sustain, release
        op.level = rise_step(op.level, size);
        if (!op.env.key) {
            op.state = EnvelopeState::release;
        }
        break;
    }
}

namespace {

// Total attenuation of a step from the level before the step's envelope update: level + 4 TL +
// key-scale level + tremolo, which the chip holds at 511. Kept here as min(E, 384) and in log
// units (x 8), ready to be added to a wave table entry: from 384 on every attenuation gives the
// same output (magnitude 0), and the smaller range keeps the used part of the output table small.
inline std::uint16_t attenuation_log(int attenuation) {
    return std::uint16_t(8 * std::min(ATTENUATION_SILENT, attenuation));
}
inline std::uint16_t step_attenuation(int level, int base, int tremolo, int am_mask) {
    return attenuation_log(level + base + (tremolo & am_mask));
}

// Runs of equal attenuations are written sixteen steps at a time (two vectors of eight), and
// may run up to FILL_OVERRUN - 1 entries past their end (the buffers have room): those entries
// belong to later steps of the block, and every step's attenuation is written again before it
// is read.
using U16x8 = std::uint16_t __attribute__((vector_size(16)));
using I16x8 = std::int16_t __attribute__((vector_size(16)));
constexpr std::size_t VECTOR_STEPS = sizeof(U16x8) / sizeof(std::uint16_t);
static_assert(FILL_OVERRUN == 2 * VECTOR_STEPS);

void fill_steps(std::uint16_t* attenuation, std::size_t from, std::size_t to, std::uint16_t value) {
    const U16x8 run = U16x8{} + value;
    for (std::size_t i = from; i < to; i += FILL_OVERRUN) {
        std::memcpy(attenuation + i, &run, sizeof run);
        std::memcpy(attenuation + i + VECTOR_STEPS, &run, sizeof run);
    }
}

// The attenuation of steps from..to-1 at a constant level: only the tremolo can change it.
void fill_attenuation(const EnvelopeParams& env, const Counters& counters, int level,
                      std::uint16_t* attenuation, std::size_t from, std::size_t to) {
    const int base = level + env.base_attenuation;
    if (env.am_mask == 0) {
        fill_steps(attenuation, from, to, attenuation_log(base));
        return;
    }
    // base + tremolo stays far inside 16 bits (level 511, 4 x TL 252, key scale 224, 26).
    const std::int16_t* tremolo = counters.tremolo.data();
    const I16x8 limit = I16x8{} + std::int16_t(ATTENUATION_SILENT);
    const auto eight_steps = [&](std::size_t i) {
        I16x8 t;
        std::memcpy(&t, tremolo + i, sizeof t);
        const I16x8 total = t + std::int16_t(base);
        const I16x8 log = (total < limit ? total : limit) * std::int16_t(8);
        std::memcpy(attenuation + i, &log, sizeof log);
    };
    for (std::size_t i = from; i < to; i += FILL_OVERRUN) {
        eight_steps(i);
        eight_steps(i + VECTOR_STEPS);
    }
}

} // namespace

// An operator that is off now stays off for the whole key segment: only a key-on step (key bit
// 1 in release) leaves the off condition, and the level can only rise until then.
bool stays_off(const Operator& op) {
    return op.state != EnvelopeState::attack && op.level >= LEVEL_OFF &&
           !(op.env.key && op.state == EnvelopeState::release);
}

// What the envelope of such an operator does over the segment: the level is held at 511, and
// without the key bit it is in release.
void settle_off(Operator& op) {
    op.level = LEVEL_SILENT;
    if (!op.env.key) {
        op.state = EnvelopeState::release;
    }
}

int step_attenuation_log(const Operator& op, int tremolo) {
    return step_attenuation(op.level, op.env.base_attenuation, tremolo, op.env.am_mask);
}

// The first step of a key segment. An operator that is off now stays off for the whole segment
// and needs no envelope work. Otherwise this step may be a key-on or key-off step and goes
// through envelope_step(); after it the key bit is constant to the segment's end. An operator
// that sounds after silent steps of the span gets their attenuation now. Returns true for a
// key-on step.
bool envelope_begin(Operator& op, Counters& counters, std::size_t step, std::uint16_t* attenuation,
                    EnvelopeRun& run) {
    run.off = false;
    if (stays_off(op)) {
        settle_off(op);
        if (!run.silent) {
            run.silent = true;
            run.silent_from = step;
        }
        run.gated = true;
        return false;
    }
    if (run.silent) {
        fill_steps(attenuation, run.silent_from, step, run.off_log);
        run.silent = false;
    }
    run.sounds = true;
    prepare_envelope_counters(counters);
    attenuation[step] =
        step_attenuation(op.level, op.env.base_attenuation, counters.tremolo[step], op.env.am_mask);
    bool off = false; // never: an operator off in this step stays off (above)
    bool restart = false;
    envelope_step(op, counters.clock[step], off, restart);
    return restart;
}

// The span's end: the silent steps at its end get their attenuation if the operator sounded
// before them.
void envelope_finish(std::uint16_t* attenuation, std::size_t to, EnvelopeRun& run) {
    if (run.silent && run.sounds) {
        fill_steps(attenuation, run.silent_from, to, run.off_log);
    }
}

// The envelope over a part of a key segment after its first step. The key bit is constant, so
// the state can only move on (attack, decay, sustain with the key bit; release without it), and
// the steps run per state without key handling; rates, sustain level and attenuation are those
// the part read (`env`: the caller may hold them for what the operator read before a write).
// Fills in the attenuation of each step. Once off the operator stays off to the end
// of the segment, with the run's off attenuation: its level can only rise until a key-on.
//
// The rising states move in runs: a rate that cannot move leaves the level as it is, and a rate
// with Rh <= 11 makes single steps on steps that next_slow_step() finds, so the level is
// constant in between and only the run boundaries need the off and sustain checks. Faster rates
// go step by step.
void envelope_continue(Operator& op, const EnvelopeParams& env, Counters& counters, Span part,
                       std::uint16_t* attenuation, EnvelopeRun& run) {
    if (run.silent || part.from >= part.to) {
        return;
    }
    const std::size_t end = part.to;
    if (run.off) {
        fill_steps(attenuation, part.from, end, run.off_log);
        return;
    }
    const std::uint64_t first_step = counters.first_step;
    const std::uint8_t* clock = counters.clock.data();
    const std::int16_t* tremolo = counters.tremolo.data();
    const int base = env.base_attenuation;
    const int am = env.am_mask;

    // The first step at or after block step i at which a slow rate moves, capped at the end.
    // The answer holds until that step, so it is kept for the next part.
    const auto slow_step_at_or_after = [&](int rate, std::size_t i) {
        const std::uint64_t step = first_step + i;
        if (op.slow_rate != rate || op.slow_next < step) {
            op.slow_rate = rate;
            op.slow_next = next_slow_step(rate, step);
        }
        return std::size_t(std::min<std::uint64_t>(op.slow_next - first_step, end));
    };

    int level = op.level;
    EnvelopeState state = op.state;
    std::size_t i = part.from;
    while (i < end && !run.off) {
        if (state == EnvelopeState::attack) {
            // Toward 0 by a fraction of the distance; the step that finds 0 turns to decay.
            const std::uint8_t* sizes = STEP_TABLE[env.rate[0]].data();
            for (; i < end && level != 0; ++i) {
                attenuation[i] = step_attenuation(level, base, tremolo[i], am);
                const int size = sizes[clock[i]];
                const int delta = (~level) >> (4 - size);
                level += size != 0 ? delta : 0;
            }
            if (i < end) {
                attenuation[i] = step_attenuation(level, base, tremolo[i], am);
                state = EnvelopeState::decay;
                ++i;
            }
            continue;
        }
        // Decay, sustain, release: rising until off; decay turns to sustain at its target.
        const int rate = env.rate[int(state)];
        const int target = state == EnvelopeState::decay ? env.sustain_target : -1;
        if (rate == RATE_NONE || (rate >> 2) <= 11) {
            std::size_t next = rate != RATE_NONE ? slow_step_at_or_after(rate, i) : end;
            while (i < end) {
                if (level >= LEVEL_OFF) {
                    run.off = true;
                    break;
                }
                if ((level >> 4) == target) {
                    attenuation[i] = step_attenuation(level, base, tremolo[i], am);
                    state = EnvelopeState::sustain;
                    ++i;
                    break;
                }
                // Steps i..next share this level; the level rises by one after step next.
                const std::size_t stop = next < end ? next + 1 : end;
                fill_attenuation(env, counters, level, attenuation, i, stop);
                i = stop;
                if (next < end) {
                    ++level;
                    next = slow_step_at_or_after(rate, next + 1);
                }
            }
            continue;
        }
        const std::uint8_t* rise = RISE_TABLE[rate].data();
        for (; i < end; ++i) {
            if (level >= LEVEL_OFF) {
                run.off = true;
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
    if (run.off) {
        run.gated = true;
        level = LEVEL_SILENT;
        fill_steps(attenuation, i, end, run.off_log);
    }
    op.level = level;
    op.state = state;
}

// The plan of the work the rest of a span needs, from the envelopes of its operators:
//   * an operator that stays off needs no envelope work, and its output is only its sign;
//   * a carrier's output matters only where it is not off (it modulates nothing), and where it
//     is off its attenuation makes it 0; a carrier that never sounds only moves its phase;
//   * a modulator's output matters when it modulates a sounding carrier, when it is summed
//     (additive), and for its own feedback; with none of these only its last two outputs (the
//     feedback history) are kept, and when it is silent with a waveform that has no negative
//     half even those are 0; silent with feedback on waveform 0, its history follows from its
//     last steps (modulator_settles).
ChannelPlan envelope_plan(State& state, int channel, Span span, const SpanParams& params,
                          const EnvelopeRun& modulator, const EnvelopeRun& carrier) {
    ChannelPlan plan;
    plan.span = span;
    plan.params = params;
    plan.carrier_sounds = carrier.sounds;
    plan.modulator_sounds = modulator.sounds;
    plan.modulator_gated = modulator.gated;

    // Only waveform 0 has a negative half, where even a silent operator outputs -1.
    const bool negative = params.modulator_wave == WAVE_TABLES[0].data();
    const bool additive = params.additive;
    const bool modulates = carrier.sounds && !additive;
    const bool feedback = params.feedback_shift != 0;
    plan.modulator_settles = feedback && negative && !modulator.sounds && !modulates;
    const bool all = modulates || (additive && modulator.sounds) || (feedback && modulator.sounds);
    plan.modulator_outputs = all || modulator.sounds || negative;
    if (plan.modulator_settles) {
        plan.modulator_first = span.length() <= SETTLE_STEPS ? span.from : span.to - SETTLE_STEPS;
        return plan; // its outputs follow from its phases alone: no attenuation needed
    }
    plan.modulator_first = all || span.length() <= 2 ? span.from : span.to - 2;
    if (plan.modulator_outputs && !modulator.sounds) {
        std::uint16_t* attenuation = state.buffers.op[modulator_slot(channel)].attenuation.data();
        fill_steps(attenuation, plan.modulator_first, span.to, modulator.off_log);
    }
    return plan;
}

} // namespace ym3812::engine
