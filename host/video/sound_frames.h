// The chip's samples (mono, 16 bits, at the chip's 3,579,545 / 72 Hz) as frames for the audio
// encoder: at its sample rate (the lossless kind keeps the chip's samples as the WAV file
// does, at 49,716 Hz; AAC and Opus take 48,000 Hz, to which the project's resampler, libsoxr,
// converts them), in its sample format, in frames of its frame size.
#pragma once

#include "host/audio/resampler.h"
#include "host/video/av_handles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace host::video {

class SoundFrames {
  public:
    using Send = std::function<void(AVFrame*)>;

    // For an opened encoder of one channel and of a sample format that this converts to
    // (16-bit integers or floats, packed or planar).
    explicit SoundFrames(const AVCodecContext& encoder);

    // Sends every whole frame the samples complete.
    void add(std::span<const std::int16_t> chip_samples, const Send& send);
    // End of the sound: what the resampler still holds, then the last, shorter frame.
    void finish(const Send& send);

  private:
    void send_frames(const Send& send, bool last);

    AVSampleFormat format_;
    int frame_size_;
    int rate_;
    std::unique_ptr<audio::Resampler> resampler_; // none at the chip's own rate
    std::vector<std::int16_t> pending_;           // at the encoder's rate, not sent yet
    Frame frame_;
    std::int64_t pts_ = 0;
};

} // namespace host::video
