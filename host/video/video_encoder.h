// What the video recorder hands to FFmpeg's libraries: the pictures at the video's frame rate
// and the chip's sound, to be encoded and muxed into a file. That part is a module of its own
// (video_module.h), a shared object that the recorder loads when a run records a video, so
// that a program loads FFmpeg's libraries (about a hundred shared objects, 50 ms of start)
// only then.
//
// The program and the module are built from the same tree with the same compiler, so the
// module's one entry point takes and gives C++ objects; its name carries the interface's
// version, so that a module of another interface is not taken for this one.
#pragma once

#include "host/files/byte_sink.h"
#include "host/screen/text_page.h"
#include "host/video/frame_timeline.h"
#include "host/video/video_kind.h"

#include <cstdint>
#include <span>

namespace host::video {

class VideoEncoder {
  public:
    virtual ~VideoEncoder() = default;
    // The next video frame.
    virtual void add_picture(const RgbImage& image) = 0;
    // The chip's samples that follow those added before.
    virtual void add_sound(std::span<const std::int16_t> chip_samples) = 0;
    // Drains the encoders and writes the container's indexes. Throws.
    virtual void finish() = 0;
};

// The pictures a video holds.
struct PictureFormat {
    int width;
    int height;
    Rational frame_rate; // pictures a second
};

// The module's entry point: opens both encoders and writes the container's header into `sink`
// (which outlives the encoder). Throws std::runtime_error naming what failed. The caller owns
// the encoder and deletes it.
using OpenVideoEncoder = VideoEncoder*(VideoKind kind, const PictureFormat& pictures,
                                       ByteSink& sink);
inline constexpr const char* OPEN_VIDEO_ENCODER_SYMBOL = "host_video_open_encoder_1";

} // namespace host::video
