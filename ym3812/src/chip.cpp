// The register side of the chip model: the queue of timestamped writes, the two views of the
// channel registers, and the values each operator derives from the registers it sees.
#include "ym3812/chip.h"

#include "ym3812/phase.h"
#include "ym3812/tables.h"

#include <algorithm>

namespace ym3812 {

Chip::Chip() {
    reset();
}

void Chip::reset() {
    registers_ = RegisterFile{};
    early_channels_ = {};
    ops_ = {};
    channels_ = {};
    timers_.reset();
    position_ = 0;
    queue_.clear();
    late_ = 0;
    early_ = 0;
    last_boundary_ = 0;
    refresh_all_operators();
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        refresh_channel(c);
    }
}

// =============================================================================================
// Register writes
// =============================================================================================

// Timer registers act at once; everything else waits in the queue, in boundary order, until the
// step that reads it.
void Chip::write(std::uint64_t boundary, std::uint8_t reg, std::uint8_t value) {
    if (reg >= 0x02 && reg <= 0x04) {
        timers_.write(boundary, reg, value);
        return;
    }
    boundary = std::max(boundary, last_boundary_);
    last_boundary_ = boundary;
    queue_.push_back(RegisterWrite{boundary, reg, value});
}

// The modulators of channels 0-2 take f-number, block and key from the late view; every other
// operator from the early one (one step ahead).
const ChannelRegisters& Chip::frequency_view(int slot) const {
    const int channel = slot_channel(slot);
    if (!slot_is_carrier(slot) && channel < 3) {
        return registers_.ch[channel];
    }
    return early_channels_[channel];
}

// Connection is read early for channels 3-8, feedback early for channels 6-8.
void Chip::refresh_channel(int channel) {
    const ChannelRegisters& con = channel < 3 ? registers_.ch[channel] : early_channels_[channel];
    const ChannelRegisters& fb = channel < 6 ? registers_.ch[channel] : early_channels_[channel];
    channels_[channel].additive = con.connection();
    channels_[channel].feedback_shift = fb.feedback() == 0 ? 0 : 9 - fb.feedback();
}

// Decodes everything a step needs from the registers the operator sees: key, attenuation base,
// rates with key scaling, sustain target, waveform and the phase increment for each vibrato
// position.
void Chip::refresh_operator(int slot) {
    const OperatorRegisters& r = registers_.op[slot];
    const ChannelRegisters& f = frequency_view(slot);
    const GlobalRegisters& g = registers_.global;
    Operator& op = ops_[slot];

    const int fnum = f.fnum();
    const int block = f.block();
    const int k = key_scale_code(block, fnum, g.nts(), r.ksr());
    op.key = f.key();
    op.base_attenuation = 4 * r.tl() + key_scale_attenuation(r.ksl(), fnum, block);
    op.am_mask = r.am() ? -1 : 0;

    const int attack = effective_rate(r.ar(), k);
    op.instant_attack = attack != RATE_NONE && (attack >> 2) == 15;
    op.rate[int(EnvelopeState::attack)] = std::uint8_t(op.instant_attack ? RATE_NONE : attack);
    op.rate[int(EnvelopeState::decay)] = std::uint8_t(effective_rate(r.dr(), k));
    op.rate[int(EnvelopeState::sustain)] =
        std::uint8_t(r.egt() ? RATE_NONE : effective_rate(r.rr(), k));
    op.rate[int(EnvelopeState::release)] = std::uint8_t(effective_rate(r.rr(), k));
    op.sustain_target = std::uint8_t(sustain_target(r.sl()));
    op.wave = WAVE_TABLES[r.ws()].data();

    for (int q = 0; q < 8; ++q) {
        const int v = r.vib() ? vibrato_offset(fnum, q, g.dvb()) : 0;
        op.increment[q] = phase_increment(fnum + v, block, r.mult());
    }
}

// NTS and DVB enter every operator's derived values.
void Chip::refresh_all_operators() {
    for (int s = 0; s < SLOT_COUNT; ++s) {
        refresh_operator(s);
    }
}

// The fields a write changes at its own boundary: operator registers, the global registers, and
// the channel fields of the late view.
void Chip::apply_late(const RegisterWrite& w) {
    const int reg = w.reg;
    const std::uint8_t v = w.value;
    GlobalRegisters& g = registers_.global;
    switch (reg) {
    case 0x01:
        g.r01 = v;
        return;
    case 0x08:
        g.r08 = v;
        refresh_all_operators(); // NTS enters every key-scale code
        return;
    case 0xBD: {
        const bool dvb_changed = g.dvb() != bool((v >> 6) & 1);
        g.rBD = v;
        if (dvb_changed) {
            refresh_all_operators();
        }
        return;
    }
    default:
        break;
    }
    const int group = reg & 0xE0;
    if (group == 0x20 || group == 0x40 || group == 0x60 || group == 0x80 || group == 0xE0) {
        const int slot = slot_for_offset(reg & 0x1F);
        if (slot < 0) {
            return;
        }
        OperatorRegisters& r = registers_.op[slot];
        switch (group) {
        case 0x20:
            r.r20 = v;
            break;
        case 0x40:
            r.r40 = v;
            break;
        case 0x60:
            r.r60 = v;
            break;
        case 0x80:
            r.r80 = v;
            break;
        default:
            if (!g.wse()) {
                return; // waveform writes are lost while WSE is clear
            }
            r.rE0 = v;
            break;
        }
        refresh_operator(slot);
        return;
    }
    if ((reg >= 0xA0 && reg <= 0xA8) || (reg >= 0xB0 && reg <= 0xB8)) {
        const int channel = reg & 0x0F;
        if (reg < 0xB0) {
            registers_.ch[channel].rA0 = v;
        } else {
            registers_.ch[channel].rB0 = v;
        }
        if (channel < 3) {
            refresh_operator(modulator_slot(channel));
        }
        return;
    }
    if (reg >= 0xC0 && reg <= 0xC8) {
        registers_.ch[reg - 0xC0].rC0 = v;
        refresh_channel(reg - 0xC0);
    }
}

// The fields read one step before the write's boundary: the early view of the channel
// registers.
void Chip::apply_early(const RegisterWrite& w) {
    const int reg = w.reg;
    if ((reg >= 0xA0 && reg <= 0xA8) || (reg >= 0xB0 && reg <= 0xB8)) {
        const int channel = reg & 0x0F;
        if (reg < 0xB0) {
            early_channels_[channel].rA0 = w.value;
        } else {
            early_channels_[channel].rB0 = w.value;
        }
        refresh_operator(carrier_slot(channel));
        if (channel >= 3) {
            refresh_operator(modulator_slot(channel));
        }
        return;
    }
    if (reg >= 0xC0 && reg <= 0xC8) {
        early_channels_[reg - 0xC0].rC0 = w.value;
        refresh_channel(reg - 0xC0);
    }
}

// Before step n: the early fields of writes up to boundary n + 1, the rest of writes up to n.
void Chip::apply_due_writes() {
    while (early_ < queue_.size() && queue_[early_].boundary <= position_ + 1) {
        apply_early(queue_[early_++]);
    }
    while (late_ < queue_.size() && queue_[late_].boundary <= position_) {
        apply_late(queue_[late_++]);
    }
}

// Produces samples in runs between the steps before which a write is due, so that a run sees
// fixed registers; then drops the writes that are fully applied.
void Chip::generate(std::span<std::int16_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        apply_due_writes();
        // Run up to the next step that has a write to apply before it.
        std::uint64_t stop = position_ + (out.size() - done);
        if (late_ < queue_.size()) {
            stop = std::min(stop, queue_[late_].boundary);
        }
        if (early_ < queue_.size()) {
            stop = std::min(stop, queue_[early_].boundary - 1);
        }
        const std::size_t count = std::size_t(stop - position_);
        run(out.data() + done, count);
        done += count;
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

} // namespace ym3812
