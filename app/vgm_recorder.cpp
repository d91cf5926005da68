#include "app/vgm_recorder.h"

#include <algorithm>

namespace app {

namespace {

void put32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace

std::int64_t vgm_sample_at(pc::Nanoseconds t) {
    const std::int64_t whole = t / pc::NS_PER_SECOND;
    const std::int64_t part = t % pc::NS_PER_SECOND;
    return whole * VGM_SAMPLE_RATE +
           (part * VGM_SAMPLE_RATE + pc::NS_PER_SECOND / 2) / pc::NS_PER_SECOND;
}

void append_vgm_wait(std::vector<std::uint8_t>& data, std::int64_t samples) {
    while (samples > 0) {
        if (samples <= 16) {
            data.push_back(static_cast<std::uint8_t>(VGM_CMD_WAIT_SHORT + samples - 1));
            return;
        }
        if (samples == 735) {
            data.push_back(VGM_CMD_WAIT_735);
            return;
        }
        if (samples == 882) {
            data.push_back(VGM_CMD_WAIT_882);
            return;
        }
        const std::int64_t n = std::min<std::int64_t>(samples, 0xFFFF);
        data.push_back(VGM_CMD_WAIT);
        data.push_back(static_cast<std::uint8_t>(n & 0xFF));
        data.push_back(static_cast<std::uint8_t>(n >> 8));
        samples -= n;
    }
}

void VgmRecorder::write(pc::Nanoseconds time, std::uint8_t reg, std::uint8_t value) {
    const std::int64_t sample = std::max(vgm_sample_at(time), sample_);
    append_vgm_wait(data_, sample - sample_);
    sample_ = sample;
    if (loop_armed_) {
        loop_armed_ = false;
        if (!loop_position_) {
            loop_position_ = data_.size();
            loop_sample_ = sample_;
        }
    }
    data_.push_back(VGM_CMD_YM3812_WRITE);
    data_.push_back(reg);
    data_.push_back(value);
}

void VgmRecorder::mark_loop_at(pc::Nanoseconds time) {
    if (loop_position_) {
        return;
    }
    const std::int64_t sample = std::max(vgm_sample_at(time), sample_);
    append_vgm_wait(data_, sample - sample_);
    sample_ = sample;
    loop_position_ = data_.size();
    loop_sample_ = sample_;
}

std::vector<std::uint8_t> VgmRecorder::finish(pc::Nanoseconds end) const {
    std::vector<std::uint8_t> file(VGM_HEADER_SIZE + data_.size(), 0);
    std::copy(data_.begin(), data_.end(), file.begin() + VGM_HEADER_SIZE);
    const std::int64_t total = std::max(vgm_sample_at(end), sample_);
    append_vgm_wait(file, total - sample_);
    file.push_back(VGM_CMD_END);

    file[0] = 'V';
    file[1] = 'g';
    file[2] = 'm';
    file[3] = ' ';
    put32(file, VGM_EOF_OFFSET, static_cast<std::uint32_t>(file.size() - VGM_EOF_OFFSET));
    put32(file, VGM_VERSION_FIELD, VGM_VERSION);
    put32(file, VGM_TOTAL_SAMPLES, static_cast<std::uint32_t>(total));
    if (loop_position_) {
        put32(file, VGM_LOOP_OFFSET,
              static_cast<std::uint32_t>(VGM_HEADER_SIZE + *loop_position_ - VGM_LOOP_OFFSET));
        put32(file, VGM_LOOP_SAMPLES, static_cast<std::uint32_t>(total - loop_sample_));
    }
    put32(file, VGM_DATA_OFFSET, VGM_HEADER_SIZE - VGM_DATA_OFFSET);
    put32(file, VGM_YM3812_CLOCK_FIELD, VGM_YM3812_CLOCK);
    return file;
}

} // namespace app
