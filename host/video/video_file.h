// One video file being made: the container's muxer writing into a ByteSink, the picture's
// and the sound's encoders, and the conversions into what they take. Pictures come one a
// video frame, at the frame rate they are opened with; sound comes as the chip makes it. The
// video module's encoder (video_encoder.h).
#pragma once

#include "host/files/byte_sink.h"
#include "host/screen/text_page.h"
#include "host/video/av_handles.h"
#include "host/video/avio_sink.h"
#include "host/video/encoder_settings.h"
#include "host/video/picture_frames.h"
#include "host/video/sound_frames.h"
#include "host/video/video_encoder.h"

#include <cstdint>
#include <optional>
#include <span>

namespace host::video {

class VideoFile final : public VideoEncoder {
  public:
    // Opens both encoders and writes the container's header into `sink`. Throws
    // std::runtime_error naming what failed.
    VideoFile(VideoKind kind, const PictureFormat& pictures, ByteSink& sink);

    void add_picture(const RgbImage& image) override;
    void add_sound(std::span<const std::int16_t> chip_samples) override;
    void finish() override;

  private:
    struct Stream {
        CodecContext codec;
        AVStream* stream = nullptr;
    };
    void open_picture(const PictureSettings& settings, const PictureFormat& pictures);
    void open_sound(const SoundSettings& settings);
    void open_codec(Stream& s, std::span<const CodecOption> options);
    void encode(Stream& s, AVFrame* frame);
    [[noreturn]] void fail(const std::string& what, int code);

    AvioSink output_; // outlives the muxer that writes into it
    FormatContext format_;
    Stream picture_;
    Stream sound_;
    std::optional<PictureFrames> picture_frames_;
    std::optional<SoundFrames> sound_frames_;
    Packet packet_;
    std::int64_t next_picture_ = 0;
};

} // namespace host::video
