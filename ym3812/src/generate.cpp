// Driving the pipeline: the output cut into blocks, and the queued writes applied inside them.
//
// A block is a run of up to BLOCK_STEPS steps in which the registers of the whole chip (01h,
// 08h, BDh) keep every field the operators read, so it ends before a write that changes WSE,
// NTS, DAM or DVB. Every other write reaches one channel only, and is applied inside the block
// at the step it reaches, in the order of the queue. Each channel is computed in spans: a span
// ends where a write changes the channel's waveforms, feedback or connection, which decide the
// plan of the later stages; the channel's other writes (key bits, f-number, block, levels,
// rates, multiple) only start a new part of the span (a key change a new key segment): the envelope
// is brought up to that step with what it read before, and the phase generator notes the new
// increments. So a write every two samples costs a part, not a block. The channels whose span is
// the whole block compute their outputs together at the end, their feedback chains side by side.
//
// Which step a write reaches follows the chip's frame (layout.h): its late part, at the write's
// boundary, for operator registers, for f-number, block and key of the modulators of channels
// 0-2, for connection on channels 0-2 and feedback on channels 0-5; its early part, one step
// before, for the other operators' f-number, block and key and the other channels' connection
// and feedback. A part that changes nothing the channel computes (the late view of A0h-B8h for
// channels 3-8, for example) is stored when the channel's computation passes it.
#include "engine.h"
#include "ym3812/chip.h"
#include "ym3812/tables.h"

#include <algorithm>

namespace ym3812 {

namespace {

// Runs between writes up to this many steps go through the plain step: a block's set-up costs
// more than they do.
constexpr std::size_t PLAIN_RUN_STEPS = 4;

// The channel a write sets registers of, and whether it changes that channel's computation in
// the step before its boundary (early) and from its boundary on (late). Channel -1: the write
// reaches no channel (registers of the whole chip, addresses of no register).
struct WriteReach {
    int channel = -1;
    bool early = false;
    bool late = false;
};

constexpr WriteReach reach_of_register(int reg) {
    const int group = reg & 0xE0;
    if (group == 0x20 || group == 0x40 || group == 0x60 || group == 0x80 || group == 0xE0) {
        const int slot = slot_for_offset(reg & 0x1F);
        if (slot < 0) {
            return {};
        }
        return {slot_channel(slot), false, true};
    }
    if ((reg >= 0xA0 && reg <= 0xA8) || (reg >= 0xB0 && reg <= 0xB8)) {
        const int channel = reg & 0x0F;
        // The carrier always reads them early; the modulator early or late.
        return {channel, true, !reads_frequency_early(modulator_slot(channel))};
    }
    if (reg >= 0xC0 && reg <= 0xC8) {
        const int channel = reg - 0xC0;
        const bool connection = reads_connection_early(channel);
        const bool feedback = reads_feedback_early(channel);
        return {channel, connection || feedback, !connection || !feedback};
    }
    return {};
}

constexpr std::array<WriteReach, 256> make_reach_table() {
    std::array<WriteReach, 256> table{};
    for (int reg = 0; reg < 256; ++reg) {
        table[std::size_t(reg)] = reach_of_register(reg);
    }
    return table;
}
constexpr std::array<WriteReach, 256> REACH = make_reach_table();

// A waveform write while WSE is clear is lost, and so reaches nothing.
WriteReach write_reach(std::uint8_t reg, bool wse) {
    if (!wse && (reg & 0xE0) == 0xE0) {
        return {};
    }
    return REACH[reg];
}

// A write to a register of the whole chip that changes a field every operator reads: WSE (it
// decides whether later waveform writes land), NTS (key scaling), DAM (tremolo depth) or DVB
// (vibrato depth). The other bits of 01h, 08h and BDh change nothing this model computes.
bool changes_whole_chip(const RegisterWrite& w, const GlobalRegisters& now) {
    GlobalRegisters next = now;
    switch (w.reg) {
    case 0x01:
        next.r01 = w.value;
        return next.wse() != now.wse();
    case 0x08:
        next.r08 = w.value;
        return next.nts() != now.nts();
    case 0xBD:
        next.rBD = w.value;
        return next.dam() != now.dam() || next.dvb() != now.dvb();
    default:
        return false;
    }
}

} // namespace

// Produces samples block by block; between blocks the writes due at the next step are applied to
// all channels; then drops the writes that are fully applied.
void Chip::generate(std::span<std::int16_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        apply_due_writes();
        const std::size_t length = path_ == Path::plain ? 1 : block_length(out.size() - done);
        if (length <= PLAIN_RUN_STEPS) {
            out[done++] = engine::plain_step(*state_, position_, registers_.global.dam());
            ++position_;
            continue;
        }
        run_block(out.data() + done, length);
        done += length;
    }
    if (late_ == queue_.size()) {
        queue_.clear();
        late_ = 0;
        early_ = 0;
    } else if (late_ >= 4096) {
        queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(late_));
        early_ -= late_;
        late_ = 0;
    }
}

// Up to `limit` steps, at most a block, and no further than the next write that changes the
// whole chip. The writes due at the first step are applied, so the ones left lie after it.
std::size_t Chip::block_length(std::size_t limit) const {
    const std::size_t length = std::min(limit, engine::BLOCK_STEPS);
    const std::uint64_t end = position_ + length;
    for (std::size_t i = late_; i < queue_.size() && queue_[i].boundary < end; ++i) {
        if (changes_whole_chip(queue_[i], registers_.global)) {
            return std::size_t(queue_[i].boundary - position_);
        }
    }
    return length;
}

// One block. Its writes: the early parts of queue_[early_, early_end) (boundaries up to the
// block's end, so steps up to its last) and the late parts of queue_[late_, late_end)
// (boundaries before the block's end); early_ <= late_end, since early parts run one step
// ahead.
void Chip::run_block(std::int16_t* out, std::size_t length) {
    engine::State& state = *state_;
    const std::uint64_t first = position_;
    const std::uint64_t end = first + length;
    engine::start_block(state.counters, first, length, registers_.global.dam());
    engine::start_sum(state, length);

    // The block's writes by channel: queue_[late_, early_end), counted, then placed.
    const bool wse = registers_.global.wse();
    std::size_t late_end = late_;
    while (late_end < queue_.size() && queue_[late_end].boundary < end) {
        ++late_end;
    }
    std::size_t early_end = late_end;
    while (early_end < queue_.size() && queue_[early_end].boundary <= end) {
        ++early_end;
    }
    engine::ChannelWrites& writes = state.writes;
    std::array<std::size_t, CHANNEL_COUNT> placed{};
    for (std::size_t i = late_; i < early_end; ++i) {
        const int channel = write_reach(queue_[i].reg, wse).channel;
        if (channel >= 0) {
            ++placed[std::size_t(channel)];
        }
    }
    writes.start[0] = 0;
    for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
        writes.start[c + 1] = writes.start[c] + placed[c];
        placed[c] = writes.start[c];
    }
    writes.index.resize(writes.start[CHANNEL_COUNT]);
    for (std::size_t i = late_; i < early_end; ++i) {
        const int channel = write_reach(queue_[i].reg, wse).channel;
        if (channel >= 0) {
            writes.index[placed[std::size_t(channel)]++] = std::uint32_t(i);
        }
    }

    // Each channel span by span; the channels with one span, the whole block, leave their
    // outputs to the end, where their feedback chains run side by side.
    std::array<int, CHANNEL_COUNT> whole{};
    std::array<engine::ChannelPlan, CHANNEL_COUNT> plans{};
    std::size_t count = 0;
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        if (run_channel(c, length, late_end, plans[count])) {
            whole[count++] = c;
        }
    }
    engine::output_stage(state, whole.data(), plans.data(), count);
    engine::dac_stage(state.buffers, out, length);

    // The writes to registers of the whole chip (or to no register) inside the block: they
    // change nothing computed, or the block would have ended before them.
    for (std::size_t i = late_; i < late_end; ++i) {
        if (write_reach(queue_[i].reg, wse).channel < 0) {
            apply_late(queue_[i]);
        }
    }
    early_ = early_end;
    late_ = late_end;
    position_ = end;
}

// One channel over the block, span by span. A span runs to the next step at which a write
// changes the channel's waveforms, feedback or connection (or to the block's end); the
// channel's other writes, key bits included, fall between the parts of a span. At each step a write
// of the channel reaches, the envelopes are brought up to that step and the channel's writes due
// there are applied (early parts of boundary step + 1, late parts of boundary step; those of the
// block's first step were applied before the block). Returns true, with the plan in `whole`,
// when one span covers the whole block and its outputs are still to be computed.
bool Chip::run_channel(int channel, std::size_t length, std::size_t late_end,
                       engine::ChannelPlan& whole) {
    engine::State& state = *state_;
    engine::Counters& counters = state.counters;
    const std::uint64_t first = position_;
    const bool wse = registers_.global.wse();
    const auto c = std::size_t(channel);
    const int ms = modulator_slot(channel);
    const int cs = carrier_slot(channel);
    engine::Operator& mod = state.ops[ms];
    engine::Operator& car = state.ops[cs];
    const engine::Channel& ch = state.channels[c];
    std::uint16_t* mod_attenuation = state.buffers.op[ms].attenuation.data();
    std::uint16_t* car_attenuation = state.buffers.op[cs].attenuation.data();

    // The channel's writes in the block, with a cursor for their early parts (those of the
    // writes from early_ on are still to come) and one for their late parts (up to late_end).
    const std::uint32_t* index = state.writes.index.data() + state.writes.start[c];
    const std::size_t count = state.writes.start[c + 1] - state.writes.start[c];
    if (count == 0 && engine::quiet_channel(state, channel)) {
        return false;
    }
    std::size_t e = 0;
    while (e < count && index[e] < early_) {
        ++e;
    }
    std::size_t l = 0;
    const auto boundary = [&](std::size_t k) { return queue_[index[k]].boundary; };
    const auto reach = [&](std::size_t k) { return write_reach(queue_[index[k]].reg, wse); };

    // Applies the channel's writes due before block step `at`.
    const auto apply_until = [&](std::size_t at) {
        for (; e < count && boundary(e) <= first + at + 1; ++e) {
            apply_early(queue_[index[e]]);
        }
        for (; l < count && index[l] < late_end && boundary(l) <= first + at; ++l) {
            apply_late(queue_[index[l]]);
        }
    };
    // The next block step a write of the channel reaches. After apply_until(at) every write
    // left reaches a step after `at`, so the first one with an early (late) part that changes
    // something gives the earliest such step of its kind. The scans only move forward.
    std::size_t early_scan = 0;
    std::size_t late_scan = 0;
    const auto next_change = [&]() {
        early_scan = std::max(early_scan, e);
        while (early_scan < count && !reach(early_scan).early) {
            ++early_scan;
        }
        late_scan = std::max(late_scan, l);
        while (late_scan < count && index[late_scan] < late_end && !reach(late_scan).late) {
            ++late_scan;
        }
        std::size_t at = length;
        if (early_scan < count) {
            at = std::size_t(boundary(early_scan) - 1 - first);
        }
        if (late_scan < count && index[late_scan] < late_end) {
            at = std::min(at, std::size_t(boundary(late_scan) - first));
        }
        return at;
    };

    engine::PhaseParts mod_parts;
    engine::PhaseParts car_parts;
    const auto add_part = [&](engine::PhaseParts& parts, const engine::Operator& op, std::size_t at,
                              bool restart) {
        const engine::PhasePart part = engine::phase_part(op, counters, at, restart);
        const engine::PhasePart& last = parts.part[parts.count - 1];
        if (restart || part.before_split != last.before_split ||
            part.after_split != last.after_split) {
            parts.part[parts.count++] = part;
        }
    };

    // An envelope is brought up to a step only when a write changes what it reads there; the
    // part up to that step runs with what it read then (`before`). A changed key bit begins a
    // new key segment at the step; returns true when that is a key-on step.
    const auto continue_envelope = [&](engine::Operator& op, const engine::EnvelopeParams& env,
                                       std::size_t& env_from, std::size_t at,
                                       std::uint16_t* attenuation, engine::EnvelopeRun& run) {
        engine::envelope_continue(op, env, counters, {env_from, at}, attenuation, run);
        env_from = at;
    };
    const auto bring_up = [&](engine::Operator& op, const engine::EnvelopeParams& before,
                              std::size_t& env_from, std::size_t at, std::uint16_t* attenuation,
                              engine::EnvelopeRun& run) {
        if (op.env == before) {
            return false;
        }
        continue_envelope(op, before, env_from, at, attenuation, run);
        if (op.env.key == before.key) {
            return false;
        }
        env_from = at + 1;
        return engine::envelope_begin(op, counters, at, attenuation, run);
    };

    bool whole_block = false;
    for (std::size_t from = 0; from < length;) {
        const engine::SpanParams params{mod.wave, car.wave, ch.feedback_shift, ch.additive};
        engine::EnvelopeRun mod_run;
        engine::EnvelopeRun car_run;
        mod_run.off_log = std::uint16_t(ATTENUATION_OFF_MARK);
        car_run.off_log = std::uint16_t(OUTPUT_OFF);
        const bool mod_restart =
            engine::envelope_begin(mod, counters, from, mod_attenuation, mod_run);
        const bool car_restart =
            engine::envelope_begin(car, counters, from, car_attenuation, car_run);
        std::size_t mod_env_from = from + 1;
        std::size_t car_env_from = from + 1;
        mod_parts.part[0] = engine::phase_part(mod, counters, from, mod_restart);
        mod_parts.count = 1;
        car_parts.part[0] = engine::phase_part(car, counters, from, car_restart);
        car_parts.count = 1;

        std::size_t to = length;
        for (std::size_t at = next_change(); at < length; at = next_change()) {
            engine::EnvelopeParams mod_before = mod.env;
            engine::EnvelopeParams car_before = car.env;
            apply_until(at);
            const bool same_structure =
                mod.wave == params.modulator_wave && car.wave == params.carrier_wave &&
                ch.feedback_shift == params.feedback_shift && ch.additive == params.additive;
            if (!same_structure || mod_parts.count == engine::MAX_PHASE_PARTS ||
                car_parts.count == engine::MAX_PHASE_PARTS) {
                // The span ends here; the next one starts with these writes applied.
                continue_envelope(mod, mod_before, mod_env_from, at, mod_attenuation, mod_run);
                continue_envelope(car, car_before, car_env_from, at, car_attenuation, car_run);
                to = at;
                break;
            }
            add_part(mod_parts, mod, at,
                     bring_up(mod, mod_before, mod_env_from, at, mod_attenuation, mod_run));
            add_part(car_parts, car, at,
                     bring_up(car, car_before, car_env_from, at, car_attenuation, car_run));
        }
        if (to == length) {
            continue_envelope(mod, mod.env, mod_env_from, length, mod_attenuation, mod_run);
            continue_envelope(car, car.env, car_env_from, length, car_attenuation, car_run);
        }
        engine::envelope_finish(mod_attenuation, to, mod_run);
        engine::envelope_finish(car_attenuation, to, car_run);

        const engine::Span span{from, to};
        engine::ChannelPlan plan =
            engine::envelope_plan(state, channel, span, params, mod_run, car_run);
        engine::phase_stage(state, channel, plan, mod_parts, car_parts);
        if (from == 0 && to == length) {
            whole = plan;
            whole_block = true;
        } else {
            engine::output_stage(state, &channel, &plan, 1);
        }
        from = to;
    }
    // The channel's parts left in the block change nothing it computes.
    apply_until(length);
    return whole_block;
}

} // namespace ym3812
