#include "host/video/sound_frames.h"

#include "pc/chip_clock.h"

#include <stdexcept>

namespace host::video {

namespace {

// An encoder that takes frames of any size gets them this big (82 ms at the chip's rate).
constexpr int VARIABLE_FRAME_SIZE = 4096;

} // namespace

SoundFrames::SoundFrames(const AVCodecContext& encoder)
    : format_(encoder.sample_fmt),
      frame_size_(encoder.frame_size > 0 ? encoder.frame_size : VARIABLE_FRAME_SIZE),
      rate_(encoder.sample_rate), frame_(av_frame_alloc()) {
    if (!frame_) {
        throw std::bad_alloc();
    }
    if (encoder.ch_layout.nb_channels != 1) {
        throw std::logic_error("the chip's sound is one channel");
    }
    if (format_ != AV_SAMPLE_FMT_S16 && format_ != AV_SAMPLE_FMT_FLT &&
        format_ != AV_SAMPLE_FMT_FLTP) {
        throw std::logic_error("no conversion to the audio encoder's sample format");
    }
    // The lossless kind records the chip's samples themselves, at the whole number of Hz
    // nearest the chip's rate (as the WAV file does: 2 parts per million off).
    if (rate_ != pc::CHIP_SAMPLE_RATE_WHOLE_HZ) {
        resampler_ = std::make_unique<audio::Resampler>(pc::CHIP_SAMPLE_RATE_HZ, rate_);
    }
}

void SoundFrames::add(std::span<const std::int16_t> chip_samples, const Send& send) {
    if (resampler_) {
        resampler_->process(chip_samples, pending_);
    } else {
        pending_.insert(pending_.end(), chip_samples.begin(), chip_samples.end());
    }
    send_frames(send, false);
}

void SoundFrames::finish(const Send& send) {
    if (resampler_) {
        resampler_->flush(pending_);
    }
    send_frames(send, true);
}

void SoundFrames::send_frames(const Send& send, bool last) {
    const auto whole = static_cast<std::size_t>(frame_size_);
    std::size_t sent = 0;
    while (pending_.size() - sent >= whole || (last && pending_.size() > sent)) {
        const int count = static_cast<int>(std::min(pending_.size() - sent, whole));
        av_frame_unref(frame_.get());
        frame_->format = format_;
        frame_->sample_rate = rate_;
        frame_->nb_samples = count;
        av_channel_layout_default(&frame_->ch_layout, 1);
        check_av(av_frame_get_buffer(frame_.get(), 0), "allocating a sound frame");
        const std::int16_t* in = pending_.data() + sent;
        if (format_ == AV_SAMPLE_FMT_S16) {
            auto* out = reinterpret_cast<std::int16_t*>(frame_->data[0]);
            std::copy(in, in + count, out);
        } else {
            // One channel: packed and planar floats are laid out alike.
            auto* out = reinterpret_cast<float*>(frame_->data[0]);
            for (int i = 0; i < count; ++i) {
                out[i] = static_cast<float>(in[i]) / 32768.0f;
            }
        }
        frame_->pts = pts_;
        pts_ += count;
        sent += static_cast<std::size_t>(count);
        send(frame_.get());
    }
    // Keep only what waits for a whole frame.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(sent));
}

} // namespace host::video
